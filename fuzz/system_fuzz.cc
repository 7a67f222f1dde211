// Fuzzes the reader of systems of equations and their solve: the input is the text of a
// system. The reader either fails with the line error or gives equations whose sides hold no
// "=", "#" or line break, on increasing lines, and that read back the same when written one a
// line. A system of few variables solves, on both engines, to the rows where every equation,
// evaluated row by row, holds; each side's values are the evaluator's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "m_tree_compile/compile_expression.h"
#include "m_tree/engine_error.h"
#include "solve/equation_system.h"
#include "solve/evaluate_token_list.h"
#include "solve/read_side.h"
#include "solve/truth_table_solver.h"

namespace {

constexpr std::size_t kMaxFuzzVariables = 10;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<boolequ::EquationText> equations;
  try {
    equations = boolequ::ReadEquationSystem(text);
  } catch (const boolequ::EngineError& e) {
    Check(e.Kind() == boolequ::ErrorKind::kEquationLine);
    return 0;
  }
  std::string again;
  std::size_t last_line = 0;
  for (const boolequ::EquationText& e : equations) {
    Check(e.line > last_line);
    last_line = e.line;
    for (const std::string& side : {e.left, e.right}) {
      Check(side.find_first_of("=#\n") == std::string::npos);
      Check(side.empty() || (static_cast<unsigned char>(side.front()) > 32 &&
                             static_cast<unsigned char>(side.back()) > 32));
    }
    again += e.left + " = " + e.right + "\n";
  }
  const std::vector<boolequ::EquationText> reread = boolequ::ReadEquationSystem(again);
  Check(reread.size() == equations.size());
  for (std::size_t i = 0; i < reread.size(); ++i) {
    Check(reread[i].left == equations[i].left && reread[i].right == equations[i].right);
    Check(reread[i].line == i + 1);
  }

  boolequ::TreeStore store(200'000);
  std::vector<boolequ::TokenList> sides;
  try {
    for (const boolequ::EquationText& e : equations) {
      sides.push_back(boolequ::CompileSide(e.left, store));
      sides.push_back(boolequ::CompileSide(e.right, store));
    }
  } catch (const boolequ::EngineError&) {
    return 0;  // compile failures are the compile fuzzer's business
  }
  std::vector<const boolequ::TokenList*> lists;
  for (const boolequ::TokenList& side : sides) lists.push_back(&side);
  const std::vector<std::string> names = boolequ::CollectVariableNames(lists);
  if (names.size() > kMaxFuzzVariables) return 0;

  for (const boolequ::SolveEngine engine :
       {boolequ::SolveEngine::kEnumerate, boolequ::SolveEngine::kDiagram}) {
    boolequ::SolveControl control;
    control.engine = engine;
    control.node_budget = std::size_t{1} << 20;
    const boolequ::SystemSolve system = boolequ::SolveEquationSystem(equations, store, control);
    const boolequ::SolveResult& result = *system.result;
    Check(result.Names() == names);
    std::vector<bool> assignment(names.size());
    std::uint64_t agreeing = 0;
    for (std::uint64_t row = 0; row < result.RowCount(); ++row) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        assignment[i] = (row >> (names.size() - 1 - i)) & 1;
      }
      bool all = true;
      for (std::size_t s = 0; s < sides.size(); s += 2) {
        const bool l = boolequ::EvaluateTokenList(sides[s], names, assignment);
        const bool r = boolequ::EvaluateTokenList(sides[s + 1], names, assignment);
        Check(((system.SideValues(s, row) & 1) != 0) == l);
        Check(((system.SideValues(s + 1, row) & 1) != 0) == r);
        all = all && l == r;
      }
      Check(result.Value(boolequ::Side::kLeft, row) == all);
      if (all) Check(result.AgreeingRow(agreeing++) == row);
    }
    Check(result.AgreeingCount() == agreeing);
  }
  return 0;
}
