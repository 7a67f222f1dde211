// Shift+F10 opens the context menu of the focused control, as the Menu key does: the
// application's key presses pass through one filter, installed once by the first window.
#pragma once

namespace boolequ {

// Installs the filter on the application; later calls do nothing.
void InstallShiftF10ContextMenu();

}  // namespace boolequ
