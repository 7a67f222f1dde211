// The main window: two expression fields, the operator legend, the "Solve" button, the two
// truth tables and the Answer list. A solve runs on a worker thread and touches the window
// only when it has succeeded, so a failure or a cancel leaves the window as it was.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/equation_history.h"
#include "frm_bool_equ/row_view.h"
#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"
#include "texts/explain_side.h"
#include "texts/row_selection.h"
#include "texts/table_text.h"

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace boolequ {

class AnswerListModel;
class AnswerOverviewDialog;
class FieldReading;
class SolveForWindow;
class TruthTableModel;

class Tfrm_boolean_equ : public QWidget {
  Q_OBJECT

 public:
  using SolveFunction = std::function<std::shared_ptr<const SolveResult>(
      std::string_view left, std::string_view right, TreeStore& store, const SolveControl& control,
      const SolveWatches& watches)>;

  explicit Tfrm_boolean_equ(QWidget* parent = nullptr);
  ~Tfrm_boolean_equ() override;

  // Replaces the solve (SolveEquation by default); it runs on the worker thread. Its compiles
  // explain the sides under the watches; a solve that does not use them explains nothing.
  void SetSolveFunction(SolveFunction solve);

  TruthTableModel* LeftModel() const { return left_model_; }
  TruthTableModel* RightModel() const { return right_model_; }
  AnswerListModel* AnswerModel() const { return answer_model_; }
  // Whether a solve or a save is running.
  bool Busy() const { return work_->Busy(); }
  // Whether the first row where the sides differ is being found for the Answer list's tooltip.
  bool FindingDifferingRow() const { return work_->BesideBusy(witness_lane_); }
  // The one runner of the window's and its dialogs' background work and saves; it keeps the
  // hooks that replace the window's dialogs (BackgroundWork::SetHooks).
  BackgroundWork& Work() const { return *work_; }

  // Copies the view's selected rows to the clipboard as tab-separated text, a table with its
  // header line; beyond kMaxCopyRows rows it offers to save them as CSV instead.
  void CopySelection(RowView* view);
  // Asks for a file and saves the given rows of the view (all rows when `rows` is empty) as
  // CSV, on a worker thread with progress and Cancel.
  void SaveCsv(RowView* view, const RowSelection& rows = {});

  // The warning icon inside an expression field (e1 or e2): visible while the reading of the
  // field's text (made after a pause in typing, or by the last solve) has diagnostics or a
  // rewrite, or the text does not compile; its tooltip lists the diagnostics (or gives the
  // compile's message), and clicking it shows how the side is read.
  QAction* ReadingAction(QLineEdit* field) const;
  // The reading of e1 or e2 that follows the field's text.
  FieldReading* LiveReading(QLineEdit* field) const;
  // The field's keyboard way to the same: Ctrl+R while the field has the focus.
  QAction* ReadingShortcut(QLineEdit* field) const;
  // Shows how the field's text is read: from the reading at hand when it is of the field's
  // text, else once the field's reading, made now beside the window's work, has come (unless
  // the field has changed by then). A compile failure is reported instead. An open reading
  // window of the field follows each later reading of the field's text (after an edit, a
  // rewrite or a solve).
  void ShowExplanation(QLineEdit* field);
  // The field's context menu: the standard entries, then "Help" and "History" (the menu of
  // NewHistoryMenu), then "From a truth table..." (the dialog that puts a table's formula into
  // either field), "Solve for..." and "How this side is read". The caller owns it.
  QMenu* NewFieldMenu(QLineEdit* field);

  // The equations solved, newest first (the last kMaxHistory, each once).
  const EquationHistory& History() const { return history_; }
  // Keeps the window's settings in this INI file: only the history, and only once the user
  // asks to keep it; reads the history kept there. Start-up gives the user's file; without one
  // the history lasts for the run and cannot be kept.
  void UseSettingsFile(const QString& path);
  // Whether the history is kept after the program closes.
  bool KeepsHistory() const { return keep_history_; }
  // Keeps the history in the settings file from now on, or removes what was kept there.
  void SetKeepHistory(bool keep);
  // The list of the equations solved (Alt+Down in a field, and "History" in its context
  // menu): picking one fills both fields; below them "Keep the history after the program
  // closes" and "Clear the history". The caller owns it.
  QMenu* NewHistoryMenu(QWidget* parent);
  // Puts an equation into both fields.
  void ShowEquation(const Equation& equation);
  // "Help" (F1 anywhere in the program, and an entry of every context menu of the window).
  QAction* HelpAction() const { return help_action_; }

  // The "Answer overview" window; null before it is first opened.
  AnswerOverviewDialog* OverviewWindow() const;
  // "A+B = C": the equation whose rows the tables show, the sides as solved (long sides
  // cut); empty before the first solve.
  QString SolvedEquation() const;

  // The controls, in tab order (M is not a tab stop).
  QLineEdit* e1;
  QPlainTextEdit* M;
  QPushButton* Button1;
  QLineEdit* e2;
  RowView* LV;
  RowView* LW;
  RowView* RET;
  // The node store that the compiles use; it belongs to the running solve while one runs.
  TreeStore defTV;

 public slots:
  // Runs once the window is built: sets the application's title.
  void FormCreate();
  // One solve of e1 = e2; returns when it has ended, keeping the window responsive.
  void Button1Click();
  // Asks the running solve or save to stop.
  void CancelWork();
  // Opens (or raises) the one "Answer overview" window, which computes the overview of the
  // shown answer beside the window's work and follows every later solve while it is open;
  // the Answer list's context menu and Ctrl+I.
  void ShowAnswerOverview();
  // Opens the one "Solve for" window (or brings it up) with the fields' equation; the fields'
  // and the Answer list's context menus.
  SolveForWindow* ShowSolveFor();
  // Opens (or brings up) the guide.
  void ShowHelp();
  // The decimal separator of the system locale ("." when it gives none that is one printable
  // ASCII byte), read at the start and again when the locale changes; every solve, reading
  // and condition that the window and its windows compile from then on uses it.
  char DecimalSeparator() const { return decimal_separator_; }
  // Uses another separator until the locale changes (tests set one).
  void SetDecimalSeparator(char decimal_separator);

 signals:
  // The worker of a solve or save has started.
  void WorkStarted();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Up and Down in a field walk through the history; Alt+Down lists it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The pieces of construction, in the order the constructor runs them.
  void ApplyFormSettings();
  void CreateEditsLegendAndButton();
  QLineEdit* NewExpressionField(const QString& name, const QString& text);
  // The field's reading with its hidden warning icon, its shortcut and its context menu, all
  // showing how the side is read.
  void AddReading(QLineEdit* field);
  void CreateViews();
  RowView* NewRowView(const QString& name, RowView::Mode mode, QAbstractItemModel* model);
  void SetTabOrder();
  // Names and describes each control for assistive technology (screen readers).
  void SetAccessibleTexts();
  void ConnectEvents();
  // The window's questions: the hook of the runner when it is set, else the window's own
  // dialog (DialogHooks tells what each asks).
  bool OfferSaveInstead(BigCount rows);
  QString AskCsvFile();
  bool ConfirmLargeSave(BigCount rows, BigCount bytes);
  void OpenReadingDialog(QLineEdit* field, const QString& text,
                         std::shared_ptr<const SideExplanation> explanation);
  void CenterOnScreen();

  void ReadDecimalSeparator();
  TableText TextOf(RowView* view) const;
  void UpdateAnswerToolTip();
  // Finds the first row where the sides of `result` differ, beside the window, for the Answer
  // list's tooltip.
  void FindDifferingRow(std::shared_ptr<const SolveResult> result);
  // Puts the solved equation first in the history, and into the settings file when kept.
  void Remember(const Equation& equation);
  void SaveHistory();
  // Marks the tables and the Answer list when they belong to another equation than the
  // fields show (after a failed or cancelled solve, or after an edit).
  void UpdateStaleNote();

  // One side: the text last solved and the reading that follows the field.
  struct SideReading {
    FieldReading* live = nullptr;
    QAction* shortcut = nullptr;
    QPointer<QDialog> dialog;  // the open default dialog
    std::string text;          // as last solved
    // The field's text whose reading is shown once it has come (ShowExplanation).
    bool show_when_read = false;
    QString asked;
  };
  // A reading of the field has arrived: shows it when it was asked for, and in the open
  // reading window.
  void ReadingArrived(QLineEdit* field);
  // Shows the reading at hand (of the field's text), or reports its compile failure.
  void ShowReadingAtHand(QLineEdit* field);
  SideReading& ReadingOf(QLineEdit* field);
  const SideReading& ReadingOf(QLineEdit* field) const;

  TruthTableModel* left_model_;
  TruthTableModel* right_model_;
  AnswerListModel* answer_model_;
  SolveFunction solve_;
  QAction* overview_action_;
  QAction* solve_for_action_;
  QAction* help_action_;
  EquationHistory history_;
  QString settings_file_;
  bool keep_history_ = false;
  QPointer<SolveForWindow> solve_for_window_;
  BackgroundWork* work_;
  BackgroundWork::Lane witness_lane_;
  QString differing_line_;  // "They differ at: A=1  B=0  C=0" of the Answer list's result
  SideReading left_reading_;
  SideReading right_reading_;
  QPointer<AnswerOverviewDialog> overview_window_;
  char decimal_separator_ = '.';
};

// The main window of the running program, set by start-up; nullptr outside it.
extern Tfrm_boolean_equ* frm_boolean_equ;

}  // namespace boolequ
