// The answer overview as text for programs: the summary lines and the JSON object of
// `boolequ-cli solve --summary` and `--json`, and the JSON string of any bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "overview/answer_overview.h"

namespace boolequ {

// The lines of `boolequ-cli solve --summary`: "verdict: ...", "agree: ...", "agree as product
// of sums: ...", "differ: ...", "form: ...", each ending in "\n".
bool WriteSummary(const AnswerOverview& overview,
                  const std::function<bool(std::string_view)>& sink);

// The same as one JSON object on one line ending in "\n": names (an array), count (a
// decimal string), verdict, agree, agree_product_of_sums, differ, form.
bool WriteJson(const AnswerOverview& overview, const std::function<bool(std::string_view)>& sink);

// The bytes as a JSON string, quotes included: valid UTF-8 stays as it is, '"', '\' and
// control characters are escaped, and a byte that is not part of valid UTF-8 becomes the
// escape \udcXX (XX its value), so the result is always valid JSON and the bytes can be
// restored (the surrogate-escape convention).
std::string JsonString(std::string_view bytes);

}  // namespace boolequ
