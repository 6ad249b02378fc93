// The stored score-row reader over arbitrary bytes. A text that reads as a row must write back as a text that reads
// as the same row; a text that does not read leaves the row as it was.

#include "scores/local_scores.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Same(const GameServices::CLocalScores::CScore& a, const GameServices::CLocalScores::CScore& b) {
    return a.m_Score == b.m_Score && a.m_GameTime == b.m_GameTime && a.m_DateTime == b.m_DateTime &&
           a.m_Level == b.m_Level && a.m_Completed == b.m_Completed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using GameServices::CLocalScores;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CLocalScores::CScore untouched = CLocalScores::DefaultRow();
    CLocalScores::CScore row = untouched;
    if (!CLocalScores::TryParseRow(text, row)) {
        Check(Same(row, untouched));
        return 0;
    }
    CLocalScores::CScore back;
    Check(CLocalScores::TryParseRow(CLocalScores::RowText(row), back) && Same(back, row));
    return 0;
}
