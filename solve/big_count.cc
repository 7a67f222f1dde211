/*
 * Spells 128-bit counts in decimal by repeated division, which yields the lowest digit first.
 */
#include "solve/big_count.h"

#include <algorithm>

#include "m_tree/count_text.h"

namespace boolequ {

std::string BigCountText(BigCount count) {
  std::string digits;
  // Tested after the body, so 0 gives "0".
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(count % 10)));
    count /= 10;
  } while (count != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string GroupedCountText(BigCount count) {
  return GroupDigits(BigCountText(count));
}

}  // namespace boolequ
