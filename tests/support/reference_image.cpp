/*
 * Compares a screenshot with a stored PNG, or stores it as the new reference when the environment
 * asks for that. Both files are decoded first, so differences in PNG compression do not count.
 * Each failure returns its own message: unreadable screenshot, missing reference, unequal size,
 * then too many differing pixels.
 */
#include "tests/support/reference_image.h"

#include "platform/render.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pegfall::testing {

namespace fs = std::filesystem;

namespace {

bool ReadPng(const fs::path& file, platform::Texture2D& into) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return into.LoadImage(bytes);
}

} // namespace

::testing::AssertionResult MatchesReference(const fs::path& actual, const std::string& name) {
    const fs::path reference = fs::path(PEGFALL_SOURCE_DIR) / "tests/references" / (name + ".png");
    const char* update = std::getenv("PEGFALL_UPDATE_REFERENCES");
    // Only the exact value 1 updates; the run then succeeds without a comparison.
    if (update && std::string(update) == "1") {
        fs::create_directories(reference.parent_path());
        fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
        return ::testing::AssertionSuccess() << "reference " << reference << " written";
    }
    platform::Texture2D got, want;
    if (!ReadPng(actual, got)) return ::testing::AssertionFailure() << actual << " is no PNG";
    if (!ReadPng(reference, want))
        return ::testing::AssertionFailure()
               << "no reference picture " << reference << " (PEGFALL_UPDATE_REFERENCES=1 writes it)";
    if (got.width() != want.width() || got.height() != want.height())
        return ::testing::AssertionFailure() << actual << " is " << got.width() << "x" << got.height()
                                             << ", the reference " << want.width() << "x" << want.height();
    // The sizes are equal here, so one index names the same pixel in both arrays.
    const auto a = got.GetPixels32();
    const auto b = want.GetPixels32();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int dr = std::abs(a[i].r - b[i].r), dg = std::abs(a[i].g - b[i].g), db = std::abs(a[i].b - b[i].b),
                  da = std::abs(a[i].a - b[i].a);
        // The worst channel decides: a gap of 24 passes, 25 counts the pixel once.
        if (std::max({dr, dg, db, da}) > 24) ++differing;
    }
    // Multiplying by 200 keeps the 0.5% limit in whole numbers: of 10000 pixels 50 may differ,
    // while 51 give 10200 and fail.
    if (differing * 200 > a.size())
        return ::testing::AssertionFailure()
               << differing << " of " << a.size() << " pixels of " << actual << " differ from " << reference;
    return ::testing::AssertionSuccess();
}

} // namespace pegfall::testing
