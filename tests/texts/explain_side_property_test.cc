// The reading of a side, typed in again, gives the same truth table as the text it came
// from: the engine's arithmetic rules, which it passes through once more, keep its meaning.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "m_tree_compile/compile_expression.h"
#include "m_tree/engine_error.h"
#include "solve/read_side.h"
#include "solve/truth_table_solver.h"
#include "tests/common/awkward_leaves.h"
#include "texts/explain_side.h"

namespace boolequ {
namespace {

// Random texts of the Boolean operators, with constants, names in both cases and with
// blanks, and the parts that the solver passes over: other numbers, empty operands, other
// operators and functions, other tools' spellings, diff calls.
class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : random_(seed) {}

  // Built by appending (g++ 12 warns falsely on chains of + with temporaries).
  std::string Make(int depth) {
    if (depth == 0 || Pick(4) == 0) return Leaf();
    std::string text;
    switch (Pick(14)) {
      case 0:
        return text.append("not(").append(Make(depth - 1)).append(")");
      case 1:
        return text.append("(").append(Make(depth - 1)).append(")");
      case 2:
        return text.append(Pick(2) ? "sin(" : "-(").append(Make(depth - 1)).append(")");
      case 3:
        return text.append("diff(").append(Make(depth - 1)).append(";").append(Leaf()).append(")");
      case 4:
      case 5:
        text.append(Pick(2) ? "pow(" : "not(").append(Make(depth - 1)).append(";");
        return text.append(Make(depth - 1)).append(")");
      default: {
        static const char* const kOperators[] = {"+", "*", "/",  "+", "*", "/",
                                                 "-", "^", "==", ">", "&", "|"};
        text.append("(").append(Make(depth - 1)).append(")");
        text.append(kOperators[Pick(std::size(kOperators))]);
        return text.append("(").append(Make(depth - 1)).append(")");
      }
    }
  }

 private:
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  std::string Leaf() { return std::string(kAwkwardLeaves[Pick(kAwkwardLeaves.size())]); }

  std::mt19937 random_;
};

TEST(BooleanReadingProperty, SolvingTheReadingAgainstTheTextAgreesInEveryRow) {
  TextMaker maker(20261214);
  TreeStore store;
  int solved = 0;
  for (int sample = 0; sample < 4000; ++sample) {
    const std::string text = maker.Make(5);
    TokenList tokens;
    try {
      tokens = CompileSide(text, store);
    } catch (const EngineError&) {
      continue;  // the text itself fails (a division by zero, say)
    }
    const std::vector<std::string> names = CollectVariableNames(tokens, {});
    if (!std::all_of(names.begin(), names.end(), ReadsBackAsOneName)) {
      continue;  // such names cannot be typed in again as one name (see BooleanReading)
    }
    const std::string reading = BooleanReading(tokens);
    ASSERT_EQ(ExplainSide(text, store).reading, reading) << text;
    std::shared_ptr<const SolveResult> result;
    ASSERT_NO_THROW(result = SolveEquation(reading, text, store))
        << text << "  reading " << reading;
    ASSERT_EQ(result->AgreeingCount(), result->RowCount()) << text << "  reading " << reading;
    ++solved;
  }
  EXPECT_GT(solved, 3000);
}

}  // namespace
}  // namespace boolequ
