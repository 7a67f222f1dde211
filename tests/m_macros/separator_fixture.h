// Test helpers for the arithmetic stages: a fixture that runs a test under the decimal
// separator "." or "," and restores the engine's setting afterwards, and the texts of a
// case written with "." as they read under the current separator.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"

namespace boolequ::testing {

class SeparatorTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    saved_ = DecimalSeparator();
    SetDecimalSeparator(GetParam());
  }
  void TearDown() override { SetDecimalSeparator(saved_); }

  // The text with every "." replaced by the separator under test.
  static std::string Sep(std::string text) {
    for (char& c : text) {
      if (c == '.') c = GetParam();
    }
    return text;
  }

 private:
  char saved_ = '.';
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
