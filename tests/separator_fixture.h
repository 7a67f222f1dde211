// Test helpers for the number texts and the arithmetic stages: a test run under the decimal
// separator "." and under ",", which it passes to the conversions and stages it calls, with
// the texts of a case written with "." as they read under the separator under test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "m_tree/engine_error.h"

namespace boolequ::testing {

// A test under the separator that it is instantiated with.
class SeparatorTest : public ::testing::TestWithParam<char> {
 protected:
  // The separator under test.
  static char Separator() { return GetParam(); }

  // The text with every "." replaced by the separator under test.
  static std::string Sep(std::string text) {
    for (char& c : text) {
      if (c == '.') c = GetParam();
    }
    return text;
  }
};

inline std::string SeparatorName(const ::testing::TestParamInfo<char>& info) {
  return info.param == '.' ? "Point" : "Comma";
}

// The message of the EngineError that `action` raises, or "no error".
template <typename Action>
std::string ErrorOf(Action&& action) {
  try {
    action();
  } catch (const EngineError& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace boolequ::testing
