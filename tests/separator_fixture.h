// Test helpers for the number texts and the arithmetic stages: fixtures that run a test under
// the decimal separator "." or ",", or let it switch the separator itself, and restore the
// engine's setting afterwards; and the texts of a case written with "." as they read under
// the current separator.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"

namespace boolequ::testing {

// Sets the engine's decimal separator back, when destroyed, to what it was when made.
class SavedSeparator {
 public:
  SavedSeparator() : saved_(DecimalSeparator()) {}
  ~SavedSeparator() { SetDecimalSeparator(saved_); }
  SavedSeparator(const SavedSeparator&) = delete;
  SavedSeparator& operator=(const SavedSeparator&) = delete;

 private:
  char saved_;
};

// A test under the separator that it is instantiated with.
class SeparatorTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { SetDecimalSeparator(GetParam()); }

  // The text with every "." replaced by the separator under test.
  static std::string Sep(std::string text) {
    for (char& c : text) {
      if (c == '.') c = GetParam();
    }
    return text;
  }

 private:
  SavedSeparator saved_;
};

// A test that switches the separator itself.
class SeparatorSwitchTest : public ::testing::Test {
 private:
  SavedSeparator saved_;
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
