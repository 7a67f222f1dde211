// Numbers of rows: a solve of n variables has 2^n rows, and 2^64 needs one bit more than a
// row number holds.
#pragma once

#include <string>

namespace boolequ {

__extension__ typedef unsigned __int128 BigCount;

// The decimal digits of the count ("0", "18446744073709551616"), as machine-readable
// outputs write it.
std::string BigCountText(BigCount count);
// The count as the texts of this system's own write it: grouped when it has more than four
// digits ("18,446,744,073,709,551,616"; GroupDigits).
std::string GroupedCountText(BigCount count);

}  // namespace boolequ
