// The table of failure kinds against the factories that raise them: each kind has one row
// with a name that Python shows, the exception that Python raises and the exit status of
// boolequ-cli, and each factory raises the kind that its row is for.
#include "m_tree/engine_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <string_view>

namespace boolequ {
namespace {

bool IsSnakeCase(std::string_view name) {
  if (name.empty() || name.front() == '_' || name.back() == '_') return false;
  for (const char c : name) {
    if ((c < 'a' || c > 'z') && c != '_') return false;
  }
  return name.find("__") == std::string_view::npos;
}

TEST(FailureKinds, EachKindHasADistinctNameAPythonClassAndAnExitCode) {
  std::set<std::string_view> names;
  for (const FailureKind& row : kFailureKinds) {
    EXPECT_EQ(&FailureKindOf(row.kind), &row) << row.name;
    EXPECT_TRUE(IsSnakeCase(row.name)) << row.name;
    EXPECT_TRUE(names.insert(row.name).second) << "a second " << row.name;
    EXPECT_FALSE(row.python_class.empty()) << row.name;
    // 0 is success and 2 a usage error: a failure of the engine is neither.
    EXPECT_NE(row.exit_code, 0) << row.name;
    EXPECT_NE(row.exit_code, 2) << row.name;
  }
}

TEST(FailureKinds, EachFactoryRaisesItsKindWithItsMessage) {
  struct Case {
    EngineError failure;
    ErrorKind kind;
    std::string_view name;
    std::string message;
  };
  const Case cases[] = {
      {TooManyVariablesError(40, 32), ErrorKind::kTooManyVariables, "too_many_variables",
       "Too many variables: 40 (at most 32)"},
      {RowsBeyondLimitError(100000, 64), ErrorKind::kTooManyVariables, "too_many_variables",
       "Rows are listed up to 64 variables: this solve has 100,000"},
      {OverviewWithoutDiagramError(30), ErrorKind::kTooComplex, "too_complex",
       "Too complex for an overview over 30 variables without the solve's decision diagram"},
      {DontCareUnusedVariableError("D"), ErrorKind::kDontCare, "dont_care",
       "The don't-care condition uses D, which neither side uses"},
      {TableLineError(12345, "the row repeats line 2"), ErrorKind::kTable, "table",
       "Line 12,345: the row repeats line 2"},
      {TableEmptyError(), ErrorKind::kTable, "table",
       "The table is empty: its first line names the variables, then the result"},
      {TableTooLongError(std::size_t{1} << 27), ErrorKind::kTable, "table",
       "The table is too long: more than 134,217,728 bytes"},
      {TextFileError("/no/such", ENOENT), ErrorKind::kTextFile, "text_file",
       "Cannot read the file '/no/such': No such file or directory"},
      {NoReadingError("No reading at character 3: an operand is missing"), ErrorKind::kNoReading,
       "no_reading", "No reading at character 3: an operand is missing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.failure.Kind(), c.kind) << c.message;
    EXPECT_EQ(FailureKindOf(c.failure.Kind()).name, c.name) << c.message;
    EXPECT_EQ(c.failure.what(), c.message);
  }
}

}  // namespace
}  // namespace boolequ
