#include "solve/evaluate_token_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boolequ {
namespace {

// The value column of a list over all assignments of `names`, row 0 first, the last name
// changing fastest: "01101001".
std::string Column(const TokenList& tokens, const std::vector<std::string>& names) {
  const std::size_t n = names.size();
  std::string column;
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    std::vector<bool> assignment(n);
    for (std::size_t i = 0; i < n; ++i) assignment[i] = (row >> (n - 1 - i)) & 1;
    column += EvaluateTokenList(tokens, names, assignment) ? '1' : '0';
  }
  return column;
}

TEST(NormalizeToken, StripsBytesUpToBlankAtBothEndsAndUpperCasesAsciiLetters) {
  EXPECT_EQ(NormalizeToken(" \t a b\x01\x1f "), "A B");
  EXPECT_EQ(NormalizeToken("not @F"), "NOT @F");
  EXPECT_EQ(NormalizeToken("x\x7f"), "X\x7f");  // 127 is no blank
  EXPECT_EQ(NormalizeToken("\xe4"
                           "a\xe4"),
            "\xe4"
            "A\xe4");  // high bytes are no blanks either
  EXPECT_EQ(NormalizeToken("   "), "");
  EXPECT_TRUE(NormalizesTo("  b ", "B"));
  EXPECT_FALSE(NormalizesTo("b", "BB"));
}

struct ColumnCase {
  TokenList tokens;
  const char* column;  // over A, B, C; row 000 first
};

TEST(EvaluateTokenList, ReadsThePrefixListBackwards) {
  const std::vector<std::string> names = {"A", "B", "C"};
  const ColumnCase cases[] = {
      {{"+ @F", "a", "* @F", "b", "c"}, "00011111"},  // a+b*c
      {{"+ @F", "b", "* @F", "a", "c"}, "00110111"},  // b+a*c
      {{"NOT @F", "a"}, "11110000"},
      {{"not @F", "a"}, "11110000"},
      {{" Not @F ", "a"}, "11110000"},
      {{"/ @F", "a", "b"}, "00111100"},
      {{"0 @N"}, "00000000"},
      {{"1 @N"}, "11111111"},
      {{" b "}, "00110011"},
      {{"sin @F", "a"}, "00001111"},     // an unknown call is passed over
      {{"- @F", "a", "b"}, "00110011"},  // two values remain; the first pushed is b
      {{"2 @N"}, "00000000"},            // pushes nothing: false
      {{"1.0 @N", "c"}, "01010101"},
      {{"+ @F", "a", "1 @N"}, "11111111"},
      {{"* @F", "0 @N", "c"}, "00000000"},
      {{"D"}, "00000000"},  // not a name of the solve: passed over
  };
  for (const ColumnCase& c : cases) {
    EXPECT_EQ(Column(c.tokens, names), c.column) << ::testing::PrintToString(c.tokens);
  }
}

TEST(EvaluateTokenList, MissingValuesReadAsFalse) {
  const std::vector<std::string> names = {"A", "B"};
  const ColumnCase cases[] = {
      {{"* @F", "2 @N", "a"}, "0000"},  // AND finds one value: a AND false
      {{"+ @F", "2 @N", "a"}, "0011"},  // OR finds one value: a OR false
      {{"/ @F", "2 @N", "a"}, "0011"},  // XOR finds one value: a XOR false
      {{"+ @F"}, "0000"},               // none: false op false is pushed
      {{"NOT @F", "+ @F"}, "1111"},     // ... and can be negated
      {{"NOT @F"}, "1111"},             // NOT on an empty stack pushes true
      {{"NOT @F", "2 @N"}, "1111"},
      {{"* @F", "+ @F", "b"}, "0000"},  // b OR false, then AND finds one value
      {{"sin @F"}, "0000"},             // nothing pushed: false
      {{}, "0000"},
      {{"a", "b"}, "0101"},                  // leftovers: the first value pushed
      {{"* @F", "* @F", "a", "b"}, "0000"},  // the second AND finds a*b alone
  };
  for (const ColumnCase& c : cases) {
    EXPECT_EQ(Column(c.tokens, names), c.column) << ::testing::PrintToString(c.tokens);
  }
}

TEST(EvaluateTokenList, HasNoStackLimit) {
  // 3000 pushes then 2999 ORs: the value is the OR of all of them.
  TokenList tokens(2999, "+ @F");
  for (int i = 0; i < 3000; ++i) tokens.push_back(i == 5 ? "a" : "0 @N");
  EXPECT_TRUE(EvaluateTokenList(tokens, {"A"}, {true}));
  EXPECT_FALSE(EvaluateTokenList(tokens, {"A"}, {false}));
  // 2000 leftover values above the first one pushed.
  TokenList leftovers(2000, "1 @N");
  leftovers.push_back("a");
  EXPECT_TRUE(EvaluateTokenList(leftovers, {"A"}, {true}));
  EXPECT_FALSE(EvaluateTokenList(leftovers, {"A"}, {false}));
}

TEST(EvaluateTokenList, KeepsNothingBetweenEvaluations) {
  // A list that pushes nothing yields false even right after a list whose value was true.
  const std::vector<std::string> names = {"A"};
  EXPECT_TRUE(EvaluateTokenList({"1 @N"}, names, {true}));
  EXPECT_FALSE(EvaluateTokenList({"sin @F"}, names, {true}));
  EXPECT_TRUE(EvaluateTokenList({"a"}, names, {true}));
  EXPECT_FALSE(EvaluateTokenList({"2 @N"}, names, {true}));
}

TEST(EvaluateTokenList, MissingAssignmentEntriesReadAsFalse) {
  EXPECT_FALSE(EvaluateTokenList({"b"}, {"A", "B"}, {true}));
}

}  // namespace
}  // namespace boolequ
