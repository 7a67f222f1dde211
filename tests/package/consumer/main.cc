// A program of another project, through the public header alone: solves a+b*c = b+a*c and
// prints the number of agreeing assignments, 6, on the first line, then the summary lines;
// solves a*x+b = c for x and prints its lines. Exits 1, naming the text, when the first
// Answer line, the verdict or the bounds of x is not the window's.
#include <boolequ/boolequ.h>
#include <cstddef>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The lines that a writer gives; the sink stops the writer once `most` lines are complete.
struct Lines {
  explicit Lines(std::size_t most_lines = std::numeric_limits<std::size_t>::max())
      : most(most_lines) {}

  std::size_t most;
  std::vector<std::string> lines;
  std::string part;

  boolequ::TextSink Sink() {
    return [this](std::string_view piece) {
      for (const char c : piece) {
        if (c != '\n') {
          part += c;
          continue;
        }
        lines.push_back(part);
        part.clear();
        if (lines.size() == most) return false;
      }
      return true;
    };
  }
  std::string Line(std::size_t index) const { return index < lines.size() ? lines[index] : ""; }
};

bool Same(std::string_view what, std::string_view got, std::string_view expected) {
  if (got == expected) return true;
  std::cerr << what << ": \"" << got << "\", not \"" << expected << "\"\n";
  return false;
}

}  // namespace

int main() {
  boolequ::EquationsRequest request;
  request.left = "a+b*c";
  request.right = "b+a*c";
  const boolequ::Solved solved = boolequ::SolveEquations(request);
  std::cout << boolequ::AgreeingCountText(solved) << "\n";
  Lines answer(2);
  boolequ::WriteList(solved, boolequ::SolvedList::kAnswerList, answer.Sink());
  bool as_shown = Same("the first Answer line", answer.Line(1), "A=0  B=0  C=0  ");
  as_shown =
      Same("the verdict", boolequ::VerdictOf(solved), "The sides agree for 6 of 8 assignments") &&
      as_shown;

  Lines summary;
  boolequ::WriteSummary(request, {}, {}, summary.Sink());
  for (const auto& line : summary.lines) std::cout << line << "\n";

  boolequ::SolveForRequest solve_for;
  solve_for.equations.left = "a*x+b";
  solve_for.equations.right = "c";
  solve_for.unknowns = {"x"};
  Lines solution;
  boolequ::WriteSolution(*boolequ::SolveForUnknowns(solve_for), false, solution.Sink());
  for (const auto& line : solution.lines) std::cout << line << "\n";
  as_shown =
      Same("the bounds of x", solution.Line(1), "bounds: not(B)*C <= X <= not(A)+C") && as_shown;
  return as_shown ? 0 : 1;
}
