/*
 * Checks how extended-precision numbers are written as decimal text and read back, and how
 * arithmetic on constants is folded into such text. Most tests run once with "." and once with ","
 * as the decimal separator: the tables are written with ".", and Sep puts in the separator of the
 * current run. Failures are compared by the message that ErrorOf returns, which is "no error" when
 * nothing is thrown.
 */
#include "m_tree/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/separator_fixture.h"

namespace boolequ {
namespace {

using testing::ErrorOf;
using testing::SeparatorName;

class NumberTextTest : public testing::SeparatorTest {};
// Each TEST_P runs twice. SeparatorName supplies the suffixes because "." and "," are not allowed
// in a GoogleTest name.
INSTANTIATE_TEST_SUITE_P(BothSeparators, NumberTextTest, ::testing::Values('.', ','),
                         SeparatorName);

struct WriteCase {
  long double value;
  const char* text;  // with "." for the separator
};

// Rounding to fifteen digits comes first, then trailing zeros go: the root of 2 rounds to
// 1.41421356237310 and is written 1.4142135623731. The rounded value chooses the notation: fixed
// from 0.0001 to below 1E15, otherwise an exponent without plus sign or padding. Negative zero
// loses its sign.
TEST_P(NumberTextTest, WritesFifteenDigitsInTheGeneralFormat) {
  const WriteCase cases[] = {
      {5, "5"},
      {2.5L * 4, "10"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {0.1L + 0.2L, "0.3"},
      {0.0001L, "0.0001"},
      {0.00002L, "2E-5"},
      {1.5e-7L, "1.5E-7"},
      {0.0000123L, "1.23E-5"},
      {1e15L - 1, "999999999999999"},
      {1e15L, "1E15"},
      {1e15L - 0.5L, "1E15"},  // the sixteenth digit carries through fifteen nines
      {123456.78901234567L, "123456.789012346"},
      {1e400L, "1E400"},
      {-2, "-2"},
      {std::sqrt(2.0L), "1.4142135623731"},
      {std::exp(1.0L), "2.71828182845905"},
      {std::exp(1000.0L), "1.97007111401705E434"},
      {0.0L, "0"},
      {-0.0L, "0"},
      {-0.00025L, "-0.00025"},
      {100, "100"},
      {1234.5L, "1234.5"},
      {1e-4000L, "1E-4000"},
      {-1e20L, "-1E20"},
      {0.00009999999999999999L, "0.0001"},  // rounding moves it into fixed notation
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value, Separator()), Sep(c.text)) << c.text;
}

struct ReadCase {
  const char* text;  // with "." for the separator
  long double value;
};

// The comparison is exact, so reading must round as the compiler rounds the literal. The last rows
// and the 2^-60 check need a long double wider than double.
TEST_P(NumberTextTest, ReadsTheGrammarIntoExtendedPrecision) {
  const ReadCase cases[] = {
      {"5", 5},
      {"-2.5", -2.5L},
      {"+.5", 0.5L},
      {"5.", 5},
      {".", 0},
      {"-.", 0},
      {"  1.5E+3  ", 1500},
      {"1e-2", 0.01L},
      {"1E", 1},  // no exponent digits: the exponent 0
      {"2E-", 2},
      {"007", 7},
      {"0.333333333333333", 0.333333333333333L},
      {"1E4000", 1e4000L},  // beyond the double range, inside the extended one
      {"1E-5000", 0},       // below the extended range
  };
  for (const auto& c : cases) EXPECT_EQ(TextToFloat(Sep(c.text), Separator()), c.value) << c.text;
  // Extended precision: 1 + 2^-60 is no double but is an extended value.
  EXPECT_EQ(TextToFloat(Sep("1.00000000000000000086736173798840354720596224069595"), Separator()),
            1.0L + std::ldexp(1.0L, -60));
}

TEST_P(NumberTextTest, RejectsOtherFormsWithTheTextInTheMessage) {
  // "E5" fails for want of a mantissa, although a lone separator reads as 0. Range is not
  // symmetric: "1E99999" is refused, while the "1E-5000" of the test above becomes 0.
  const char* cases[] = {"",  " ",     "+",   "-",       "E5",   "1.2.3", "1 2", "1E5x",
                         "a", "1E+-5", "--1", "1E99999", "0x10", "inf",   "nan", "1_000"};
  for (const char* text : cases) {
    const std::string written = Sep(text);
    EXPECT_EQ(ErrorOf([&] { TextToFloat(written, Separator()); }),
              "'" + written + "' is not a valid floating point value")
        << text;
  }
}

TEST_P(NumberTextTest, FoldsRoundOperandsToDoubleAndComputeInExtended) {
  // The 15-digit text of one third, times 3.
  EXPECT_EQ(FoldResult(FoldOp::kProduct, ReadFoldOperand(Sep("0.333333333333333"), Separator()), 3,
                       Separator()),
            Sep("0.999999999999999"));
  // The product passes the largest double, about 1.8E308, so it must be computed in extended
  // precision.
  EXPECT_EQ(FoldResult(FoldOp::kProduct, 1e200, 1e200, Separator()), "1E400");
  EXPECT_EQ(FoldResult(FoldOp::kProduct, 0, -1, Separator()), "0");
  EXPECT_EQ(FoldResult(FoldOp::kSum, ReadFoldOperand(Sep("0.5"), Separator()),
                       ReadFoldOperand(Sep("0.25"), Separator()), Separator()),
            Sep("0.75"));
  EXPECT_EQ(FoldResult(FoldOp::kQuotient, 7, 2, Separator()), Sep("3.5"));
  EXPECT_EQ(FoldResult(FoldOp::kDifference, 2, 5, Separator()), "-3");
  // Operations on one operand ignore nothing about the call's shape: a second argument is still
  // passed, here 0.
  EXPECT_EQ(FoldResult(FoldOp::kSquare, -3, 0, Separator()), "9");
  // The root of -4 is that of 4, not an error.
  EXPECT_EQ(FoldResult(FoldOp::kSquareRoot, -4, 0, Separator()), "2");
  EXPECT_EQ(FoldResult(FoldOp::kSine, 0, 0, Separator()), "0");
  EXPECT_EQ(FoldResult(FoldOp::kCosine, 0, 0, Separator()), "1");
  EXPECT_EQ(FoldResult(FoldOp::kExponential, 1, 0, Separator()), Sep("2.71828182845905"));
  EXPECT_EQ(FoldResult(FoldOp::kExponential, 1000, 0, Separator()), Sep("1.97007111401705E434"));
  // The result, near 1E-8686, is below the extended range and becomes 0 without an error.
  EXPECT_EQ(FoldResult(FoldOp::kExponential, -20000, 0, Separator()), "0");
  // From 2^63 on, sine and cosine are 0; just below, they are not.
  EXPECT_EQ(FoldResult(FoldOp::kSine, 1e19, 0, Separator()), "0");
  // The bound is on the magnitude and includes 2^63 itself.
  EXPECT_EQ(FoldResult(FoldOp::kSine, -9223372036854775808.0, 0, Separator()), "0");
  EXPECT_EQ(FoldResult(FoldOp::kCosine, 9223372036854775808.0, 0, Separator()), "0");
  // This is 2^63 - 1024, the largest double below the bound.
  EXPECT_NE(FoldResult(FoldOp::kCosine, 9223372036854774784.0, 0, Separator()), "0");
  // Operands are rounded to double: subnormal doubles stay, smaller values become 0.
  EXPECT_EQ(ReadFoldOperand("5E-324", Separator()), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(ReadFoldOperand("1E-400", Separator()), 0.0);
  EXPECT_EQ(ReadFoldOperand(Sep("0.1"), Separator()), 0.1);
}

TEST_P(NumberTextTest, FoldErrorsAreDetectedWithoutTheFloatingPointEnvironment) {
  EXPECT_EQ(ErrorOf([] { FoldResult(FoldOp::kQuotient, 1, 0, Separator()); }),
            "Floating point division by zero");
  // A negative zero divisor counts as zero.
  EXPECT_EQ(ErrorOf([] { FoldResult(FoldOp::kQuotient, -1, -0.0, Separator()); }),
            "Floating point division by zero");
  // Zero over zero has its own message, so the dividend matters too.
  EXPECT_EQ(ErrorOf([] { FoldResult(FoldOp::kQuotient, 0, 0, Separator()); }),
            "Invalid floating point operation");
  EXPECT_EQ(ErrorOf([] { FoldResult(FoldOp::kExponential, 12000, 0, Separator()); }),
            "Floating point overflow");
  EXPECT_EQ(ErrorOf([] { FoldResult(FoldOp::kExponential, 11357, 0, Separator()); }),
            "Floating point overflow");
  // The largest extended value is just under 2^16384, whose natural logarithm is about 11356.52:
  // 11356 still fits and 11357 overflows.
  EXPECT_EQ(ErrorOf([] { FoldResult(FoldOp::kExponential, 11356, 0, Separator()); }), "no error");
  // An operand beyond the double range cannot be rounded to a double.
  EXPECT_EQ(ErrorOf([] { ReadFoldOperand("1E400", Separator()); }), "Floating point overflow");
  EXPECT_EQ(ErrorOf([] { ReadFoldOperand("", Separator()); }),
            "'' is not a valid floating point value");
}

// A plain TEST, since each call names its separator: the other one is an error even where the text
// would be unambiguous.
TEST(NumberTextSeparator, OnlyTheEnginesSeparatorIsRead) {
  EXPECT_EQ(ErrorOf([] { TextToFloat("1.5", ','); }), "'1.5' is not a valid floating point value");
  EXPECT_EQ(TextToFloat(",", ','), 0);
  EXPECT_EQ(FloatToText(0.5L, ','), "0,5");
  EXPECT_EQ(ErrorOf([] { TextToFloat("1,5", '.'); }), "'1,5' is not a valid floating point value");
  EXPECT_EQ(FloatToText(0.5L, '.'), "0.5");
}

}  // namespace
}  // namespace boolequ
