#pragma once
// Digests and encodings: SHA-256 and Base64.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The SHA-256 digest of the bytes, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
/// Standard Base64 with padding.
std::string Base64Encode(std::string_view bytes);
/// Strict standard Base64 (padding required, no blanks); nothing for a text that is no Base64.
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace platform
