/*
 * Words the verdict of a comparison of two sides as one sentence, followed by up to two example
 * rows, and hands the text to a sink.
 */
#include "texts/sat_verdict_text.h"

#include "texts/table_text.h"

namespace boolequ {

std::string_view SatVerdictText(SatAgreement agreement) {
  switch (agreement) {
    case SatAgreement::kEveryAssignment:
      return "The sides agree for every assignment";
    case SatAgreement::kNever:
      return "The sides never agree";
    case SatAgreement::kSome:
      // Leaves the switch so that the return below also covers a value outside the enumerators.
      break;
  }
  return "The sides agree for some assignments and differ for others";
}

std::string WitnessLine(bool differ, const std::vector<std::string>& names,
                        const std::vector<bool>& row) {
  return (differ ? "They differ at: " : "They agree at: ") + AnswerLineOf(names, row);
}

std::string WitnessLines(const std::vector<std::string>& names, const SatVerdict& verdict) {
  std::string lines;
  // A missing row adds no line, so the result is empty when the verdict holds neither; the
  // differing row comes first.
  if (verdict.differing_row) lines.append(WitnessLine(true, names, *verdict.differing_row)) += '\n';
  if (verdict.agreeing_row) lines.append(WitnessLine(false, names, *verdict.agreeing_row)) += '\n';
  return lines;
}

bool WriteSatVerdict(const std::vector<std::string>& names, const SatVerdict& verdict,
                     const std::function<bool(std::string_view)>& sink) {
  std::string lines(SatVerdictText(verdict.agreement));
  lines += '\n';
  // The sink is called once with the whole text, and its result is returned; the view points into
  // a temporary, so a sink that keeps the text must copy it.
  return sink(lines + WitnessLines(names, verdict));
}

}  // namespace boolequ
