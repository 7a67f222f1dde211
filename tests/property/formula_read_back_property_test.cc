// Every formula of the answer overview is written in this program's syntax so that, typed
// back in, it solves to exactly the rows it stands for, whatever the names: names with
// blanks, names that read as numbers once trimmed, other tools' spellings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "m_tree/engine_error.h"
#include "m_tree/tree_store.h"
#include "overview/answer_overview.h"
#include "solve/truth_table_solver.h"
#include "tests/common/awkward_leaves.h"
#include "tests/common/formula_rows.h"
#include "texts/explain_side.h"

namespace boolequ {
namespace {

std::string RandomSide(std::mt19937& random, int leaves) {
  if (leaves == 1) {
    const std::string leaf(kAwkwardLeaves[random() % kAwkwardLeaves.size()]);
    return random() % 4 == 0 ? "not(" + leaf + ")" : leaf;
  }
  const int left = 1 + static_cast<int>(random() % static_cast<unsigned>(leaves - 1));
  static const char kOps[] = {'+', '*', '/'};
  std::string text = "(";
  text.append(RandomSide(random, left))
      .append(1, kOps[random() % 3])
      .append(RandomSide(random, leaves - left))
      .append(")");
  return random() % 5 == 0 ? "not" + text : text;
}

TEST(FormulaReadBackProperty, EveryFormulaWithAwkwardNamesSolvesToItsRows) {
  std::mt19937 random(16);
  int checked = 0;
  for (int trial = 0; trial < 150; ++trial) {
    const int leaves = 2 + static_cast<int>(random() % 10);
    const std::string left = RandomSide(random, leaves);
    const std::string right = RandomSide(random, leaves);
    SCOPED_TRACE(left + " = " + right);
    TreeStore store;
    std::shared_ptr<const SolveResult> result;
    try {
      result = SolveEquation(left, right, store);
    } catch (const EngineError&) {
      continue;  // the text itself fails (a division by zero, say)
    }
    const std::vector<std::string>& names = result->Names();
    if (names.size() > 10 || !std::all_of(names.begin(), names.end(), ReadsBackAsOneName)) {
      continue;  // such names cannot be typed in again as one name
    }
    const auto overview = AnswerOverview::Compute(*result);
    const std::vector<bool> agree = AgreeingRows(*result);
    std::vector<bool> differ = agree;
    differ.flip();
    for (const AnswerFormula formula :
         {AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums, AnswerFormula::kDiffer}) {
      const std::string text = overview->Text(formula);
      SCOPED_TRACE(text);
      EXPECT_EQ(FormulaRows(text, names), formula == AnswerFormula::kDiffer ? differ : agree);
    }
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace boolequ
