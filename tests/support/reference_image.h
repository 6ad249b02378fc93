#pragma once
// Screenshots compared with the reference pictures under tests/references/.
//
// When a change to a picture is intended, regenerate the references with
//   PEGFALL_UPDATE_REFERENCES=1 ctest --preset default
// and look at the new PNGs before committing them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pegfall::testing {

/// Compares the PNG at `actual` with tests/references/`name`.png: equal sizes, and no more than 0.5% of the pixels
/// with a channel more than 24 levels apart. With PEGFALL_UPDATE_REFERENCES=1 in the environment the reference is
/// replaced by `actual` instead.
::testing::AssertionResult MatchesReference(const std::filesystem::path& actual, const std::string& name);

} // namespace pegfall::testing
