// The lines of a verdict found by the satisfiability search: the verdict, then the rows that
// show it, each as an Answer line after its caption.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "solve/sat_verdict.h"

namespace boolequ {

// "The sides agree for every assignment", "The sides never agree" or "The sides agree for
// some assignments and differ for others".
std::string_view SatVerdictText(SatAgreement agreement);

// "They differ at: A=0  B=1  " (differ) or "They agree at: A=1  B=1  ": a row that shows the
// verdict, as an Answer line after its caption.
std::string WitnessLine(bool differ, const std::vector<std::string>& names,
                        const std::vector<bool>& row);
// The witness lines of the rows that the verdict has, the differing row's first, each ending
// in "\n".
std::string WitnessLines(const std::vector<std::string>& names, const SatVerdict& verdict);

// The verdict line, then "They differ at: A=0  B=1  " and "They agree at: A=1  B=1  " for the
// rows that the verdict has (the Answer line's form, trailing blanks included), each ending in
// "\n".
bool WriteSatVerdict(const std::vector<std::string>& names, const SatVerdict& verdict,
                     const std::function<bool(std::string_view)>& sink);

}  // namespace boolequ
