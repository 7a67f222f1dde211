// The engine's decimal separator is one for the whole process (SetDecimalSeparator), but each
// call of the module may name its own. A lease holds the separator that its call needs for as
// long as the call works: leases of the same separator are held together, and a call that
// needs another one waits until none is held.
#pragma once

#include "solve/work_control.h"

namespace boolequ::python {

class SeparatorLease {
 public:
  // Waits for the separator, without the GIL; throws SolveCancelled when the control's cancel
  // flag goes up while it waits.
  SeparatorLease(char separator, const WorkControl& control);
  ~SeparatorLease();
  SeparatorLease(const SeparatorLease&) = delete;
  SeparatorLease& operator=(const SeparatorLease&) = delete;
};

}  // namespace boolequ::python
