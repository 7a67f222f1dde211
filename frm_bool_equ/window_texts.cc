/*
 * Builds the window's help texts and notes afresh on each call and keeps no state between calls. A
 * control's tooltip is first written with one line per paragraph, then broken into short lines as
 * the last step, so that inserted text counts towards the width. The operators named in the field
 * and legend tooltips come from kBoolOperators, so those texts follow the table. The notes after a
 * copy or a save skip the wrapping and share one helper for singular and plural.
 */
#include "frm_bool_equ/window_texts.h"

#include <QStringList>

#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/qt_text.h"
#include "solve/bool_operators.h"

namespace boolequ {

namespace {

// What may be typed into either field, with an example.
QString FieldToolTip(const char* side) {
  return QStringLiteral(
             "The %1 side of the equation. Type variables (any name, such as a or x1), the "
             "constants 0 and 1, parentheses and the operators: %2\n"
             "For example: a*not(b)+c\n"
             "Enter solves; Up and Down walk through the equations solved, Alt+Down lists them; "
             "Ctrl+R shows how the side is read; F1 opens the guide.")
      .arg(QLatin1String(side), OperatorsSentence());
}

QString TableToolTip(const char* side) {
  return QStringLiteral(
             "The truth table of the %1 side: one row per assignment of the variables, 0 or 1 "
             "for each variable, and the side's value under Result.\n"
             "Arrows, Page Up and Page Down move by rows; Shift extends the selection; Ctrl+A "
             "selects all; Ctrl+C copies the selected rows with the header line; the context "
             "menu also saves the table as CSV.")
      .arg(QLatin1String(side));
}

// A tooltip's lines are never wider than this many characters: a plain tooltip does not wrap.
constexpr qsizetype kToolTipLine = 80;

// Only a count of exactly 1 takes the singular: 0 gives "0 rows", 1 gives "1 row".
QString Plural(BigCount count, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(CountText(count), QLatin1String(count == 1 ? one : many));
}

}  // namespace

QString WrappedToolTip(const QString& text) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      // The 1 is the blank that would join the word to the line: at 75 characters a word of 4
      // still fits (80), a word of 5 starts a new line (81). The test for an empty line keeps an
      // overlong word from leaving an empty line before it; such a word is not split and exceeds
      // the limit.
      if (!line.isEmpty() && line.size() + 1 + word.size() > kToolTipLine) {
        lines.append(line);
        line.clear();
      }
      line += line.isEmpty() ? word : QLatin1Char(' ') + word;
    }
    // Flushes the rest of the paragraph; an empty paragraph gives an empty line, so blank lines in
    // the text survive.
    lines.append(line);
  }
  return lines.join(QLatin1Char('\n'));
}

QString OperatorsSentence() {
  QStringList parts;
  for (const BoolOperatorRow& row : kBoolOperators) {
    const QString legend = FromBytes(row.legend).trimmed();
    // The legend's last word names the operator. Without a blank lastIndexOf gives -1, so mid(0)
    // takes the whole legend.
    const QString word = legend.mid(legend.lastIndexOf(QLatin1Char(' ')) + 1);
    const QString written =
        FromBytes(row.syntax) + (row.operands == 1 ? QStringLiteral("(...)") : QString());
    parts.append(QStringLiteral("%1 is %2").arg(written, word));
  }
  return parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString ToolTipOf(WindowControl control) {
  return WrappedToolTip(UnwrappedToolTipOf(control));
}

QString UnwrappedToolTipOf(WindowControl control) {
  switch (control) {
    case WindowControl::kLeftField:
      return FieldToolTip("left-hand");
    case WindowControl::kRightField:
      return FieldToolTip("right-hand");
    case WindowControl::kLegend:
      // The inserted sentence brings its own full stop, so the text after %1 starts a new
      // sentence.
      return QStringLiteral("The operators of the fields: %1 * and / bind tighter than +.")
          .arg(OperatorsSentence());
    case WindowControl::kSolve:
      return QStringLiteral(
          "Solves the left side = the right side: builds both truth tables and lists the "
          "assignments under which the sides agree (Enter in either field does the same).");
    case WindowControl::kLeftTable:
      return TableToolTip("left-hand");
    case WindowControl::kRightTable:
      return TableToolTip("right-hand");
    case WindowControl::kAnswer:
      return QStringLiteral(
          "The Answer: every assignment of the variables under which both sides agree, one "
          "line each.\n"
          "Arrows, Page Up and Page Down move by lines; Shift extends the selection; Ctrl+A "
          "selects all; Ctrl+C copies the selected lines; Ctrl+I opens the answer overview; the "
          "context menu also saves the lines as CSV and solves for unknowns.");
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new control lacks its text.
  return {};
}

QString CloseToolTip() {
  return QStringLiteral("Closes this window (Escape).");
}

QString CopiedNote(BigCount rows, bool with_header) {
  if (with_header) {
    return QStringLiteral("Copied %1 and the header line.").arg(Plural(rows, "row", "rows"));
  }
  return QStringLiteral("Copied %1.").arg(Plural(rows, "line", "lines"));
}

QString SavedNote(BigCount rows, const QString& file) {
  // Both arguments go into one arg call, which replaces them in a single pass: a "%1" within the
  // file name stays as it is.
  return QStringLiteral("Saved %1 to %2.").arg(Plural(rows, "row", "rows"), file);
}

}  // namespace boolequ
