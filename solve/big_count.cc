/*
 * Produces digits lowest first by repeated division, then reverses them; the do-while gives zero
 * its one digit.
 */
#include "solve/big_count.h"

#include <algorithm>

namespace boolequ {

std::string BigCountText(BigCount count) {
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(count % 10)));
    count /= 10;
  } while (count != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace boolequ
