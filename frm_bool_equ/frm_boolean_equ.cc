/*
 * Drives the main window of the equation solver, where two expression fields feed two truth tables
 * and a list of agreeing assignments. Button1Click copies the fields' texts, runs the solve
 * through the BackgroundWork object and hands one shared result to all three models, after which
 * the tooltips, the history and an open overview follow. Each field has a SideReading that holds
 * its live reading and the text last solved; comparing that text with the field tells whether the
 * rows in view are out of date. The constructor builds the widgets first, because the tab order,
 * the accessible texts, the signal connections and the decimal separator all reach into them.
 * Hooks held by the BackgroundWork object can answer in place of the message boxes, the file
 * dialog and the reading dialog.
 */
#include "frm_bool_equ/frm_boolean_equ.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/field_reading.h"
#include "frm_bool_equ/from_table_dialog.h"
#include "frm_bool_equ/guide_window.h"
#include "frm_bool_equ/keyboard_context_menu.h"
#include "frm_bool_equ/qt_text.h"
#include "frm_bool_equ/reading_dialog.h"
#include "frm_bool_equ/row_view.h"
#include "frm_bool_equ/solve_for_window.h"
#include "frm_bool_equ/solve_models.h"
#include "frm_bool_equ/window_texts.h"
#include "m_tree/engine_error.h"
#include "notation/program_syntax.h"
#include "texts/sat_verdict_text.h"
#include "use_cases/boolequ.h"

namespace boolequ {

namespace {

// The controls are placed by hand to fit this size. The lowest view ends at 488 + 177 = 665, which
// leaves 8 pixels below it, and the legend ends at 296 + 113 = 409, which leaves 7 to its right.
// Change these together with the Place calls.
constexpr int kClientWidth = 416;
constexpr int kClientHeight = 673;
constexpr int kAnswerItemHeight = 13;
// A QLineEdit holds at most 32767 characters unless told otherwise.
constexpr int kMaxExpressionLength = 1 << 30;
// The Answer list's accessible description; after a solve the verdict follows it, as the
// tooltip shows it to the eye.
constexpr char kAnswerDescription[] =
    "Every assignment of the variables under which both sides agree.";

// A side longer than this many characters is cut in the texts that name the equation.
constexpr qsizetype kMaxNamedSide = 60;
// The widest entry of the history's list, in pixels; longer equations are cut in the middle.
constexpr int kHistoryEntryWidth = 420;

// Shows how the focused field's side is read, as a click on its warning icon does.
const QKeySequence kReadingShortcut(Qt::CTRL | Qt::Key_R);

// "How this side is read", for the dialog, the field's icon and its context menu.
QString Title() {
  return FromBytes(ExplainTitle());
}

void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
}

}  // namespace

// The constructor does not set this pointer, so it stays null until the code that creates the
// window assigns it.
Tfrm_boolean_equ* frm_boolean_equ = nullptr;

// The runner work_ has to exist before the body runs, since the fields' readings and the answer
// model are given it. ReadDecimalSeparator passes the separator on to both live readings, so it
// must come after CreateEditsLegendAndButton, which makes them.
Tfrm_boolean_equ::Tfrm_boolean_equ(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      solve_(&SolveEquation),
      work_(new BackgroundWork(this)),
      witness_lane_(work_->NewLane()) {
  connect(work_, &BackgroundWork::Started, this, &Tfrm_boolean_equ::WorkStarted);
  ApplyFormSettings();
  CreateEditsLegendAndButton();
  CreateViews();
  SetTabOrder();
  SetAccessibleTexts();
  ConnectEvents();
  CenterOnScreen();
  ReadDecimalSeparator();
  InstallShiftF10ContextMenu();
  FormCreate();
}

void Tfrm_boolean_equ::ApplyFormSettings() {
  setWindowTitle(QStringLiteral("K.V.R. Boolean equation"));
  QFont form_font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  form_font.setPointSize(8);
  setFont(form_font);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  // The size is fixed because no layout manages the children; a resized window would leave them
  // where Place put them. CenterOnScreen later relies on this size.
  setFixedSize(kClientWidth, kClientHeight);
}

void Tfrm_boolean_equ::CreateEditsLegendAndButton() {
  e1 = NewExpressionField(QStringLiteral("e1"), QStringLiteral("a+b*c"));
  // ReadingOf tells the sides apart by comparing with e1, so e1 must be assigned before this call;
  // otherwise the left field would be given the right side's reading.
  AddReading(e1);
  Place(e1, 8, 8, 281, 21);

  M = new QPlainTextEdit(this);
  M->setObjectName(QStringLiteral("M"));
  QFont legend_font(QStringLiteral("DejaVu Sans Mono"), 10);
  legend_font.setStyleHint(QFont::Monospace);
  legend_font.setFixedPitch(true);
  M->setFont(legend_font);
  // The legend has one line per row of kBoolOperators, so a new operator there also needs room in
  // the box, which shows no scroll bars.
  QStringList legend;
  for (const BoolOperatorRow& row : kBoolOperators) {
    legend.append(FromBytes(row.legend));
  }
  M->setPlainText(legend.join(QLatin1Char('\n')));
  M->setReadOnly(true);
  M->setFocusPolicy(Qt::ClickFocus);  // never reached by Tab
  M->setTabChangesFocus(true);
  M->setLineWrapMode(QPlainTextEdit::NoWrap);
  M->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  M->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt's default margin of 4 pixels would take more of the 113 by 65 box from the legend's lines.
  M->document()->setDocumentMargin(1);
  Place(M, 296, 8, 113, 65);

  Button1 = new QPushButton(QStringLiteral("Solve"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Place(Button1, 8, 56, 75, 25);

  e2 = NewExpressionField(QStringLiteral("e2"), QStringLiteral("b+a*c"));
  AddReading(e2);
  Place(e2, 8, 32, 281, 21);
}

QLineEdit* Tfrm_boolean_equ::NewExpressionField(const QString& name, const QString& text) {
  auto* field = new QLineEdit(text, this);
  field->setObjectName(name);
  field->setMaxLength(kMaxExpressionLength);
  return field;
}

// Gives the field its live reading and three ways to ask for the explanation: the icon, the
// shortcut and the context menu. All of them end in ShowExplanation with the same field.
void Tfrm_boolean_equ::AddReading(QLineEdit* field) {
  SideReading& reading = ReadingOf(field);
  reading.live = new FieldReading(field, work_);
  connect(reading.live->Action(), &QAction::triggered, this,
          [this, field] { ShowExplanation(field); });
  connect(reading.live, &FieldReading::Read, this, [this, field] { ReadingArrived(field); });
  // The icon is no tab stop: the field's own shortcut does what a click does.
  auto* shortcut = new QAction(Title(), field);
  // Both fields carry an action with this same key. The widget context below makes it fire for the
  // field that has the focus, where a wider context would make the two ambiguous.
  shortcut->setShortcut(kReadingShortcut);
  shortcut->setShortcutContext(Qt::WidgetShortcut);
  // QLineEdit has its own addAction overloads that place an icon inside the field and hide the one
  // of QWidget. The cast reaches the base version, which just registers the shortcut.
  static_cast<QWidget*>(field)->addAction(shortcut);
  reading.shortcut = shortcut;
  connect(shortcut, &QAction::triggered, this, [this, field] { ShowExplanation(field); });
  field->setContextMenuPolicy(Qt::CustomContextMenu);
  // exec blocks until the menu closes, so the unique_ptr can own it for the length of the handler.
  // The history submenu is the menu's child and goes with it.
  connect(field, &QWidget::customContextMenuRequested, this, [this, field](const QPoint& at) {
    const std::unique_ptr<QMenu> menu(NewFieldMenu(field));
    menu->exec(field->mapToGlobal(at));
  });
}

void Tfrm_boolean_equ::CreateViews() {
  left_model_ = new TruthTableModel(Side::kLeft, this);
  right_model_ = new TruthTableModel(Side::kRight, this);
  answer_model_ = new AnswerListModel(this);
  answer_model_->SetBackground(work_);

  LV = NewRowView(QStringLiteral("LV"), RowView::Mode::kTable, left_model_);
  // Each view starts one pixel before the one above it ends, so their borders overlap: LV spans 88
  // to 289 and LW starts at 288, LW ends at 489 and RET starts at 488.
  Place(LV, 8, 88, 401, 201);
  LW = NewRowView(QStringLiteral("LW"), RowView::Mode::kTable, right_model_);
  Place(LW, 7, 288, 401, 201);
  RET = NewRowView(QStringLiteral("RET"), RowView::Mode::kList, answer_model_);
  RET->SetRowHeight(kAnswerItemHeight);
  Place(RET, 8, 488, 401, 177);
}

RowView* Tfrm_boolean_equ::NewRowView(const QString& name, RowView::Mode mode,
                                      QAbstractItemModel* model) {
  auto* view = new RowView(mode, this);
  view->setObjectName(name);
  view->SetModel(model);
  return view;
}

void Tfrm_boolean_equ::SetTabOrder() {
  // Each call puts its second widget right after its first, so the calls must stay in chain order.
  // Tab goes from the left field to the button before it reaches the right field, although the
  // button lies below both.
  setTabOrder(e1, Button1);
  setTabOrder(Button1, e2);
  setTabOrder(e2, LV);
  setTabOrder(LV, LW);
  setTabOrder(LW, RET);
}

void Tfrm_boolean_equ::SetAccessibleTexts() {
  struct ControlText {
    QWidget* control;
    const char* name;
    QString description;
    WindowControl tooltip;
  };
  const ControlText texts[] = {
      {e1, "Left-hand side",
       "The left-hand expression of the equation. Enter solves; Ctrl+R shows how it is read.",
       WindowControl::kLeftField},
      {M, "Operators", OperatorsSentence(), WindowControl::kLegend},
      {Button1, "Solve",
       "Builds both truth tables and lists the assignments under which the sides agree.",
       WindowControl::kSolve},
      {e2, "Right-hand side",
       "The right-hand expression of the equation. Enter solves; Ctrl+R shows how it is read.",
       WindowControl::kRightField},
      {LV, "Truth table of the left-hand side",
       "One row per assignment of the variables, with the value of the left-hand side under "
       "Result.",
       WindowControl::kLeftTable},
      {LW, "Truth table of the right-hand side",
       "One row per assignment of the variables, with the value of the right-hand side under "
       "Result.",
       WindowControl::kRightTable},
      {RET, "Answer", kAnswerDescription, WindowControl::kAnswer},
  };
  // For RET these are the texts without a result. UpdateAnswerToolTip replaces its description and
  // tooltip later, so a change to them belongs there too.
  for (const ControlText& text : texts) {
    text.control->setAccessibleName(FromBytes(text.name));
    text.control->setAccessibleDescription(text.description);
    text.control->setToolTip(ToolTipOf(text.tooltip));
  }
}

void Tfrm_boolean_equ::ConnectEvents() {
  connect(Button1, &QPushButton::clicked, this, &Tfrm_boolean_equ::Button1Click);
  connect(e1, &QLineEdit::returnPressed, this, &Tfrm_boolean_equ::Button1Click);
  connect(e2, &QLineEdit::returnPressed, this, &Tfrm_boolean_equ::Button1Click);
  for (RowView* view : {LV, LW, RET}) {
    connect(view, &RowView::CopyRequested, this, [this, view] { CopySelection(view); });
    connect(view, &RowView::SaveCsvRequested, this, [this, view] { SaveCsv(view); });
  }
  // A solve does not refresh the answer's tooltip or enable the overview action by itself; both
  // happen here when the answer model is reset.
  connect(answer_model_, &QAbstractItemModel::modelReset, this,
          &Tfrm_boolean_equ::UpdateAnswerToolTip);
  // textChanged also fires for setText, so walking through the history updates the note on
  // outdated rows just as typing does.
  connect(e1, &QLineEdit::textChanged, this, &Tfrm_boolean_equ::UpdateStaleNote);
  connect(e2, &QLineEdit::textChanged, this, &Tfrm_boolean_equ::UpdateStaleNote);
  // The action is added to the window for its shortcut and to the answer list for its menu. It
  // starts disabled because there is no result to describe before the first solve.
  overview_action_ = new QAction(QStringLiteral("Answer overview..."), this);
  overview_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  overview_action_->setEnabled(false);
  addAction(overview_action_);
  RET->AddContextAction(overview_action_);
  connect(overview_action_, &QAction::triggered, this, &Tfrm_boolean_equ::ShowAnswerOverview);
  solve_for_action_ = new QAction(QStringLiteral("Solve for..."), this);
  RET->AddContextAction(solve_for_action_);
  connect(solve_for_action_, &QAction::triggered, this, &Tfrm_boolean_equ::ShowSolveFor);
  // F1 opens the guide from every window of the program that is not blocked by a modal one.
  help_action_ = new QAction(QStringLiteral("Help"), this);
  help_action_->setShortcut(QKeySequence::HelpContents);
  help_action_->setShortcutContext(Qt::ApplicationShortcut);
  addAction(help_action_);
  for (RowView* view : {LV, LW, RET}) view->AddContextAction(help_action_);
  connect(help_action_, &QAction::triggered, this, &Tfrm_boolean_equ::ShowHelp);
  // textEdited stays silent when setText changes a field. ShowEquation can therefore fill the
  // fields during a walk through the history without ending that walk. The event filter is what
  // catches the arrow keys.
  for (QLineEdit* field : {e1, e2}) {
    field->installEventFilter(this);
    // The user's own edit ends a walk through the history.
    connect(field, &QLineEdit::textEdited, this, [this] { history_.EndWalk(); });
  }
}

bool Tfrm_boolean_equ::OfferSaveInstead(BigCount rows) {
  // A hook, when set, gives the answer and no message box appears. AskCsvFile, ConfirmLargeSave
  // and OpenReadingDialog work the same way.
  if (const auto& hook = work_->Hooks().offer_save_instead) return hook(rows);
  const QString text = QStringLiteral(
                           "The selection holds %1 rows, more than the clipboard can hold (%2).\n"
                           "Save them as CSV instead?")
                           .arg(CountText(rows), CountText(kMaxCopyRows));
  return QMessageBox::question(this, QGuiApplication::applicationDisplayName(), text,
                               QMessageBox::Save | QMessageBox::Cancel,
                               QMessageBox::Save) == QMessageBox::Save;
}

QString Tfrm_boolean_equ::AskCsvFile() {
  if (const auto& hook = work_->Hooks().ask_csv_file) return hook();
  return QFileDialog::getSaveFileName(this, QStringLiteral("Save as CSV"), QString(),
                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
}

bool Tfrm_boolean_equ::ConfirmLargeSave(BigCount rows, BigCount bytes) {
  if (const auto& hook = work_->Hooks().confirm_large_save) return hook(rows, bytes);
  const QString text = QStringLiteral("The CSV file of %1 rows will take %2 (%3 bytes).\nSave it?")
                           .arg(CountText(rows), SizeText(bytes), CountText(bytes));
  return QMessageBox::question(this, QGuiApplication::applicationDisplayName(), text,
                               QMessageBox::Save | QMessageBox::Cancel,
                               LargeSaveDefaultButton(bytes)) == QMessageBox::Save;
}

void Tfrm_boolean_equ::OpenReadingDialog(QLineEdit* field, const QString& text,
                                         std::shared_ptr<const SideExplanation> explanation) {
  if (const auto& hook = work_->Hooks().show_explanation) {
    hook(field, text, std::move(explanation));
    return;
  }
  SideReading& reading = ReadingOf(field);
  // Each field has at most one dialog. The earlier one deletes itself on closing through
  // WA_DeleteOnClose, so nothing here has to free it.
  if (reading.dialog) reading.dialog->close();
  auto* dialog = new ReadingDialog(field, text, *explanation, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  reading.dialog = dialog;
  dialog->show();
}

void Tfrm_boolean_equ::CenterOnScreen() {
  // The available geometry leaves out task bars and docks. On an area 1920 pixels wide the
  // window's left edge lands at (1920 - 416) / 2 = 752. Without a primary screen the window keeps
  // its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
  }
}

Tfrm_boolean_equ::~Tfrm_boolean_equ() {
  // The overview window uses the runner, which as the window's first child goes first.
  delete overview_window_.data();
}

void Tfrm_boolean_equ::SetSolveFunction(SolveFunction solve) {
  // Takes effect with the next solve, since Button1Click puts solve_ into each request it builds.
  solve_ = std::move(solve);
}

void Tfrm_boolean_equ::FormCreate() {
  // The window's caption ends with this title, so the desktop does not append it again.
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Boolean equation"));
}

// Solves the equation in the fields and spreads the result over the window. A call while other
// work runs is ignored. When the solve fails or is cancelled, the models keep their earlier result
// and the texts that name it stay as they were.
void Tfrm_boolean_equ::Button1Click() {
  if (Busy()) return;
  // The texts are taken once, before the run. The fields may change while it goes on, and the
  // readings, the history and the stale note must all refer to the text that was really solved.
  const QString left_text = e1->text();
  const QString right_text = e2->text();
  const std::string left = Bytes(left_text);
  const std::string right = Bytes(right_text);
  std::shared_ptr<const SolveResult> result;
  std::shared_ptr<const SideExplanation> left_explained;
  std::shared_ptr<const SideExplanation> right_explained;
  const bool overview_shown = overview_window_ && overview_window_->isVisible();
  // The solve reads both sides itself.
  left_reading_.live->Hold();
  // Both live readings stay on hold until settle releases them with Take or Follow. That is why
  // settle runs before the error and cancel checks below: an early return ahead of it would leave
  // the readings held.
  right_reading_.live->Hold();
  EquationsRequest request;
  // The separator of this solve: a change of the locale while it runs applies to the next.
  request.decimal_separator = decimal_separator_;
  request.left = left;
  request.right = right;
  // An open overview follows the solve and reads its diagram.
  if (overview_shown) request.need = SolveNeed::kOverview;
  // The solve's own compiles explain the sides: each side is compiled once.
  request.read_sides = [&](std::shared_ptr<const SideExplanation> left_read,
                           std::shared_ptr<const SideExplanation> right_read) {
    left_explained = std::move(left_read);
    right_explained = std::move(right_read);
  };
  request.reading_lines = kMaxExplanationLines;
  request.store = &defTV;
  request.solve_equation = solve_;
  // The lambdas capture local variables by reference, which works because Run returns after the
  // work has ended, with an empty string on success.
  const QString error = work_->Run(QStringLiteral("Solving..."), [&](const WorkControl& work) {
    result = SolveEquations(request, work).result;
  });
  // A side that the solve read shows its reading, even when the other side failed; a side
  // that it did not read is read as it is typed.
  const auto settle = [](SideReading& reading, const QString& text,
                         std::shared_ptr<const SideExplanation> explained) {
    if (explained) {
      reading.live->Take(text, std::move(explained));
    } else {
      reading.live->Follow();
    }
  };
  settle(left_reading_, left_text, std::move(left_explained));
  settle(right_reading_, right_text, std::move(right_explained));
  // The tables still show the earlier result here, so the note is brought up to date before the
  // error is reported.
  if (!error.isEmpty()) {
    UpdateStaleNote();
    work_->ReportError(error);
    return;
  }
  // A cancelled solve is dropped even if it delivered a result, so the three views never show a
  // mix of two solves.
  if (!result || work_->Cancelled()) {
    UpdateStaleNote();
    return;
  }
  // Must come before SetResult: the reset of the answer model rebuilds the tooltip, which would
  // otherwise show the previous equation's differing row under the new verdict.
  differing_line_.clear();
  left_model_->SetResult(result);
  right_model_->SetResult(result);
  answer_model_->SetResult(result);
  // Has to follow SetResult on the answer model, because the search's outcome is accepted only if
  // that model still holds this same result.
  FindDifferingRow(result);
  // The solved texts change just here, after success, so they keep naming the rows in view.
  // UpdateStaleNote and SolvedEquation below read them and must come later.
  left_reading_.text = left;
  right_reading_.text = right;
  UpdateStaleNote();
  Remember({left_text, right_text});
  // Asked again because the overview may have been closed or opened during the run, which makes
  // overview_shown outdated.
  if (overview_window_ && overview_window_->isVisible()) {
    overview_window_->Follow(result, SolvedEquation());
  }
}

// Any field other than e1 counts as the right side, so pass nothing but e1 or e2.
Tfrm_boolean_equ::SideReading& Tfrm_boolean_equ::ReadingOf(QLineEdit* field) {
  return field == e1 ? left_reading_ : right_reading_;
}

const Tfrm_boolean_equ::SideReading& Tfrm_boolean_equ::ReadingOf(QLineEdit* field) const {
  return field == e1 ? left_reading_ : right_reading_;
}

QAction* Tfrm_boolean_equ::ReadingAction(QLineEdit* field) const {
  return ReadingOf(field).live->Action();
}

FieldReading* Tfrm_boolean_equ::LiveReading(QLineEdit* field) const {
  return ReadingOf(field).live;
}

QAction* Tfrm_boolean_equ::ReadingShortcut(QLineEdit* field) const {
  return ReadingOf(field).shortcut;
}

// Shows the explanation at once if the reading matches the field's text. Otherwise it notes the
// wish and the text it was made for, and ReadingArrived finishes the job when the reading comes
// in.
void Tfrm_boolean_equ::ShowExplanation(QLineEdit* field) {
  SideReading& reading = ReadingOf(field);
  if (reading.live->Current()) {
    reading.show_when_read = false;
    ShowReadingAtHand(field);
    return;
  }
  reading.show_when_read = true;
  reading.asked = field->text();
  reading.live->ReadNow();
}

// A failure takes precedence over an explanation; with neither at hand, nothing is shown.
void Tfrm_boolean_equ::ShowReadingAtHand(QLineEdit* field) {
  const FieldReading& live = *ReadingOf(field).live;
  if (!live.Failure().isEmpty()) {
    work_->ReportError(live.Failure());
  } else if (live.Explanation()) {
    OpenReadingDialog(field, live.Text(), live.Explanation());
  }
}

void Tfrm_boolean_equ::ReadingArrived(QLineEdit* field) {
  SideReading& reading = ReadingOf(field);
  const FieldReading& live = *reading.live;
  // An outdated reading is passed over and leaves show_when_read set, so the wish waits for the
  // reading that matches the field.
  if (!live.Current()) return;
  // The wish is used up whether or not the dialog opens. If it was made at "a+b" and the field
  // reads "a+b*c" by the time a current reading arrives, the texts differ and no dialog pops up
  // over the user's typing.
  if (reading.show_when_read) {
    reading.show_when_read = false;
    if (live.Text() == reading.asked) ShowReadingAtHand(field);
    return;
  }
  // With no wish pending, a dialog that is already open follows the field. A failed reading has no
  // explanation, so the dialog keeps its last content.
  auto* dialog = qobject_cast<ReadingDialog*>(reading.dialog.data());
  if (dialog != nullptr && live.Explanation()) dialog->Follow(live.Text(), *live.Explanation());
}

// The caller owns the returned menu. The help and solve-for actions belong to the window and are
// merely shown in it, so they outlive every menu.
QMenu* Tfrm_boolean_equ::NewFieldMenu(QLineEdit* field) {
  QMenu* menu = field->createStandardContextMenu();
  menu->addSeparator();
  menu->addAction(help_action_);
  QMenu* history = NewHistoryMenu(menu);
  history->setTitle(QStringLiteral("History"));
  menu->addMenu(history);
  menu->addSeparator();
  QAction* from_table = menu->addAction(QStringLiteral("From a truth table..."));
  connect(from_table, &QAction::triggered, this,
          [this] { ShowFromTableDialog(this, e1, e2, *work_); });
  QAction* explain = menu->addAction(Title());
  explain->setShortcut(kReadingShortcut);
  connect(explain, &QAction::triggered, this, [this, field] { ShowExplanation(field); });
  // Inserted before the explain entry, so it appears between the truth table entry and that one.
  menu->insertAction(explain, solve_for_action_);
  return menu;
}

void Tfrm_boolean_equ::Remember(const Equation& equation) {
  history_.Add(equation);
  if (keep_history_) SaveHistory();
}

void Tfrm_boolean_equ::SaveHistory() {
  // The destructor of QSettings writes pending changes to the file, so the entries are stored by
  // the time this method returns.
  QSettings settings(settings_file_, QSettings::IniFormat);
  history_.Save(settings);
}

// Until a path is set here, SetKeepHistory does nothing and the menu's entry for keeping the
// history is disabled. The choice to keep it is read from the same file as the entries.
void Tfrm_boolean_equ::UseSettingsFile(const QString& path) {
  settings_file_ = path;
  QSettings settings(settings_file_, QSettings::IniFormat);
  keep_history_ = EquationHistory::KeptIn(settings);
  history_.Load(settings);
}

void Tfrm_boolean_equ::SetKeepHistory(bool keep) {
  if (settings_file_.isEmpty() || keep == keep_history_) return;
  keep_history_ = keep;
  if (keep) {
    SaveHistory();
    return;
  }
  {
    // The inner scope destroys the settings object before the file is removed, so that it cannot
    // write to the file afterwards. sync applies the removal first; if other keys remain, the file
    // is left in place.
    QSettings settings(settings_file_, QSettings::IniFormat);
    EquationHistory::Forget(settings);
    settings.sync();
    if (!settings.allKeys().isEmpty()) return;
  }
  // Nothing else is kept there: the program leaves no file behind.
  QFile::remove(settings_file_);
}

QMenu* Tfrm_boolean_equ::NewHistoryMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const QFontMetrics metrics = menu->fontMetrics();
  for (const Equation& equation : history_.Entries()) {
    QString text = equation.left + QStringLiteral(" = ") + equation.right;
    // A menu reads a tab as the start of the shortcut's column and "&" as the mark of its key.
    text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The text is shortened before "&" is doubled. This way the width is measured on what the user
    // sees, and the cut cannot split a "&&" pair. "a&b" is passed on as "a&&b" and appears as
    // "a&b".
    QString shown = metrics.elidedText(text, Qt::ElideMiddle, kHistoryEntryWidth);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The handler captures the equation by value, so choosing a shortened entry restores both
    // sides in full, with their tabs and line breaks as stored.
    QAction* entry = menu->addAction(shown);
    connect(entry, &QAction::triggered, this, [this, equation] {
      ShowEquation(equation);
      history_.EndWalk();
    });
  }
  if (history_.Entries().empty()) {
    menu->addAction(QStringLiteral("No equations solved yet"))->setEnabled(false);
  }
  menu->addSeparator();
  QAction* keep = menu->addAction(QStringLiteral("Keep the history after the program closes"));
  keep->setCheckable(true);
  keep->setChecked(keep_history_);
  keep->setEnabled(!settings_file_.isEmpty());
  // Connected after setChecked, so that showing the present choice does not itself call
  // SetKeepHistory.
  connect(keep, &QAction::toggled, this, &Tfrm_boolean_equ::SetKeepHistory);
  QAction* clear = menu->addAction(QStringLiteral("Clear the history"));
  clear->setEnabled(!history_.Entries().empty());
  // The emptied history is saved at once when it is kept; otherwise the file would still hold the
  // old entries.
  connect(clear, &QAction::triggered, this, [this] {
    history_.Clear();
    if (keep_history_) SaveHistory();
  });
  return menu;
}

// Each setText that changes a field triggers UpdateStaleNote, the first time with a new left side
// beside the old right one. The second call sees the whole equation and settles the note.
void Tfrm_boolean_equ::ShowEquation(const Equation& equation) {
  e1->setText(equation.left);
  e2->setText(equation.right);
}

bool Tfrm_boolean_equ::eventFilter(QObject* watched, QEvent* event) {
  if ((watched != e1 && watched != e2) || event->type() != QEvent::KeyPress) {
    return QWidget::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  // Qt marks arrow keys from the numeric keypad with an extra modifier. Masking it out makes them
  // work like the ordinary ones.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier) {
    auto* field = static_cast<QLineEdit*>(watched);
    const std::unique_ptr<QMenu> menu(NewHistoryMenu(field));
    menu->exec(field->mapToGlobal(QPoint(0, field->height())));
    return true;
  }
  // Arrows with Shift, Ctrl or another modifier go on to the field, as do all other keys.
  if ((key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) || modifiers != Qt::NoModifier) {
    return QWidget::eventFilter(watched, event);
  }
  const Equation shown{e1->text(), e2->text()};
  const std::optional<Equation> next =
      key->key() == Qt::Key_Up ? history_.Older(shown) : history_.Newer(shown);
  // At either end of the history there is no next equation and the fields stay as they are, but
  // the key still counts as handled.
  if (next) ShowEquation(*next);
  return true;
}

void Tfrm_boolean_equ::ShowHelp() {
  ShowGuide(this);
}

void Tfrm_boolean_equ::CancelWork() {
  work_->Cancel();
}

TableText Tfrm_boolean_equ::TextOf(RowView* view) const {
  if (view == LV) return left_model_->Text();
  if (view == LW) return right_model_->Text();
  return answer_model_->Text();
}

void Tfrm_boolean_equ::CopySelection(RowView* view) {
  const RowSelection& rows = view->Selection();
  if (Busy() || rows.Empty()) return;
  // The limit is checked before any text is built. If the user accepts the offer, the same rows go
  // to SaveCsv.
  if (rows.Count() > kMaxCopyRows) {
    if (OfferSaveInstead(rows.Count())) SaveCsv(view, rows);
    return;
  }
  // Up to a million lines are written on the worker thread; only the clipboard is the
  // window's.
  const TableText text = TextOf(view);
  // The worker gets its own copy, so a selection changed in the window during the run cannot alter
  // the rows being written or the count in the note.
  const RowSelection chosen = rows;
  QString copied;
  const QString error = work_->Run(QStringLiteral("Copying..."), [&](const WorkControl&) {
    copied = FromBytes(TabSeparatedText(text, chosen));
  });
  if (!error.isEmpty()) {
    work_->ReportError(error);
    return;
  }
  // After a cancel the clipboard keeps what it held before.
  if (work_->Cancelled()) return;
  QGuiApplication::clipboard()->setText(copied);
  view->ShowBriefNote(CopiedNote(chosen.Count(), text.List() != ShownList::kAnswerList));
}

void Tfrm_boolean_equ::SaveCsv(RowView* view, const RowSelection& rows) {
  const TableText text = TextOf(view);
  // The check for zero rows also protects the RowCount() - 1 below, which would have no valid last
  // row to name.
  if (Busy() || text.RowCount() == 0) return;
  RowSelection chosen = rows;
  if (chosen.Empty()) {
    // An empty selection stands for all rows: a table of 8 rows gives the range 0 to 7. Row
    // numbers are 64-bit here while the count is a BigCount, so the last row is capped at 2^64 - 1
    // before the cast.
    chosen.Add(0, static_cast<std::uint64_t>(std::min<BigCount>(text.RowCount() - 1, ~0ull)));
  }
  // The size is computed before anything is written, because both the question to the user and
  // Save need it.
  const BigCount bytes = CsvByteCount(text, chosen);
  // Passing either limit is enough to ask: few but very long rows can exceed the byte limit alone.
  // Refusing ends the save before the file dialog opens.
  if ((chosen.Count() > kMaxUnaskedCsvRows || bytes > kMaxUnaskedSaveBytes) &&
      !ConfirmLargeSave(chosen.Count(), bytes)) {
    return;
  }
  const QString name = AskCsvFile();
  if (name.isEmpty()) return;
  const std::filesystem::path path = WithDefaultExtension(FilePath(name), "csv");
  const bool saved = work_->Save(
      path, bytes,
      [&](const std::function<bool(std::string_view)>& sink) {
        return WriteCsv(text, chosen, sink);
      },
      /*confirmed=*/true);
  if (saved) {
    view->ShowBriefNote(SavedNote(chosen.Count(), FileNameText(path.filename())));
  }
}

// Runs on each reset of the answer model, when the differing row is found and when the stale note
// changes. It rebuilds the whole tooltip from the current state each time, so the calls may come
// in any order and nothing is appended twice.
void Tfrm_boolean_equ::UpdateAnswerToolTip() {
  const auto& result = answer_model_->Result();
  overview_action_->setEnabled(result != nullptr);
  const QString description = FromBytes(kAnswerDescription);
  const QString tip = ToolTipOf(WindowControl::kAnswer);
  if (!result) {
    RET->setToolTip(tip);
    RET->setAccessibleDescription(description);
    return;
  }
  const QString verdict = FromBytes(VerdictText(result->AgreeingCount(), result->RowCount()));
  // Screen readers hear the note on another equation's rows from the view itself.
  RET->setToolTip(tip + QStringLiteral("\n\n") + verdict +
                  (differing_line_.isEmpty() ? QString() : QLatin1Char('\n') + differing_line_) +
                  (RET->StaleNote().isEmpty() ? QString() : QLatin1Char('\n') + RET->StaleNote()));
  RET->setAccessibleDescription(description + QLatin1Char(' ') + verdict);
}

void Tfrm_boolean_equ::FindDifferingRow(std::shared_ptr<const SolveResult> result) {
  // Both lambdas share this string: the worker fills it and the follow-up reads it. Shared
  // ownership keeps it alive after this method has returned.
  auto line = std::make_shared<std::string>();
  QPointer<Tfrm_boolean_equ> self(this);
  work_->RunBeside(
      [result, line](const WorkControl&) {
        const Decided decided = WitnessesOf(*result);
        // If no row differs, the line stays empty and the follow-up leaves the tooltip alone.
        if (decided.verdict.differing_row) {
          *line = WitnessLine(true, decided.names, *decided.verdict.differing_row);
        }
      },
      // A result that cannot list its rows keeps the tooltip without the line.
      [self, result, line](const QString& error) {
        // The window may be gone or may show a newer result by the time the search ends; either
        // way the line is dropped, as it would describe the wrong equation.
        if (!self || self->answer_model_->Result() != result || !error.isEmpty()) return;
        if (line->empty()) return;
        self->differing_line_ = WrappedToolTip(FromBytes(*line).trimmed());
        self->UpdateAnswerToolTip();
      },
      witness_lane_);
}

// Names the equation behind the rows in view, not the one in the fields, and is empty before the
// first solve.
QString Tfrm_boolean_equ::SolvedEquation() const {
  if (!answer_model_->Result()) return {};
  const auto side = [](const std::string& text) {
    // Only the start of a side is decoded: a field may hold a billion characters.
    const std::size_t start = std::min(text.size(), static_cast<std::size_t>(4 * kMaxNamedSide));
    const QString shown = FromBytes(std::string_view(text).substr(0, start));
    // A side of 60 characters is shown whole, while one of 61 becomes its first 59 and an
    // ellipsis, 60 in all. The second condition catches a side whose decoded start is short but
    // which goes on beyond it.
    if (shown.size() <= kMaxNamedSide && start == text.size()) return shown;
    return shown.left(kMaxNamedSide - 1) + QChar(0x2026);
  };
  return side(left_reading_.text) + QStringLiteral(" = ") + side(right_reading_.text);
}

void Tfrm_boolean_equ::UpdateStaleNote() {
  // The comparison is with the solved texts, so typing the old equation back makes the note
  // disappear without a new solve.
  const bool stale =
      answer_model_->Result() != nullptr &&
      (Bytes(e1->text()) != left_reading_.text || Bytes(e2->text()) != right_reading_.text);
  const QString note =
      stale ? QStringLiteral("These rows belong to %1, solved before the fields changed.")
                  .arg(SolvedEquation())
            : QString();
  // Most keystrokes leave the note as it is; this return spares them the rebuilding of the
  // tooltips.
  if (note == RET->StaleNote()) return;
  for (RowView* view : {LV, LW, RET}) view->SetStaleNote(note);
  // The note comes first: it says the most about the rows in sight.
  const auto with_note = [&note](WindowControl control) {
    return note.isEmpty() ? ToolTipOf(control) : note + QStringLiteral("\n\n") + ToolTipOf(control);
  };
  LV->setToolTip(with_note(WindowControl::kLeftTable));
  LW->setToolTip(with_note(WindowControl::kRightTable));
  // Comes after the loop because it reads the note back from RET.
  UpdateAnswerToolTip();
}

AnswerOverviewDialog* Tfrm_boolean_equ::OverviewWindow() const {
  return overview_window_.data();
}

void Tfrm_boolean_equ::ShowAnswerOverview() {
  const std::shared_ptr<const SolveResult> result = answer_model_->Result();
  if (!result) return;
  // The window is made on first use and then reused. It gets the separator here because
  // SetDecimalSeparator reaches just the windows that exist at the time.
  if (!overview_window_) {
    overview_window_ = new AnswerOverviewDialog(this, work_);
    overview_window_->SetDecimalSeparator(decimal_separator_);
  }
  // A result of many variables without its diagram is solved again for the overview, unless
  // the sides changed since.
  const bool solve_again = !ServesOverview(*result) && Bytes(e1->text()) == left_reading_.text &&
                           Bytes(e2->text()) == right_reading_.text;
  // When a new solve is due, the old result is not shown first. The window has to be visible
  // before Button1Click, which asks for the overview's diagram and updates the overview only if it
  // is.
  if (!solve_again) overview_window_->Follow(result, SolvedEquation());
  // Positioned just when it opens, so a window that is already visible stays where the user moved
  // it.
  if (!overview_window_->isVisible()) overview_window_->PlaceBeside(this);
  overview_window_->show();
  overview_window_->raise();
  overview_window_->activateWindow();
  if (solve_again) Button1Click();  // the visible overview follows the new solve
}

SolveForWindow* Tfrm_boolean_equ::ShowSolveFor() {
  if (!solve_for_window_) {
    solve_for_window_ = new SolveForWindow(*work_, this);
    solve_for_window_->SetDecimalSeparator(decimal_separator_);
  }
  solve_for_window_->show();
  solve_for_window_->raise();
  solve_for_window_->activateWindow();
  // Passes the texts now in the fields, solved or not, and does so on every call, so a reused
  // window never keeps an old equation.
  solve_for_window_->SetEquation(e1->text(), e2->text());
  return solve_for_window_;
}

void Tfrm_boolean_equ::ReadDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  char separator = '.';
  // Accepts a single character with a code from 33 to 127 and falls back to "." otherwise. A comma
  // (44) is taken, while the Arabic decimal separator U+066B (1643) is not, as it would not fit
  // the char below.
  if (point.size() == 1 && point[0].unicode() > 32 && point[0].unicode() < 128) {
    separator = static_cast<char>(point[0].unicode());
  }
  SetDecimalSeparator(separator);
}

void Tfrm_boolean_equ::SetDecimalSeparator(char decimal_separator) {
  // Stored first, so that later solves and windows created later start with it too.
  decimal_separator_ = decimal_separator;
  // The readings and windows that compile on their own start their next work with it.
  left_reading_.live->SetDecimalSeparator(decimal_separator_);
  right_reading_.live->SetDecimalSeparator(decimal_separator_);
  if (overview_window_) overview_window_->SetDecimalSeparator(decimal_separator_);
  if (solve_for_window_) solve_for_window_->SetDecimalSeparator(decimal_separator_);
}

void Tfrm_boolean_equ::changeEvent(QEvent* event) {
  // The system's locale can change while the program runs, so the separator is read again; the
  // base class still gets the event.
  if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
  QWidget::changeEvent(event);
}

void Tfrm_boolean_equ::closeEvent(QCloseEvent* event) {
  // Running work is cancelled so that it does not go on behind a closed window. The overview is a
  // window of its own and is closed explicitly.
  CancelWork();
  if (overview_window_) overview_window_->close();
  QWidget::closeEvent(event);
}

}  // namespace boolequ
