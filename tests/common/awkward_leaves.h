// Leaves that a user may type and that the solver reads in ways worth testing: names in both
// cases and with blanks, names that look like numbers once trimmed (" 1", "1E5"), other
// tools' spellings ("a'", "!b", "c|d"), a long name, empty and blank operands, and the
// numbers that the solver reads (0, 1) or passes over (2, 0.5, 1.0).
#pragma once

#include <array>
#include <string_view>

namespace boolequ {

inline constexpr std::array<std::string_view, 26> kAwkwardLeaves = {
    "a",   "b",    "c",   "A", " b ", "d",  "0",   "1",  "0",  "1",   "2",
    "0.5", "1.0",  "",    "x", "a'",  "!b", "c|d", " 1", "  ", "1E5", "abcdefghijklmnopqrstuvwxyz",
    "e f", "1.5 ", " 2 ", "X",
};

}  // namespace boolequ
