#include "solve/bit_program.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace boolequ {
namespace {

// The operators written out, independently of their table.
bool PlainValue(BoolOperator op, bool x, bool y) {
  switch (op) {
    case BoolOperator::kOr:
      return x || y;
    case BoolOperator::kAnd:
      return x && y;
    case BoolOperator::kXor:
      return x != y;
    case BoolOperator::kNot:
      return !x;
  }
  return false;
}

bool Apply(Combine kind, bool a, bool b) {
  switch (kind) {
    case Combine::kAnd:
      return a && b;
    case Combine::kOr:
      return a || b;
    case Combine::kXor:
      return a != b;
    case Combine::kNotAAndB:
      return !a && b;
  }
  return false;
}

TEST(RemoveOperandNegations, EveryMixOfNegatedOperandsAndOperators) {
  using enum BoolOperator;
  constexpr bool T = true;
  constexpr bool F = false;
  const struct {
    BoolOperator op;
    bool x_negated;
    bool y_negated;
    Combine kind;
    bool swap_operands;
    bool negate_result;
  } cases[] = {
      {kAnd, F, F, Combine::kAnd, F, F},       // x & y
      {kAnd, T, F, Combine::kNotAAndB, F, F},  // ~x & y
      {kAnd, F, T, Combine::kNotAAndB, T, F},  // x & ~y == ~y & x
      {kAnd, T, T, Combine::kOr, F, T},        // ~x & ~y == ~(x | y)
      {kOr, F, F, Combine::kOr, F, F},         // x | y
      {kOr, T, F, Combine::kNotAAndB, T, T},   // ~x | y == ~(~y & x)
      {kOr, F, T, Combine::kNotAAndB, F, T},   // x | ~y == ~(~x & y)
      {kOr, T, T, Combine::kAnd, F, T},        // ~x | ~y == ~(x & y)
      {kXor, F, F, Combine::kXor, F, F},       // x ^ y
      {kXor, T, F, Combine::kXor, F, T},       // ~x ^ y == ~(x ^ y)
      {kXor, F, T, Combine::kXor, F, T},       // x ^ ~y == ~(x ^ y)
      {kXor, T, T, Combine::kXor, F, F},       // ~x ^ ~y == x ^ y
  };
  std::set<std::tuple<BoolOperator, bool, bool>> covered;
  for (const auto& c : cases) {
    const auto name = ::testing::Message() << "operator " << static_cast<int>(c.op) << ", x "
                                           << (c.x_negated ? "negated" : "plain") << ", y "
                                           << (c.y_negated ? "negated" : "plain");
    covered.insert({c.op, c.x_negated, c.y_negated});
    const NegationFreeStep step = RemoveOperandNegations(c.op, c.x_negated, c.y_negated);
    EXPECT_EQ(step.kind, c.kind) << name;
    EXPECT_EQ(step.swap_operands, c.swap_operands) << name;
    EXPECT_EQ(step.negate_result, c.negate_result) << name;
    // The step computes the operator on the negated operands for every pair of values.
    for (const bool x : {false, true}) {
      for (const bool y : {false, true}) {
        const bool a = step.swap_operands ? y : x;
        const bool b = step.swap_operands ? x : y;
        EXPECT_EQ(Apply(step.kind, a, b) != step.negate_result,
                  PlainValue(c.op, x != c.x_negated, y != c.y_negated))
            << name << ", x = " << x << ", y = " << y;
      }
    }
  }
  EXPECT_EQ(covered.size(), 12u);
}

}  // namespace
}  // namespace boolequ
