/*
 * Places separators in one pass from the left, by the number of digits still to come.
 */
#include "m_tree/count_text.h"

namespace boolequ {
namespace {

// The most digits written without a separator.
constexpr std::size_t kMostUngrouped = 4;

}  // namespace

std::string GroupDigits(std::string_view digits) {
  if (digits.size() <= kMostUngrouped) return std::string(digits);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // "12345" gets its comma at i = 2, where 3 digits remain; i > 0 keeps "123456" from starting
    // with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string GroupedText(unsigned long long count) {
  return GroupDigits(std::to_string(count));
}

}  // namespace boolequ
