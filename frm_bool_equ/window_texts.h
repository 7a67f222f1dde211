// The window's own explanations for a newcomer: the tooltips of the main window's controls and
// of the dialogs' Close buttons, the operators in one sentence, and the brief notes that a view
// shows after a copy or a save.
#pragma once

#include <QString>

#include "solve/big_count.h"

namespace boolequ {

// The controls of the main window that explain themselves.
enum class WindowControl {
  kLeftField,
  kRightField,
  kLegend,
  kSolve,
  kLeftTable,
  kRightTable,
  kAnswer,
};

// "+ is or, * is and, / is xor, not(...) is not.", from the operators' table.
QString OperatorsSentence();
// What the control is for, what may be typed into it or what it lists, and its keys. A view's
// tooltip adds its current notes (the verdict, another equation's rows) to this.
// Its lines are at most 80 characters long.
QString ToolTipOf(WindowControl control);
// The same text in one line per paragraph.
QString UnwrappedToolTipOf(WindowControl control);
// `text` with each line broken between words so that none is longer than 80 characters: a
// plain tooltip does not wrap by itself.
QString WrappedToolTip(const QString& text);
// The tooltip of a dialog's Close button: "Closes this window (Escape)."
QString CloseToolTip();
// The note after a copy of `rows` rows: "Copied 6 lines." from the Answer list, "Copied 6 rows
// and the header line." from a table.
QString CopiedNote(BigCount rows, bool with_header);
// The note after a CSV save of `rows` rows into the file named `file`.
QString SavedNote(BigCount rows, const QString& file);

}  // namespace boolequ
