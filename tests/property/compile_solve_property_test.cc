// Properties over random expressions from fixed seeds; a failure names the texts that show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "m_tree_compile/compile_expression.h"
#include "m_tree/engine_error.h"
#include "m_tree/parse_expression.h"
#include "solve/evaluate_token_list.h"
#include "solve/truth_table_solver.h"
#include "texts/table_text.h"

namespace boolequ {
namespace {

// Random expression texts. Boolean ones use the solver's vocabulary with variables written in
// any case and with blanks around them; arithmetic ones add numbers, functions and diff calls
// so that the rewriting stages do real work.
class ExpressionGenerator {
 public:
  ExpressionGenerator(unsigned seed, int variables, bool arithmetic)
      : random_(seed), variables_(variables), arithmetic_(arithmetic) {}

  // The draw picks the form: of ten values, 0-1 give a leaf, 2 a constant, 3 a negation, 4
  // parentheses, 5-6 a call in arithmetic mode and the rest a binary operation. Below depth 4 only
  // the first three values are drawn, so a text at depth 5 is a leaf or a constant and the
  // recursion ends.
  std::string Next(int depth = 0) {
    const int choice = Pick(depth > 4 ? 3 : 10);
    if (choice < 2) return Leaf();
    if (choice < 3) return arithmetic_ ? Number() : std::string(Pick(2) ? "1" : "0");
    if (choice < 4) return Wrap("not(", Next(depth + 1), ")");
    if (choice < 5) return Wrap("(", Next(depth + 1), ")");
    // A third of the calls are diff, whose second argument is a bare variable; a third of the
    // remaining ones are pow, and the others take one argument.
    if (arithmetic_ && choice < 7) {
      static const char* const kCalls[] = {"sin", "cos", "exp", "sqr", "sqrt", "neg", "ln"};
      if (Pick(3) == 0) return Wrap("diff(", Next(depth + 1) + ";" + Leaf(), ")");
      if (Pick(3) == 0) return Wrap("pow(", Next(depth + 1) + ";" + Next(depth + 1), ")");
      return Wrap(std::string(kCalls[Pick(7)]) + "(", Next(depth + 1), ")");
    }
    static const char* const kBoolean[] = {"+", "*", "/"};
    static const char* const kArithmetic[] = {"+", "*", "/", "-", "^", "-"};
    const char* op = arithmetic_ ? kArithmetic[Pick(6)] : kBoolean[Pick(3)];
    // The operands are joined without parentheses, so the parser decides the grouping: "a+b" and
    // "c" joined by "*" read "a+b*c".
    return Next(depth + 1) + op + Next(depth + 1);
  }

 private:
  static std::string Wrap(std::string prefix, const std::string& inner, const char* suffix) {
    return prefix.append(inner).append(suffix);
  }
  // The modulus keeps a draw the same under every standard library, which a library distribution
  // does not promise. n must be positive.
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::string Leaf() {
    // Names are single letters counted from "a", so variables_ may be 26 at most.
    std::string name(1, static_cast<char>((Pick(2) ? 'a' : 'A') + Pick(variables_)));
    if (Pick(8) == 0) name = Wrap(" ", name, " ");
    return name;
  }
  std::string Number() {
    static const char* const kNumbers[] = {"0", "1", "2", "0.5", "3", "-1", "10"};
    return kNumbers[Pick(7)];
  }

  std::mt19937 random_;
  int variables_;
  bool arithmetic_;
};

// The solve done plainly: names by hand, one EvaluateTokenList call per side and row, table
// rows and Answer lines as strings.
struct PlainSolve {
  std::vector<std::string> names;
  std::vector<std::string> left_rows, right_rows, answer_lines;
};

// Strips bytes up to 32 from both ends and raises ASCII letters only, so " b " and "B" count as
// one variable.
std::string Normalized(const std::string& token) {
  std::size_t begin = 0, end = token.size();
  while (begin < end && static_cast<unsigned char>(token[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(token[end - 1]) <= 32) --end;
  std::string out = token.substr(begin, end - begin);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

PlainSolve SolvePlainly(const TokenList& left, const TokenList& right) {
  PlainSolve plain;
  for (const TokenList* list : {&left, &right}) {
    // The direction of the walk does not show in the result, because the names are sorted
    // afterwards.
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      const std::string name = Normalized(*it);
      if (name.find("@N") != std::string::npos || name.find("@F") != std::string::npos) continue;
      if (std::find(plain.names.begin(), plain.names.end(), name) == plain.names.end()) {
        plain.names.push_back(name);
      }
    }
  }
  std::sort(plain.names.begin(), plain.names.end());
  const std::size_t n = plain.names.size();
  // With no names the shift gives 1, so a constant equation still has one row.
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    std::vector<bool> assignment(n);
    std::string digits;
    for (std::size_t i = 0; i < n; ++i) {
      // The first name is the highest bit: with three names, row 6 is 110, so the first two are
      // true.
      assignment[i] = (row >> (n - 1 - i)) & 1;
      digits += assignment[i] ? '1' : '0';
    }
    const bool l = EvaluateTokenList(left, plain.names, assignment);
    const bool r = EvaluateTokenList(right, plain.names, assignment);
    // A table row is the assignment followed by the side's value: "101" is row 2 of two names
    // where the side is true.
    plain.left_rows.push_back(digits + (l ? '1' : '0'));
    plain.right_rows.push_back(digits + (r ? '1' : '0'));
    // Both tables already have this row; only the Answer lines leave out rows where the sides
    // differ.
    if (l != r) continue;
    std::string line;
    for (std::size_t i = 0; i < n; ++i) line += plain.names[i] + "=" + digits[i] + "  ";
    plain.answer_lines.push_back(n == 0 ? "(no variables)" : line);
  }
  return plain;
}

TEST(CompileAndSolve, TablesAndAnswerLinesEqualAPlainRowByRowSolve) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    // Between 1 and 12 variables, so a table has at most 4096 rows.
    ExpressionGenerator generator(seed, 1 + static_cast<int>(seed % 12), false);
    const std::string left_text = generator.Next(), right_text = generator.Next();
    SCOPED_TRACE("seed " + std::to_string(seed) + ": '" + left_text + "' = '" + right_text + "'");
    TreeStore store;
    TokenList left, right;
    try {
      left = CompileExpression(left_text, store);
      right = CompileExpression(right_text, store);
    } catch (const EngineError&) {
      continue;  // "1/0" folds arithmetically and fails, as it should
    }
    const PlainSolve plain = SolvePlainly(left, right);
    // This solve reuses the store that already served two compiles, so anything they left there
    // must not change the result.
    const auto result = SolveEquation(left_text, right_text, store);
    ASSERT_EQ(result->Names(), plain.names);
    // The sizes are asserted before the loops because the row numbers index the plain vectors.
    ASSERT_EQ(result->RowCount(), plain.left_rows.size());
    for (std::uint64_t row = 0; row < result->RowCount(); ++row) {
      ASSERT_EQ(TableRowDigits(*result, Side::kLeft, row), plain.left_rows[row]) << "row " << row;
      ASSERT_EQ(TableRowDigits(*result, Side::kRight, row), plain.right_rows[row]) << "row " << row;
    }
    ASSERT_EQ(result->AgreeingCount(), plain.answer_lines.size());
    for (std::uint64_t k = 0; k < result->AgreeingCount(); ++k) {
      ASSERT_EQ(AnswerLine(*result, k), plain.answer_lines[k]) << "answer " << k;
    }
  }
}

TEST(CompileExpression, TwoCompilesOfOneTextGiveEqualListsAndLeaveNoTemporaryRoot) {
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    ExpressionGenerator generator(seed, 3, true);
    std::string text = generator.Next();
    if (seed % 5 == 0) text.append(";").append(generator.Next());  // roots no stage reads
    SCOPED_TRACE("seed " + std::to_string(seed) + ": '" + text + "'");
    TreeStore parsed;
    // A bare parse gives the root count to expect, since ";" adds roots. It stands outside the
    // try, so a text that does not parse fails the test instead of being skipped.
    ParseExpression(text, parsed, parsed.AddFirst(""));
    TreeStore store;
    TokenList first;
    try {
      first = CompileExpression(text, store);
    } catch (const EngineError&) {
      continue;  // a failing compile may leave its tree as the failing stage left it
    }
    EXPECT_EQ(store.RootCount(), parsed.RootCount());
    TreeStore other;
    // A fresh store shows that the list depends on the text alone; the used store on the next line
    // shows that an earlier compile does not disturb a later one.
    EXPECT_EQ(CompileExpression(text, other), first);
    EXPECT_EQ(CompileExpression(text, store), first);
  }
}

}  // namespace
}  // namespace boolequ
