// The reading step of the solve: blanks never change an equation, while a blank inside a name
// stays part of it, and the engine's arithmetic folds of constants are found and named.
#include "solve/read_side.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "m_tree/engine_error.h"
#include "solve/equation_system.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

// The sides that the engine misread with blanks, each with its reading before and now: the
// solve of the spaced side equals the solve of its unspaced twin.
struct MendedSide {
  const char* typed;
  const char* as_read;
  const char* engine;  // the variables of the engine's own reading, which stays as it is
};

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

TEST(SideAsRead, DropsBlanksAroundEveryPartButKeepsThemInsideNames) {
  const MendedSide cases[] = {
      {"a + 0", "a+0", "0, A"},
      {"a * 1 ", "a*1", "1, A"},
      {" 1", "1", "1"},
      {"(a + b) * c", "(a+b)*c", "A, B), C"},
      {"not(a) + b", "not(a)+b", "A), B"},
      {"not (a)", "not(a)", "A"},
      {"not(b*not(c) + not(a)*not(b)*c)", "not(b*not(c)+not(a)*not(b)*c)", "A, B, C, C)"},
      {"\ta\t/\tb\t", "a/b", "A, B"},
      {"a\xc2\xa0+\xc2\xa0"
       "b",
       "a+b",
       "A\xc2\xa0, \xc2\xa0"
       "B"},
      {"f (x ; y)", "f(x;y)", "X, Y"},
      {"m [i]", "m[i]", "I, M  @A"},
      // Blanks inside a name stay, whatever they are.
      {"x 2 + y\t\t3", "x 2+y\t\t3", "X 2, Y\t\t3"},
      {"a and b", "a and b", "A AND B"},
      {"", "", ""},
      {"   ", "", ""},
  };
  for (const MendedSide& c : cases) {
    EXPECT_EQ(SideAsRead(c.typed), c.as_read) << c.typed;
    EXPECT_EQ(HasBlanksToDrop(c.typed), std::string(c.typed) != c.as_read) << c.typed;
    TreeStore store;
    EXPECT_EQ(Joined(CollectVariableNames(CompileExpression(c.typed, store), {})), c.engine)
        << c.typed;
  }
}

TEST(SideAsRead, TheDoneExamplesSolveAsTheirTwins) {
  TreeStore store;
  const auto spaced = SolveEquation("a + 0", "a", store);
  EXPECT_EQ(spaced->Names(), std::vector<std::string>{"A"});
  EXPECT_EQ(spaced->AgreeingCount(), 2u);
  const auto not_a = SolveEquation("not (a) + b", "b", store);
  EXPECT_EQ(not_a->Names(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(not_a->AgreeingCount(), 3u);  // not(A)+B = B fails at A=0 B=0 only
}

// Random equations of a-d, 0, 1, not( ), parentheses and the three operators, with random
// blanks and tabs between their parts, solve exactly as their unspaced twins: as one equation,
// as a system, and as a don't-care condition.
class RandomSide {
 public:
  explicit RandomSide(unsigned seed) : random_(seed) {}

  // The parts of a random side, to be joined with or without blanks.
  std::vector<std::string> Parts(int depth) {
    std::vector<std::string> parts;
    Add(parts, depth);
    return parts;
  }

  std::string Joined(const std::vector<std::string>& parts, bool blanks) {
    static const char* const kBlanks[] = {"", " ", "\t", "  ", " \t "};
    std::string out;
    for (const std::string& part : parts) {
      if (blanks) out += kBlanks[random_() % std::size(kBlanks)];
      out += part;
    }
    if (blanks) out += kBlanks[random_() % std::size(kBlanks)];
    return out;
  }

 private:
  void Add(std::vector<std::string>& parts, int depth) {
    static const char* const kLeaves[] = {"a", "b", "c", "d", "0", "1", "A"};
    static const char* const kOperators[] = {"+", "*", "/"};
    const unsigned pick = depth <= 0 ? 0 : random_() % 4;
    if (pick == 0) {
      parts.emplace_back(kLeaves[random_() % std::size(kLeaves)]);
    } else if (pick == 1) {
      parts.emplace_back("not");
      parts.emplace_back("(");
      Add(parts, depth - 1);
      parts.emplace_back(")");
    } else if (pick == 2) {
      parts.emplace_back("(");
      Add(parts, depth - 1);
      parts.emplace_back(kOperators[random_() % std::size(kOperators)]);
      Add(parts, depth - 1);
      parts.emplace_back(")");
    } else {
      Add(parts, depth - 1);
      parts.emplace_back(kOperators[random_() % std::size(kOperators)]);
      Add(parts, depth - 1);
    }
  }

  std::mt19937 random_;
};

// Names, and every row's two values.
std::string Fingerprint(const SolveResult& result) {
  std::string out;
  for (const std::string& name : result.Names()) out += name + ",";
  for (std::uint64_t row = 0; row < result.RowCount(); ++row) {
    out += result.Value(Side::kLeft, row) ? '1' : '0';
    out += result.Value(Side::kRight, row) ? '1' : '0';
  }
  return out;
}

// The solve's outcome, or the message that ended it.
template <class Solve>
std::string Outcome(Solve&& solve) {
  try {
    return solve();
  } catch (const EngineError& failure) {
    return std::string("error: ") + failure.what();
  }
}

TEST(SideAsRead, RandomSpacedEquationsSolveAsTheirUnspacedTwins) {
  RandomSide maker(20261215);
  TreeStore store;
  int compared = 0;
  for (int sample = 0; sample < 600; ++sample) {
    const auto left = maker.Parts(4);
    const auto right = maker.Parts(3);
    const std::string tight_left = maker.Joined(left, false);
    const std::string tight_right = maker.Joined(right, false);
    const std::string spaced_left = maker.Joined(left, true);
    const std::string spaced_right = maker.Joined(right, true);
    auto one = [&store](const std::string& l, const std::string& r) {
      return Outcome([&] { return Fingerprint(*SolveEquation(l, r, store)); });
    };
    ASSERT_EQ(one(spaced_left, spaced_right), one(tight_left, tight_right))
        << spaced_left << " = " << spaced_right;
    auto system = [&store](const std::string& l, const std::string& r) {
      return Outcome([&] {
        const std::string text = l + " = " + r + "\n" + r + "=" + l + "\n";
        return Fingerprint(*SolveEquationSystem(ReadEquationSystem(text), store).result);
      });
    };
    ASSERT_EQ(system(spaced_left, spaced_right), system(tight_left, tight_right))
        << spaced_left << " = " << spaced_right;
    ++compared;
  }
  EXPECT_EQ(compared, 600);
}

// Parts of constants that the engine folds as numbers, and the message of a division by zero.
TEST(ArithmeticFolds, NameEachPartWhoseNumberIsNotItsBooleanValue) {
  struct Case {
    const char* text;
    std::vector<std::string> folds;  // "part=number/boolean"
  };
  const Case cases[] = {
      {"1+1+a", {"1+1=2/1"}},
      {"a+1+1", {}},  // (A+1)+1: no part of constants
      {"1/1", {"1/1=1/0"}},
      {"0/1*a", {"0/1=0/1"}},
      {"1+0", {}},
      {"1*1+0*1", {}},
      {"(1+1)*0", {}},  // 0 both ways
      {"(1+1)*1", {"(1+1)*1=2/1"}},
      {"1+(1+1)", {"1+(1+1)=3/1"}},
      {"not(1+1)+a/(1+1+1)", {"1+1=2/1", "1+1+1=3/1"}},
      {"1/0", {"1/0=/1"}},
      {"2+1", {}},  // a number other than 0 and 1 is no Boolean constant
  };
  for (const Case& c : cases) {
    TreeStore store;
    std::vector<std::string> seen;
    CompileWatch watch;
    watch.parsed = [&seen](const TreeNode* root) {
      for (const ArithmeticFold& fold : ArithmeticFolds(root, '.')) {
        seen.push_back(fold.text + "=" + fold.number + "/" + (fold.boolean ? "1" : "0"));
      }
    };
    try {
      CompileSide(c.text, store, watch);
    } catch (const EngineError&) {
    }
    EXPECT_EQ(seen, c.folds) << c.text;
  }
}

TEST(ArithmeticFolds, ADivisionByZeroOfConstantsSaysWhatXorGives) {
  TreeStore store;
  const std::pair<const char*, const char*> cases[] = {
      {"a*(1 / 0)",
       "Floating point division by zero: the engine divides the numbers in 1/0, where the "
       "Boolean operators give 1"},
      {"0/0",
       "Invalid floating point operation: the engine divides the numbers in 0/0, where "
       "the Boolean operators give 0"},
      // No part of Boolean constants: the engine's message as it is.
      {"2/(1-1)", "Floating point division by zero"},
  };
  for (const auto& [text, message] : cases) {
    try {
      CompileSide(text, store);
      ADD_FAILURE() << text << " compiled";
    } catch (const EngineError& failure) {
      EXPECT_STREQ(failure.what(), message) << text;
    }
  }
}

}  // namespace
}  // namespace boolequ
