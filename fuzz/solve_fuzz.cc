// Fuzzes compile and solve together: the input is two texts separated by the first NUL byte.
// The bit-parallel result and the decision-diagram result must each agree with the row-by-row
// reference evaluator on every row, the satisfiability search's verdict must be the count's,
// with rows on which the sides agree and differ as it says, and the Boolean reading of each
// side, compiled again, must read the same as the side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "m_tree/engine_error.h"
#include "m_tree_compile/compile_expression.h"
#include "solve/bit_program.h"
#include "solve/evaluate_token_list.h"
#include "solve/read_side.h"
#include "solve/sat_verdict.h"
#include "solve/truth_table_solver.h"
#include "texts/explain_side.h"

namespace {

// Enough variables to cross several 64-bit words and blocks, few enough that a run stays fast.
constexpr std::size_t kMaxFuzzVariables = 12;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The tokens of the side's reading compiled again; false when a name of the side is not read
// back as the same one name.
bool CompileReading(const boolequ::TokenList& side, boolequ::TreeStore& store,
                    boolequ::TokenList& reading) {
  for (const std::string& name : boolequ::CollectVariableNames(side, {})) {
    if (!boolequ::ReadsBackAsOneName(name)) return false;
  }
  try {
    reading = boolequ::CompileSide(boolequ::BooleanReading(side), store);
  } catch (const boolequ::EngineError&) {
    Check(false);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view left_text = input.substr(0, split);
  const std::string_view right_text =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  boolequ::TreeStore store(200'000);
  boolequ::TokenList left, right;
  try {
    left = boolequ::CompileSide(left_text, store);
    right = boolequ::CompileSide(right_text, store);
  } catch (const boolequ::EngineError&) {
    return 0;  // compile failures are the compile fuzzer's business
  }
  const std::vector<std::string> names = boolequ::CollectVariableNames(left, right);
  if (names.size() > kMaxFuzzVariables) return 0;

  // Explaining a side that compiles cannot fail.
  Check(!boolequ::ExplainSide(left_text, store).reading.empty());
  boolequ::TokenList left_reading, right_reading;
  const bool check_left = CompileReading(left, store, left_reading);
  const bool check_right = CompileReading(right, store, right_reading);

  // Both ways of solving, each against the row-by-row reference evaluator.
  boolequ::SolveControl enumerate;
  enumerate.engine = boolequ::SolveEngine::kEnumerate;
  boolequ::SolveControl diagram;
  diagram.engine = boolequ::SolveEngine::kDiagram;
  diagram.node_budget = std::size_t{1} << 20;  // no diagram of 12 variables needs more
  const auto enumerated = boolequ::SolveTokenLists(left, right, enumerate);
  const auto diagrammed = boolequ::SolveTokenLists(left, right, diagram);
  for (const auto& result : {enumerated, diagrammed}) {
    Check(result->Names() == names);
    std::vector<bool> assignment(names.size());
    std::uint64_t agreeing = 0;
    for (std::uint64_t row = 0; row < result->RowCount(); ++row) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        assignment[i] = (row >> (names.size() - 1 - i)) & 1;
      }
      const bool l = boolequ::EvaluateTokenList(left, names, assignment);
      const bool r = boolequ::EvaluateTokenList(right, names, assignment);
      Check(result->Value(boolequ::Side::kLeft, row) == l);
      Check(result->Value(boolequ::Side::kRight, row) == r);
      Check(!check_left || boolequ::EvaluateTokenList(left_reading, names, assignment) == l);
      Check(!check_right || boolequ::EvaluateTokenList(right_reading, names, assignment) == r);
      if (l == r) Check(result->AgreeingRow(agreeing++) == row);
    }
    Check(result->AgreeingCount() == agreeing);
  }

  // The verdict of the satisfiability search, with its rows checked by the reference evaluator.
  const boolequ::SatVerdict verdict = boolequ::DecideBySat(
      {boolequ::CompileBitProgram(left, names), boolequ::CompileBitProgram(right, names)});
  const auto agreeing = enumerated->AgreeingCount();
  const auto rows = enumerated->RowCount();
  Check(verdict.agreement == (agreeing == rows ? boolequ::SatAgreement::kEveryAssignment
                              : agreeing == 0  ? boolequ::SatAgreement::kNever
                                               : boolequ::SatAgreement::kSome));
  Check(verdict.agreeing_row.has_value() == (agreeing > 0));
  Check(verdict.differing_row.has_value() == (agreeing < rows));
  for (const auto& [row, agree] :
       {std::pair{verdict.agreeing_row, true}, std::pair{verdict.differing_row, false}}) {
    if (!row) continue;
    Check(row->size() == names.size());
    Check((boolequ::EvaluateTokenList(left, names, *row) ==
           boolequ::EvaluateTokenList(right, names, *row)) == agree);
  }
  return 0;
}
