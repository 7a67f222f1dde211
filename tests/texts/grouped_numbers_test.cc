// Numbers in the texts of this system's own are grouped once they have more than four digits;
// the machine-readable outputs keep plain digits.
#include <gtest/gtest.h>

#include <string>

#include "m_tree/count_text.h"
#include "m_tree/engine_error.h"
#include "m_tree/tree_store.h"
#include "overview/answer_overview.h"
#include "solve/big_count.h"
#include "solve/truth_table_solver.h"
#include "texts/summary_text.h"
#include "texts/table_reader.h"

namespace boolequ {
namespace {

// The message of the failure that `fail` raises; empty when it raises none.
template <typename Fail>
std::string MessageOf(const Fail& fail) {
  try {
    fail();
  } catch (const std::exception& failure) {
    return failure.what();
  }
  return {};
}

// a1/a2/.../an: true on half of the 2^n rows.
std::string Parity(int n) {
  std::string text = "a1";
  for (int i = 2; i <= n; ++i) text += "/a" + std::to_string(i);
  return text;
}

// A truth table of 14 variables whose rows are distinct for 10,000 lines, then repeat the
// first row (on line 10,002).
std::string TableRepeatingAtLine10002() {
  std::string table;
  for (int i = 0; i < 14; ++i) table.append("v").append(std::to_string(i)).append(",");
  table += "r\n";
  for (int row = 0; row <= 10000; ++row) {
    const int bits = row == 10000 ? 0 : row;
    for (int i = 13; i >= 0; --i) table += (bits >> i) & 1 ? "1," : "0,";
    table += "1\n";
  }
  return table;
}

TEST(GroupedNumbers, TheTextsOfOurOwnGroupMoreThanFourDigits) {
  TreeStore store;
  const auto result = SolveEquation(Parity(16), "0", store);
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {GroupDigits(""), ""},
      {GroupDigits("7"), "7"},
      {GroupDigits("1234"), "1234"},
      {GroupDigits("12345"), "12,345"},
      {GroupDigits("123456"), "123,456"},
      {GroupDigits("1234567"), "1,234,567"},
      {GroupedText(~0ull), "18,446,744,073,709,551,615"},
      {GroupedCountText(BigCount{1} << 64), "18,446,744,073,709,551,616"},
      {GroupedCountText(9999), "9999"},
      // The engine's and the solver's messages of our own.
      {TooComplexError(30, 4'000'000).what(),
       "Too complex to solve over 30 variables: the decision diagram passed 4,000,000 nodes"},
      {TextTooLongError(std::size_t{1} << 30).what(),
       "Expression text too long: more than 1,073,741,824 bytes"},
      {EquationLineError(12345, 2).what(),
       "Line 12,345 holds more than one \"=\": each line of a system is one equation LEFT = "
       "RIGHT"},
      {MessageOf([&] { result->AgreeingRow(40000); }),
       "Row 40,000 is out of range: there are 32,768 agreeing rows"},
      {MessageOf([] { ReadTableCsv(TableRepeatingAtLine10002()); }),
       "Line 10,002: the row repeats line 2"},
      // The verdict, in the window, the overview and the summary.
      {VerdictText(32768, 65536), "The sides agree for 32,768 of 65,536 assignments"},
      {VerdictText(BigCount{1} << 64, BigCount{1} << 64),
       "The sides agree for every assignment (18,446,744,073,709,551,616 of "
       "18,446,744,073,709,551,616)"},
      {VerdictText(1234, 4096), "The sides agree for 1234 of 4096 assignments"},
      // The engine's language fixes its own message.
      {ListIndexError(12345).what(), "List index out of bounds (12345)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// The summary and the JSON object of LEFT = 0, the formulas cut after 12,345 bytes.
struct Written {
  std::string summary;
  std::string json;
  std::string agree_length;  // in plain digits
};
Written Write(const std::string& left) {
  TreeStore store;
  OverviewControl whole;
  whole.max_products = 0;
  const auto overview = AnswerOverview::Compute(*SolveEquation(left, "0", store), whole);
  SummaryOptions options;
  options.max_length = 12345;
  Written written;
  const auto into = [](std::string& text) {
    return [&text](std::string_view piece) {
      text.append(piece);
      return true;
    };
  };
  WriteSummary(*overview, into(written.summary), options);
  WriteJson(*overview, into(written.json), options);
  written.agree_length =
      BigCountText(overview->Length(AnswerFormula::kAgree, FormulaSyntax::kProgram));
  return written;
}

TEST(GroupedNumbers, TheSummaryGroupsAndTheJsonKeepsPlainCounts) {
  // not(a1+...+a14) = 0: all rows but one agree.
  std::string any = "a1";
  for (int i = 2; i <= 14; ++i) any.append("+a").append(std::to_string(i));
  const Written most = Write("not(" + any + ")");
  EXPECT_TRUE(
      most.summary.starts_with("verdict: The sides agree for 16,383 of 16,384 "
                               "assignments\n"))
      << most.summary.substr(0, 100);
  // The count is plain for programs; the verdict is the same sentence as everywhere.
  EXPECT_NE(most.json.find("\"count\":\"16383\",\"verdict\":\"The sides agree for 16,383 of "
                           "16,384 assignments\""),
            std::string::npos)
      << most.json.substr(0, 300);

  // A formula of more than 12,345 characters is cut, and its length follows.
  const Written parity = Write(Parity(12));
  ASSERT_GT(parity.agree_length.size(), 4u);
  EXPECT_NE(parity.summary.find("\nagree length: " + GroupDigits(parity.agree_length) +
                                " characters, cut after the first 12,345\n"),
            std::string::npos);
  EXPECT_NE(parity.json.find(",\"agree_length\":\"" + parity.agree_length + "\""),
            std::string::npos);
}

}  // namespace
}  // namespace boolequ
