// The digits of a count as the texts of this system's own write them (messages, progress
// labels, summaries, the window's texts): more than four digits are grouped by three with
// ",": "1234", "12,345", "1,234,567". Machine-readable outputs (JSON, CSV, a count printed
// alone for scripts) and the texts that the engine's language fixes keep plain digits.
#pragma once

#include <string>
#include <string_view>

namespace boolequ {

// `digits`, a run of decimal digits, grouped as above.
std::string GroupDigits(std::string_view digits);
// The count's decimal digits, grouped as above.
std::string GroupedText(unsigned long long count);

}  // namespace boolequ
