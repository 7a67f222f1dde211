/*
 * Reads equations line by line and solves them together. Each side becomes a token list; the names
 * gathered from all the lists then index every bit program, so no program is compiled before the
 * last list exists. The programs are joined into one agreement program, which is solved against
 * the constant 1.
 */
#include "solve/equation_system.h"

#include <algorithm>
#include <utility>

#include "m_tree/engine_error.h"
#include "m_tree_compile/compile_expression.h"
#include "solve/bool_operators.h"
#include "solve/read_side.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

constexpr char kComment = '#';
constexpr char kEquals = '=';

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<EquationText> ReadEquationSystem(std::string_view text) {
  std::vector<EquationText> equations;
  std::size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line break gives npos, where end + 1 would wrap to 0 and the loop
    // would never advance.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Cut before the signs are counted, so "a = b # c = d" holds one "=".
    line = line.substr(0, line.find(kComment));
    if (TrimBlanks(line).empty()) continue;
    const std::size_t equals =
        static_cast<std::size_t>(std::count(line.begin(), line.end(), kEquals));
    if (equals != 1) throw EquationLineError(line_number, equals);
    const std::size_t at = line.find(kEquals);
    equations.push_back({std::string(TrimBlanks(line.substr(0, at))),
                         std::string(TrimBlanks(line.substr(at + 1))), line_number});
  }
  return equations;
}

SystemSolve SolveEquationSystem(std::vector<EquationText> equations, TreeStore& store,
                                const SolveControl& control) {
  const CompileOptions options{.decimal_separator = control.decimal_separator};
  std::vector<TokenList> lists;
  lists.reserve(2 * equations.size());
  for (const EquationText& equation : equations) {
    control.CheckCancel();
    lists.push_back(CompileSide(equation.left, store, options));
    lists.push_back(CompileSide(equation.right, store, options));
  }
  std::vector<const TokenList*> pointers;
  // The pointers are taken once lists has stopped growing, since a reallocation would invalidate
  // them.
  for (const TokenList& list : lists) pointers.push_back(&list);
  std::vector<std::string> names = CollectVariableNames(pointers);
  CheckVariableCount(names.size(), control);

  SystemSolve system;
  system.equations = std::move(equations);
  system.sides.reserve(lists.size());
  for (TokenList& list : lists) {
    system.sides.push_back(CompileBitProgram(list, names));
    // The swap frees each list's storage here instead of holding all of it through the solve.
    TokenList().swap(list);
  }
  BitProgram all_hold = AgreementProgram(system.sides);
  // Without equations there is no side to give the variable count, so it comes from the names,
  // before they are moved.
  if (system.sides.empty()) all_hold.variable_count = names.size();
  const BitProgram one = CompileBitProgram(TokenList{TagToken(kTrueText)}, names);
  system.result = SolvePrograms(std::move(names), all_hold, one, control);
  return system;
}

}  // namespace boolequ
