/*
 * Sends a solution for unknowns to a sink, either as captioned lines or as one JSON object. Both
 * writers go through consistency, bounds, solutions and check in that order, and hand each formula
 * on in the pieces that the solution makes, so no formula is gathered whole here. A false from the
 * sink or from a formula's writer ends the work at once, so what was already sent stays sent.
 */
#include "texts/unknowns_text.h"

#include <string>

#include "notation/program_syntax.h"
#include "texts/summary_text.h"

namespace boolequ {
namespace {

using Sink = std::function<bool(std::string_view)>;

// Writes the formula as the inside of a JSON string.
bool WriteJsonFormula(const UnknownsSolution& solution, CoverNode formula, const Sink& sink) {
  // Pieces end at a product's end, so no UTF-8 sequence of a name is split.
  return solution.Write(formula, [&sink](std::string_view piece) {
    // JsonString escapes the piece and puts it in quotes; the outer pair is cut off because the
    // caller writes one pair around the whole formula. A piece A becomes "A" with length 3, and
    // substr(1, 1) gives A back.
    const std::string quoted = JsonString(piece);
    return sink(std::string_view(quoted).substr(1, quoted.size() - 2));
  });
}

// The index counts into Names(). The JSON writer takes its names from Names() without this step.
std::string UnknownName(const UnknownsSolution& solution, std::size_t index) {
  return ProgramName(solution.Names()[index]);
}

}  // namespace

std::string_view CheckText(const UnknownsSolution& solution) {
  return solution.CheckIsIdentity() ? "identity" : "not an identity";
}

bool WriteUnknownsLines(const UnknownsSolution& solution, const Sink& sink) {
  const auto caption = [&sink](std::string_view text) { return sink(std::string(text) + ": "); };
  if (!caption(kSolvableWhenCaption) || !solution.Write(solution.Consistency(), sink) ||
      !sink("\n")) {
    return false;
  }
  for (const UnknownsSolution::Bounds& bounds : solution.AllBounds()) {
    const std::string x = UnknownName(solution, bounds.unknown);
    if (!caption(kBoundsCaption)) return false;
    // Where the bounds agree, the lower one is the value itself, so the upper one is not written.
    if (bounds.determined) {
      if (!sink(x + " = ") || !solution.Write(bounds.lower, sink)) return false;
    } else if (!solution.Write(bounds.lower, sink) || !sink(" <= " + x + " <= ") ||
               !solution.Write(bounds.upper, sink)) {
      return false;
    }
    if (!sink("\n")) return false;
  }
  for (const UnknownsSolution::Solution& general : solution.Solutions()) {
    if (!caption(kSolutionCaption) || !sink(UnknownName(solution, general.unknown) + " = ") ||
        !solution.Write(general.formula, sink) || !sink("\n")) {
      return false;
    }
  }
  return caption(kCheckCaption) && sink(std::string(CheckText(solution)) + "\n");
}

bool WriteUnknownsJson(const UnknownsSolution& solution, const Sink& sink) {
  if (!sink("{\"solvable_when\":\"") || !WriteJsonFormula(solution, solution.Consistency(), sink) ||
      !sink("\",\"bounds\":[")) {
    return false;
  }
  // Every object but the first is preceded by a comma, so two unknowns give {..},{..}.
  bool first = true;
  for (const UnknownsSolution::Bounds& bounds : solution.AllBounds()) {
    if (!sink(std::string(first ? "" : ",") +
              "{\"unknown\":" + JsonString(solution.Names()[bounds.unknown]) + ",\"lower\":\"") ||
        !WriteJsonFormula(solution, bounds.lower, sink) || !sink("\",\"upper\":\"") ||
        !WriteJsonFormula(solution, bounds.upper, sink) ||
        !sink(std::string("\",\"determined\":") + (bounds.determined ? "true" : "false") + "}")) {
      return false;
    }
    first = false;
  }
  if (!sink("],\"solution\":[")) return false;
  // Set again for the new array; without it the first solution would begin with a comma.
  first = true;
  for (const UnknownsSolution::Solution& general : solution.Solutions()) {
    if (!sink(std::string(first ? "" : ",") +
              "{\"unknown\":" + JsonString(solution.Names()[general.unknown]) + ",\"parameter\":" +
              JsonString(solution.Names()[general.parameter]) + ",\"formula\":\"") ||
        !WriteJsonFormula(solution, general.formula, sink) || !sink("\"}")) {
      return false;
    }
    first = false;
  }
  std::string tail = "],\"parameters\":[";
  // A system that is never solvable still has the key, with an empty list, so a reader finds the
  // same keys in every object.
  if (!solution.Never()) {
    for (std::size_t i = 0; i < solution.Parameters().size(); ++i) {
      if (i > 0) tail += ',';
      tail += JsonString(solution.Parameters()[i]);
    }
  }
  tail += "],\"check\":\"" + std::string(CheckText(solution)) + "\"}\n";
  return sink(tail);
}

}  // namespace boolequ
