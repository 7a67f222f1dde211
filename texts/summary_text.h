// The answer overview as text for programs: the summary lines and the JSON object of
// `boolequ-cli solve --summary` and `--json`, and the JSON string of any bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "overview/answer_overview.h"

namespace boolequ {

// A formula of the summary longer than this many bytes is written cut, unless asked for more.
inline constexpr std::uint64_t kMaxSummaryFormula = 1'000'000;

struct SummaryOptions {
  // The most bytes written of each formula; 0 writes every formula whole. A formula is cut
  // before a byte that continues a UTF-8 sequence, so no character is split.
  std::uint64_t max_length = kMaxSummaryFormula;
  // The syntax of the formulas.
  FormulaSyntax syntax = FormulaSyntax::kProgram;
};

// The lines of `boolequ-cli solve --summary`: "verdict: ...", "agree: ...", "agree as product
// of sums: ...", "differ: ...", "form: ...", each ending in "\n". A formula that is cut is
// followed by the line "CAPTION length: N characters, cut after the first M". An overview
// shaped by a don't-care condition has the line "don't care: TEXT" after the verdict, when
// the condition's text is one line (no byte below 32): a text of several lines would break
// the form of one line each, so it is left out.
// A formula that the overview did not compute has the line "CAPTION: SENTENCE", the sentence
// of AnswerOverview::LeftOutText ("The formula has more than N products; the verdict and count
// above are exact").
bool WriteSummary(const AnswerOverview& overview, const std::function<bool(std::string_view)>& sink,
                  const SummaryOptions& options = {});
// The same in two parts, so that the first lines can be shown before the overview is
// computed: the verdict (and the don't-care line) of a result, then the rest of an overview.
bool WriteSummaryHead(const SolveResult& result, const DontCare& dont_care,
                      const std::function<bool(std::string_view)>& sink);
bool WriteSummaryBody(const AnswerOverview& overview,
                      const std::function<bool(std::string_view)>& sink,
                      const SummaryOptions& options = {});

// The same as one JSON object on one line ending in "\n": names (an array), count (a
// decimal string), verdict, dont_care (the condition's text, only with one), agree,
// agree_product_of_sums, differ, form; a formula that is cut is followed by KEY_length, its
// whole length as a decimal string. A formula that the overview did not compute is null,
// followed by KEY_left_out, "products" (followed by KEY_products_above, the overview's limit
// as a decimal string) or "diagram".
bool WriteJson(const AnswerOverview& overview, const std::function<bool(std::string_view)>& sink,
               const SummaryOptions& options = {});

// The lines of `boolequ-cli from-table --summary` for the overview of a table (TableOverview):
// "sum of products: F", "product of sums: P" and "form: minimal|irredundant", each whole and
// ending in "\n".
bool WriteTableSummary(const AnswerOverview& overview,
                       const std::function<bool(std::string_view)>& sink);

// The bytes as a JSON string, quotes included: valid UTF-8 stays as it is, '"', '\' and
// control characters are escaped, and a byte that is not part of valid UTF-8 becomes the
// escape \udcXX (XX its value), so the result is always valid JSON and the bytes can be
// restored (the surrogate-escape convention).
std::string JsonString(std::string_view bytes);

}  // namespace boolequ
