#pragma once
// Text helpers of the consent area.

#include <string>
#include <string_view>
#include <vector>

namespace consent_detail {

/// The text split at every separator; an empty text gives one empty item.
inline std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        items.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return items;
}

} // namespace consent_detail
