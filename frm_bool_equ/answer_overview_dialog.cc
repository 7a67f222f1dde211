#include "frm_bool_equ/answer_overview_dialog.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "frm_bool_equ/condition_field.h"
#include "frm_bool_equ/faint_cover.h"
#include "frm_bool_equ/field_reading.h"
#include "frm_bool_equ/formula_box.h"
#include "frm_bool_equ/karnaugh_map_widget.h"
#include "frm_bool_equ/keyboard_context_menu.h"
#include "frm_bool_equ/product_list.h"
#include "frm_bool_equ/qt_text.h"
#include "frm_bool_equ/reading_dialog.h"
#include "frm_bool_equ/window_texts.h"
#include "texts/sat_verdict_text.h"
#include "use_cases/boolequ.h"

namespace boolequ {
namespace {

// The formulas of the overview, in the order they are shown.
constexpr AnswerFormula kShownFormulas[] = {
    AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums, AnswerFormula::kDiffer};

// A note under the verdict longer than this many characters wraps.
constexpr int kUnwrappedNote = 100;
// Between the main window and the overview beside it.
constexpr int kBesideGap = 8;
// Beside a main window that leaves less room on both sides, the overview is this wide.
constexpr int kNarrowestBeside = 240;

// Whether the overview shown belongs to the previous equation: another one is being computed
// or failed. The same equation again (with another don't-care condition) is no previous one.
bool BelongsToPrevious(const QString& shown, const QString& pending) {
  return !pending.isEmpty() && !shown.isEmpty() && shown != pending;
}

// The text above the overview: its equation and, while another is computed or when that
// failed, that the overview is the previous equation's.
QString StatusText(const QString& shown, const QString& pending, bool computing,
                   const QString& failure) {
  if (pending.isEmpty()) return QStringLiteral("Equation: %1").arg(shown);
  QString text;
  if (BelongsToPrevious(shown, pending)) {
    text = QStringLiteral("This overview belongs to the previous equation, %1. ").arg(shown);
  }
  if (computing) return text + QStringLiteral("Computing the overview of %1...").arg(pending);
  if (failure.isEmpty())
    return text + QStringLiteral("The overview of %1 was cancelled.").arg(pending);
  return text +
         QStringLiteral("The overview of %1 could not be computed: %2").arg(pending, failure);
}

// The line under the verdict when a don't-care condition shaped the formulas, or when it
// holds in no row.
QString FreeRowsText(const QString& condition, bool frees_rows) {
  if (!frees_rows) {
    return QStringLiteral("The condition %1 holds in no row, so no row is free.").arg(condition);
  }
  return QStringLiteral("The formulas treat the rows where %1 holds as free.").arg(condition);
}

// Gives the control its tooltip, in lines that a tooltip shows whole.
void Explain(QWidget* control, const QString& text) {
  control->setToolTip(WrappedToolTip(text));
}

// What a formula box shows, and its keys.
QString FormulaToolTip(AnswerFormula formula) {
  QString what;
  switch (formula) {
    case AnswerFormula::kAgree:
      what = QStringLiteral("The assignments where the sides agree, as a sum of products.");
      break;
    case AnswerFormula::kAgreeProductOfSums:
      what = QStringLiteral("The assignments where the sides agree, as a product of sums.");
      break;
    case AnswerFormula::kDiffer:
      what = QStringLiteral("The assignments where the sides differ, as a sum of products.");
      break;
  }
  return what + QStringLiteral(
                    " Shift and the arrow keys select, Ctrl+A selects all, Ctrl+C copies the "
                    "selection; Tab moves on.");
}

// The products of "agree" as the one writer writes them, split where "+" joins them outside
// parentheses.
QStringList ProductTexts(const QString& agree) {
  QStringList product_texts;
  int depth = 0;
  for (const QString& piece : agree.split(QLatin1Char('+'))) {
    if (depth > 0) {
      product_texts.back() += QLatin1Char('+') + piece;
    } else {
      product_texts << piece;
    }
    depth += static_cast<int>(piece.count(QLatin1Char('('))) -
             static_cast<int>(piece.count(QLatin1Char(')')));
  }
  return product_texts;
}

// A message of the library as a sentence.
QString Sentence(const char* message) {
  QString text = FromBytes(message);
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

}  // namespace

QString PicturePath(const QString& path, bool svg) {
  // An ending that is already there stays, whatever svg says, so the caller has to choose the
  // format by that ending too. With svg true, "map" becomes "map.svg", while "map.PNG" is left as
  // it is.
  if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ||
      path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    return path;
  }
  return path + (svg ? QLatin1String(".svg") : QLatin1String(".png"));
}

AnswerOverviewDialog::AnswerOverviewDialog(QWidget* parent, BackgroundWork* work)
    : QDialog(parent), work_(work != nullptr ? work : new BackgroundWork(this)) {
  // UpdateStatus writes to the labels and buttons that BuildFrame makes, so the frame comes first.
  // A BackgroundWork made here has the dialog as its parent and is deleted with it.
  BuildFrame();
  UpdateStatus();
}

AnswerOverviewDialog::AnswerOverviewDialog(std::shared_ptr<const AnswerOverview> overview,
                                           QWidget* parent, BackgroundWork* work,
                                           const QString& equation)
    : AnswerOverviewDialog(parent, work) {
  // The delegated constructor has built the frame by now. Nothing is being computed, so the status
  // names this equation alone.
  ShowOverview(std::move(overview), equation);
}

AnswerOverviewDialog::~AnswerOverviewDialog() {
  // The field loses its focus as the window goes, after the members it would apply its
  // condition with.
  disconnect(dont_care_, nullptr, this, nullptr);
  if (computing_ && work_) work_->CancelBeside();
}

void AnswerOverviewDialog::hideEvent(QHideEvent* event) {
  // A window minimised by the desktop goes on computing.
  if (!event->spontaneous()) CancelFollow();
  QDialog::hideEvent(event);
}

void AnswerOverviewDialog::BuildFrame() {
  InstallShiftF10ContextMenu();
  setObjectName(QStringLiteral("answerOverview"));
  setWindowTitle(QStringLiteral("Answer overview"));
  setModal(false);

  auto* column = new QVBoxLayout(this);
  AddStatusLines(column);
  AddConditionLine(column);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own (it would show no focus): Tab goes through the controls inside,
  // and the area scrolls to the one that has the focus.
  scroll_->setFocusPolicy(Qt::NoFocus);
  column->addWidget(scroll_, 1);
  AddButtons(column);
  StartStageUpdates();
}

void AnswerOverviewDialog::AddStatusLines(QVBoxLayout* column) {
  auto* status_line = new QHBoxLayout();
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("equation"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Explain(status_,
          QStringLiteral("Which equation the overview belongs to, and what is being computed."));
  status_line->addWidget(status_, 1);
  column->addLayout(status_line);
  // Under it while the overview is computed: its stage, a busy bar and Cancel.
  auto* progress_line = new QHBoxLayout();
  pending_verdict_ = new QLabel(this);
  pending_verdict_->setObjectName(QStringLiteral("pendingVerdict"));
  pending_verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Explain(pending_verdict_, QStringLiteral("The verdict of the equation whose formulas are being "
                                           "computed; the count is exact."));
  pending_verdict_->hide();
  // It takes the room the line has and asks for none, so the window keeps its size.
  pending_verdict_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  progress_line->addWidget(pending_verdict_, 2);
  // The stages of the covers tell no fraction: the bar is busy, with the stage named beside it.
  stage_ = new QLabel(this);
  stage_->setObjectName(QStringLiteral("stage"));
  const QString computing_tip = QStringLiteral(
      "The overview is computed beside the window's other work; this names its current stage.");
  Explain(stage_, computing_tip);
  progress_line->addWidget(stage_);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 0);
  progress_->setAccessibleName(QStringLiteral("Progress of the overview"));
  Explain(progress_, computing_tip);
  progress_line->addWidget(progress_, 1);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setAccessibleName(QStringLiteral("Cancel the overview"));
  Explain(cancel_, QStringLiteral("Stops computing the overview; the one shown stays."));
  connect(cancel_, &QPushButton::clicked, this, &AnswerOverviewDialog::CancelFollow);
  progress_line->addWidget(cancel_);
  column->addLayout(progress_line);
}

void AnswerOverviewDialog::AddConditionLine(QVBoxLayout* column) {
  // The condition is compiled on the window's thread: the field holds at most QLineEdit's
  // 32767 characters, which compile at once.
  auto* condition_line = new QHBoxLayout();
  auto* condition_caption = new QLabel(QStringLiteral("Don't care where:"), this);
  dont_care_ = new ConditionField(this);
  dont_care_->setObjectName(QStringLiteral("dontCare"));
  dont_care_->setAccessibleName(QStringLiteral("Don't care where"));
  Explain(
      dont_care_,
      QStringLiteral("An expression over the equation's variables: where it holds, the sides may "
                     "agree or differ freely and the formulas are the shortest that are right on "
                     "the other rows. Enter applies it; empty: no condition."));
  condition_caption->setBuddy(dont_care_);
  // Enter applies the condition, and so does leaving the field after a change.
  connect(dont_care_, &QLineEdit::returnPressed, this, &AnswerOverviewDialog::ApplyDontCare);
  connect(dont_care_, &QLineEdit::editingFinished, this, [this] {
    const QString text = dont_care_->text();
    if (applied_ != text && refused_ != text) ApplyDontCare();
  });
  dont_care_reading_ = new FieldReading(dont_care_, work_.data());
  connect(dont_care_reading_->Action(), &QAction::triggered, this,
          &AnswerOverviewDialog::ShowDontCareReading);
  condition_line->addWidget(condition_caption);
  condition_line->addWidget(dont_care_, 1);
  column->addLayout(condition_line);
  dont_care_message_ = new QLabel(this);
  dont_care_message_->setObjectName(QStringLiteral("dontCareMessage"));
  dont_care_message_->setWordWrap(true);
  dont_care_message_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                              Qt::TextSelectableByKeyboard);
  dont_care_message_->hide();
  column->addWidget(dont_care_message_);
}

void AnswerOverviewDialog::AddButtons(QVBoxLayout* column) {
  auto* bottom = new QDialogButtonBox(QDialogButtonBox::Close, this);
  picture_ = bottom->addButton(QStringLiteral("Save picture..."), QDialogButtonBox::ActionRole);
  picture_->setAccessibleName(QStringLiteral("Save picture of the Karnaugh map"));
  Explain(picture_, QStringLiteral("Saves the Karnaugh map as a PNG or SVG picture."));
  bottom->button(QDialogButtonBox::Close)->setToolTip(CloseToolTip());
  picture_->setEnabled(false);
  connect(picture_, &QPushButton::clicked, this, &AnswerOverviewDialog::SavePicture);
  connect(bottom, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(bottom);
}

void AnswerOverviewDialog::StartStageUpdates() {
  poll_ = new QTimer(this);
  poll_->setInterval(BackgroundWork::kProgressPollMs);
  connect(poll_, &QTimer::timeout, this, [this] {
    const int reached = stage_reached_ ? stage_reached_->load() : -1;
    const QString text = reached < 0
                             ? QStringLiteral("Starting")
                             : FromBytes(OverviewStageText(static_cast<OverviewStage>(reached)));
    stage_->setText(text);
    progress_->setAccessibleDescription(text);
  });
}

void AnswerOverviewDialog::Follow(std::shared_ptr<const SolveResult> result,
                                  const QString& equation) {
  if (!result) return;
  if (result == followed_ && (computing_ || (pending_.isEmpty() && overview_))) return;
  // Each equation starts with the formulas of a readable size.
  if (result != current_) max_products_ = kReadableProducts;
  current_ = result;
  current_equation_ = equation;
  std::optional<DontCare> condition = CompileField(result->Names());
  if (condition) {
    Compute(std::move(result), equation, std::move(*condition), dont_care_->text());
    return;
  }
  // The condition stays in the field for the next equation; this one is computed without it.
  const QString message = DontCareMessage();
  Compute(std::move(result), equation, DontCare{}, std::nullopt);
  SetDontCareMessage(message + QStringLiteral(" This overview is computed without it."));
}

void AnswerOverviewDialog::ApplyDontCare() {
  const QString text = dont_care_->text();
  // Nothing solved yet: the condition waits for the first solve.
  if (!current_) {
    SetDontCareMessage(QString());
    return;
  }
  // A closed window computes nothing (its field loses the focus as it closes), nor does a
  // condition that is refused or already shapes the overview (being) computed.
  if (!isVisible() || refused_ == text) return;
  // The text is skipped only if it belongs to the current result and that is shown or under way.
  // After a cancel followed_ is empty, and after a failure pending_ is not, so Enter starts the
  // work again.
  if (applied_ == text && followed_ == current_ && (computing_ || pending_.isEmpty())) return;
  std::optional<DontCare> condition = CompileField(current_->Names());
  // A refused condition changes nothing but the message: the overview on show stays, and so does a
  // computation under way.
  if (!condition) return;
  Compute(current_, current_equation_, std::move(*condition), text);
}

void AnswerOverviewDialog::ComputeWhole() {
  if (!current_ || computing_) return;
  max_products_ = 0;
  std::optional<DontCare> condition;
  if (applied_) condition = CompileField(current_->Names());
  Compute(current_, current_equation_, condition ? std::move(*condition) : DontCare{},
          condition ? applied_ : std::nullopt);
}

std::optional<DontCare> AnswerOverviewDialog::CompileField(const std::vector<std::string>& names) {
  const std::string text = Bytes(dont_care_->text());
  refused_ = dont_care_->text();
  store_.Clear();
  try {
    DontCare condition = CompileDontCare(text, names, store_, decimal_separator_);
    store_.Clear();
    refused_.reset();
    SetDontCareMessage(QString());
    return condition;
  } catch (const std::bad_alloc&) {
    store_.Clear();
    SetDontCareMessage(QStringLiteral("The don't-care condition is too large."));
  } catch (const std::exception& failure) {
    store_.Clear();
    SetDontCareMessage(Sentence(failure.what()));
  }
  return std::nullopt;
}

void AnswerOverviewDialog::SetDecimalSeparator(char decimal_separator) {
  decimal_separator_ = decimal_separator;
  dont_care_reading_->SetDecimalSeparator(decimal_separator);
}

void AnswerOverviewDialog::SetDontCareMessage(const QString& message) {
  dont_care_message_->setText(message);
  // Without a message the label is hidden and takes no room; BuildContent adds its height only
  // when it is shown.
  dont_care_message_->setVisible(!message.isEmpty());
  // A screen reader hears the message with the field.
  dont_care_->setAccessibleDescription(message);
}

void AnswerOverviewDialog::ShowDontCareReading() {
  // The icon shows only while the reading is of the field's text; a failed compile has
  // nothing more to show than the icon's tooltip.
  if (!dont_care_reading_->Current() || !dont_care_reading_->Explanation()) return;
  if (reading_dialog_) reading_dialog_->close();
  auto* dialog = new ReadingDialog(dont_care_, dont_care_reading_->Text(),
                                   *dont_care_reading_->Explanation(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  reading_dialog_ = dialog;
  dialog->show();
}

QString AnswerOverviewDialog::AskFormulaFile(const QString& caption, const QString& filter) {
  if (const auto& hook = work_->Hooks().ask_formula_file) return hook(caption, filter);
  return QFileDialog::getSaveFileName(this, caption, QString(), filter);
}

PictureChoice AnswerOverviewDialog::AskPicture() {
  if (const auto& hook = work_->Hooks().ask_picture) return hook();
  PictureChoice choice;
  const QString png = QStringLiteral("PNG images (*.png)");
  const QString svg = QStringLiteral("SVG images (*.svg)");
  QString filter = png;
  choice.path = QFileDialog::getSaveFileName(this, QStringLiteral("Save picture"), QString(),
                                             png + QStringLiteral(";;") + svg, &filter);
  if (choice.path.isEmpty()) return choice;
  choice.svg = choice.path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
               (filter == svg && !choice.path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive));
  if (!choice.svg) {
    bool ok = false;
    const QStringList scales = {QStringLiteral("1x"), QStringLiteral("2x"), QStringLiteral("3x"),
                                QStringLiteral("4x")};
    const QString scale = QInputDialog::getItem(this, QStringLiteral("Save picture"),
                                                QStringLiteral("Scale:"), scales, 1, false, &ok);
    if (!ok) return PictureChoice{};
    choice.scale = static_cast<int>(scales.indexOf(scale)) + 1;
  }
  return choice;
}

DialogHooks::ComputeOverview AnswerOverviewDialog::ComputeFunction() const {
  if (const auto& hook = work_->Hooks().compute_overview) return hook;
  return [](const SolveResult& result, const DontCare& condition, const OverviewControl& control) {
    return AnswerOverview::Compute(result, condition, control);
  };
}

DialogHooks::ProveOverview AnswerOverviewDialog::ProveFunction() const {
  if (const auto& hook = work_->Hooks().prove_overview) return hook;
  return [](const AnswerOverview& quick, const OverviewControl& control) {
    return quick.Proven(control);
  };
}

QString AnswerOverviewDialog::DontCareMessage() const {
  return dont_care_message_->text();
}

QString AnswerOverviewDialog::FreeRowsNote() const {
  // The label exists only when a condition shaped the overview on show; otherwise the note is
  // empty.
  return free_rows_ != nullptr ? free_rows_->text() : QString();
}

void AnswerOverviewDialog::Compute(std::shared_ptr<const SolveResult> result,
                                   const QString& equation, DontCare condition,
                                   std::optional<QString> applied) {
  followed_ = result;
  applied_ = std::move(applied);
  pending_ = equation;
  try {
    pending_verdict_text_ = FromBytes(VerdictText(result->AgreeingCount(), result->RowCount()));
  } catch (const std::exception&) {
    pending_verdict_text_.clear();  // a result that cannot count says so when computed
  }
  failure_.clear();
  computing_ = true;
  stage_reached_ = std::make_shared<std::atomic<int>>(-1);
  stage_->setText(QStringLiteral("Starting"));
  poll_->start();
  UpdateStatus();
  auto computed = std::make_shared<std::shared_ptr<const AnswerOverview>>();
  auto witnesses = std::make_shared<std::string>();
  QPointer<AnswerOverviewDialog> self(this);
  work_->RunBeside(
      [result, computed, witnesses, condition = std::move(condition), max_products = max_products_,
       reached = stage_reached_, compute = ComputeFunction()](const WorkControl& work) {
        OverviewControl control(work);
        control.max_products = max_products;
        // The covers come first; Prove runs their proofs once they are shown.
        control.prove = false;
        control.stage = [reached](OverviewStage stage) { reached->store(static_cast<int>(stage)); };
        *computed = compute(*result, condition, control);
        try {
          const Decided decided = WitnessesOf(*result);
          *witnesses = WitnessLines(decided.names, decided.verdict);
        } catch (const std::logic_error&) {
          throw;  // a row that does not show what it was found for is a fault
        } catch (const std::exception&) {
          // A result that cannot list its rows has no witnesses; the overview stands alone.
        }
      },
      [self, computed, witnesses, equation](const QString& error) {
        if (!self) return;
        self->computing_ = false;
        self->poll_->stop();
        if (!error.isEmpty() || !*computed) {
          self->failure_ = error.isEmpty() ? QStringLiteral("nothing was computed.") : error;
          self->UpdateStatus();
        } else {
          self->witness_lines_ = FromBytes(*witnesses);
          self->ShowOverview(*computed, equation);
          // The quick covers are shown; their proofs follow.
          if ((*computed)->Provable()) {
            self->Prove(*computed, equation);
            return;
          }
        }
        emit self->FollowEnded();
      });
}

void AnswerOverviewDialog::Prove(std::shared_ptr<const AnswerOverview> quick,
                                 const QString& equation) {
  computing_ = true;
  stage_reached_ = std::make_shared<std::atomic<int>>(static_cast<int>(OverviewStage::kProof));
  stage_->setText(FromBytes(OverviewStageText(OverviewStage::kProof)));
  poll_->start();
  UpdateStatus();
  auto proven = std::make_shared<std::shared_ptr<const AnswerOverview>>();
  QPointer<AnswerOverviewDialog> self(this);
  work_->RunBeside(
      [quick, proven, prove = ProveFunction()](const WorkControl& work) {
        OverviewControl control(work);
        *proven = prove(*quick, control);
      },
      [self, quick, proven, equation](const QString& error) {
        if (!self) return;
        self->computing_ = false;
        self->poll_->stop();
        // A failed proof leaves the quick covers, which are right.
        if (error.isEmpty() && *proven && self->overview_ == quick) {
          self->ShowOverview(*proven, equation);
        } else {
          self->UpdateStatus();
        }
        emit self->FollowEnded();
      });
}

void AnswerOverviewDialog::CancelFollow() {
  if (!computing_) return;
  if (work_) work_->CancelBeside();
  computing_ = false;
  poll_->stop();
  // pending_ is kept and failure_ emptied; with computing_ false, this is what makes the status
  // say "was cancelled". The overview on show is left alone.
  failure_.clear();
  followed_.reset();  // a later Follow of the same result computes it again
  UpdateStatus();
  emit FollowEnded();
}

void AnswerOverviewDialog::ShowOverview(std::shared_ptr<const AnswerOverview> overview,
                                        const QString& equation) {
  overview_ = std::move(overview);
  equation_ = equation;
  // While another overview is being computed, pending_ stays, so the status goes on announcing it
  // above this one.
  if (!computing_) pending_.clear();
  BuildContent();
  UpdateStatus();
}

QString AnswerOverviewDialog::Status() const {
  return status_->text();
}

QString AnswerOverviewDialog::Stage() const {
  return stage_->text();
}

void AnswerOverviewDialog::UpdateStatus() {
  QString shown = equation_;
  if (shown.isEmpty() && overview_) shown = QStringLiteral("(unnamed)");
  if (!overview_ && pending_.isEmpty()) {
    status_->setText(QStringLiteral("Nothing is solved yet."));
  } else {
    status_->setText(StatusText(shown, pending_, computing_, failure_));
  }
  const bool previous = BelongsToPrevious(shown, pending_);
  // The verdict of a new equation is known before its formulas: it stands on the progress
  // line while they are computed.
  pending_verdict_->setText(pending_verdict_text_ + QStringLiteral("."));
  pending_verdict_->setVisible(computing_ && !pending_verdict_text_.isEmpty() && previous);
  // The previous equation's formulas and map are drawn faint under the line that says so.
  if (content_ != nullptr) {
    if (previous && !faint_cover_) {
      faint_cover_ = new FaintCover(content_);
    } else if (!previous) {
      delete faint_cover_.data();
    }
  }
  stage_->setVisible(computing_);
  progress_->setVisible(computing_);
  cancel_->setVisible(computing_);
}

void AnswerOverviewDialog::BuildContent() {
  const bool first = content_ == nullptr;
  content_ = new QWidget();
  content_->setObjectName(QStringLiteral("overviewContent"));
  verdict_ = nullptr;
  witnesses_ = nullptr;
  form_ = nullptr;
  free_rows_ = nullptr;
  products_ = nullptr;
  map_ = nullptr;
  std::fill(std::begin(formulas_), std::end(formulas_), nullptr);
  auto* column = new QVBoxLayout(content_);
  AddVerdict(column);
  AddFormulas(column);
  AddComputeWhole(column);
  AddForm(column);
  AddMap(column);
  column->addStretch();
  picture_->setEnabled(map_ != nullptr);
  scroll_->setWidget(content_);  // deletes the content before
  ChainTabOrder();
  FitToContent(first);
}

void AnswerOverviewDialog::AddVerdict(QVBoxLayout* column) {
  verdict_ = new QLabel(FromBytes(overview_->Verdict()), content_);
  verdict_->setObjectName(QStringLiteral("verdict"));
  verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont bold = verdict_->font();
  bold.setBold(true);
  verdict_->setFont(bold);
  Explain(verdict_,
          QStringLiteral("For how many assignments of the variables the two sides agree."));
  column->addWidget(verdict_);
  if (!witness_lines_.isEmpty()) {
    witnesses_ = new QLabel(witness_lines_.chopped(1), content_);  // without the last "\n"
    witnesses_->setObjectName(QStringLiteral("witnesses"));
    witnesses_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Explain(witnesses_, QStringLiteral("The first row, in the order of the Answer list, where the "
                                       "two sides differ and the first where they agree."));
    column->addWidget(witnesses_);
  }
  if (!overview_->HasDontCare()) return;
  free_rows_ = new QLabel(
      FreeRowsText(FromBytes(overview_->DontCareText()), overview_->DontCareFreesRows()), content_);
  free_rows_->setObjectName(QStringLiteral("freeRows"));
  // A long condition wraps; a short one keeps one line, which the window's size allows for.
  free_rows_->setWordWrap(free_rows_->text().size() > kUnwrappedNote);
  free_rows_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Explain(free_rows_,
          QStringLiteral("The don't-care condition of the field above: the formulas may take "
                         "either value in its rows."));
  column->addWidget(free_rows_);
}

void AnswerOverviewDialog::AddFormulas(QVBoxLayout* column) {
  auto* grid = new QGridLayout();
  grid->setColumnStretch(1, 1);
  int line = 0;
  for (const AnswerFormula formula : kShownFormulas) {
    AddFormula(grid, line, formula);
    line += 3;
  }
  column->addLayout(grid);
}

void AnswerOverviewDialog::AddFormula(QGridLayout* grid, int line, AnswerFormula formula) {
  const int index = static_cast<int>(formula);
  const QString name = FromBytes(FormulaCaption(formula));
  // A formula of more products than the overview computes is named in its place.
  const bool known = overview_->HasFormula(formula);
  bool complete = known;
  const std::string text =
      known ? overview_->Text(formula, FormulaSyntax::kProgram, kMaxShownFormula, &complete)
            : overview_->LeftOutText(formula);
  auto* caption = new QLabel(name + QStringLiteral(":"), content_);
  auto* edit = new FormulaBox(FromBytes(text), formula, content_);
  edit->setObjectName(QStringLiteral("formula%1").arg(index));
  edit->setAccessibleName(name);
  Explain(edit, FormulaToolTip(formula));
  caption->setBuddy(edit);
  formulas_[index] = edit;
  QHBoxLayout* buttons = NewCopyButtons(formula, name, complete);
  if (known && !complete) {
    auto* note =
        new QLabel(QStringLiteral("The formula has %1 characters; the first 1,000,000 are shown.")
                       .arg(CountText(overview_->Length(formula, FormulaSyntax::kProgram))),
                   content_);
    note->setWordWrap(true);
    Explain(note, QStringLiteral("Only the start of this formula is shown; Save whole "
                                 "formula... writes all of it."));
    auto* save = new QPushButton(QStringLiteral("Save whole formula..."), content_);
    save->setAccessibleName(QStringLiteral("Save whole %1 formula").arg(name));
    Explain(save, QStringLiteral("Writes the whole formula to a text file."));
    connect(save, &QPushButton::clicked, this, [this, formula] { SaveFormula(formula); });
    buttons->addWidget(save);
    grid->addWidget(note, line + 2, 1);
  }
  buttons->addStretch();
  grid->addWidget(caption, line, 0, Qt::AlignTop);
  grid->addWidget(edit, line, 1);
  grid->addLayout(buttons, line + 1, 1);
}

QHBoxLayout* AnswerOverviewDialog::NewCopyButtons(AnswerFormula formula, const QString& name,
                                                  bool complete) {
  const int index = static_cast<int>(formula);
  // Our own syntax is the plain Copy; each other syntax is an entry of "Copy as".
  auto* copy = new QPushButton(QStringLiteral("Copy"), content_);
  copy->setAccessibleName(QStringLiteral("Copy %1").arg(name));
  copy->setEnabled(complete);
  Explain(copy, QStringLiteral("Copies the whole formula in this program's syntax."));
  connect(copy, &QPushButton::clicked, this,
          [this, formula] { CopyFormula(formula, FormulaSyntax::kProgram); });
  auto* copy_as = new QPushButton(QStringLiteral("Copy as"), content_);
  copy_as->setAccessibleName(QStringLiteral("Copy %1 as").arg(name));
  copy_as->setEnabled(complete);
  QStringList others;
  for (std::size_t s = 1; s < std::size(kFormulaSyntaxes); ++s) {
    others << FromBytes(kFormulaSyntaxes[s].caption);
  }
  Explain(copy_as, QStringLiteral("Copies the whole formula in another syntax: %1. Space "
                                  "opens the list.")
                       .arg(others.join(QStringLiteral(", "))));
  auto* menu = new QMenu(copy_as);
  for (std::size_t s = 1; s < std::size(kFormulaSyntaxes); ++s) {
    const FormulaSyntaxName& syntax = kFormulaSyntaxes[s];
    QAction* entry = menu->addAction(FromBytes(syntax.caption));
    entry->setObjectName(QStringLiteral("copy%1As_%2").arg(index).arg(FromBytes(syntax.name)));
    connect(entry, &QAction::triggered, this,
            [this, formula, kind = syntax.syntax] { CopyFormula(formula, kind); });
  }
  copy_as->setMenu(menu);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(copy);
  buttons->addWidget(copy_as);
  return buttons;
}

void AnswerOverviewDialog::AddComputeWhole(QVBoxLayout* column) {
  // The formulas left out for their size can be computed in the background, for the equation
  // followed.
  const bool too_many = std::any_of(
      std::begin(kShownFormulas), std::end(kShownFormulas), [this](AnswerFormula formula) {
        return overview_->LeftOut(formula) == FormulaLeftOut::kTooManyProducts;
      });
  if (!too_many || !current_) return;
  auto* whole = new QPushButton(QStringLiteral("Compute the whole formula"), content_);
  whole->setObjectName(QStringLiteral("computeWhole"));
  Explain(whole,
          QStringLiteral("Computes the formulas of more than %1 products too, beside the window's "
                         "other work; this may take long.")
              .arg(CountText(kReadableProducts)));
  connect(whole, &QPushButton::clicked, this, &AnswerOverviewDialog::ComputeWhole);
  auto* row = new QHBoxLayout();
  row->addWidget(whole);
  row->addStretch();
  column->addLayout(row);
}

void AnswerOverviewDialog::AddForm(QVBoxLayout* column) {
  form_ =
      new QLabel(overview_->Minimal() ? QStringLiteral("Form: minimal")
                                      : QStringLiteral("Form: irredundant (not proven minimal)"),
                 content_);
  form_->setObjectName(QStringLiteral("form"));
  Explain(form_,
          QStringLiteral("Minimal: no formula of fewer products, then fewer literals, has the same "
                         "rows. Irredundant: no product can be left out, but a shorter formula may "
                         "exist."));
  column->addWidget(form_);
}

void AnswerOverviewDialog::AddMap(QVBoxLayout* column) {
  const std::size_t n = overview_->Names().size();
  const bool drawn =
      n >= kMinKarnaughVariables && n <= kMaxKarnaughVariables && overview_->Minimal();
  if (!drawn) {
    auto* no_map =
        new QLabel(QStringLiteral("The Karnaugh map is drawn for 2 to 6 variables."), content_);
    Explain(no_map,
            QStringLiteral("The formulas above hold for any number of variables; the map is drawn "
                           "for 2 to 6."));
    column->addWidget(no_map);
    return;
  }
  map_ = new KarnaughMapWidget(
      overview_->Names(), overview_->AgreeProducts(std::size_t{1} << n), content_,
      [overview = overview_](std::uint64_t row) { return overview->DontCareAt(row); });
  AddProductList();
  auto* pictures = new QHBoxLayout();
  pictures->addWidget(products_);
  pictures->addWidget(map_, 0, Qt::AlignTop);
  pictures->addStretch();
  column->addLayout(pictures);
  products_->setMaximumHeight(std::max(map_->sizeHint().height(), 120));
}

void AnswerOverviewDialog::AddProductList() {
  const QStringList product_texts = ProductTexts(FromBytes(overview_->Text(AnswerFormula::kAgree)));
  auto* list = new ProductListWidget(content_);
  list->left = [this] {
    const int row = products_->currentRow();
    map_->SetHighlighted(row >= 0 ? std::optional<std::size_t>(row) : std::nullopt);
  };
  products_ = list;
  products_->setObjectName(QStringLiteral("products"));
  products_->setAccessibleName(QStringLiteral("Products of agree"));
  products_->setAccessibleDescription(
      QStringLiteral("Selecting a product highlights its loop on the Karnaugh map."));
  products_->setMouseTracking(true);
  Explain(products_,
          QStringLiteral("The products of agree, numbered as their loops on the map. Up and Down "
                         "select a product and highlight its loop, as hovering does."));
  const KarnaughColors colors = map_->Colors();
  for (std::size_t i = 0; i < map_->Products().size(); ++i) {
    QPixmap swatch(14, 14);
    swatch.fill(ToQColor(colors.loops[i]));
    const QString text = i < static_cast<std::size_t>(product_texts.size())
                             ? product_texts[static_cast<qsizetype>(i)]
                             : QString();
    products_->addItem(
        new QListWidgetItem(QIcon(swatch), QStringLiteral("%1  %2").arg(i + 1).arg(text)));
  }
  products_->setFixedWidth(std::max(160, products_->sizeHintForColumn(0) + 24));
  connect(products_, &QListWidget::currentRowChanged, map_, [this](int row) {
    map_->SetHighlighted(row >= 0 ? std::optional<std::size_t>(row) : std::nullopt);
  });
  connect(products_, &QListWidget::itemEntered, map_, [this](QListWidgetItem* item) {
    map_->SetHighlighted(static_cast<std::size_t>(products_->row(item)));
  });
  connect(map_, &KarnaughMapWidget::ProductHovered, products_,
          [this](std::optional<std::size_t> product) {
            if (product) products_->setCurrentRow(static_cast<int>(*product));
          });
}

void AnswerOverviewDialog::ChainTabOrder() {
  // Tab goes from the condition's field down through the overview to the buttons below it.
  QWidget* previous = dont_care_;
  for (QWidget* child : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if ((child->focusPolicy() & Qt::TabFocus) == 0) continue;
    QWidget::setTabOrder(previous, child);
    previous = child;
  }
  QWidget::setTabOrder(previous, picture_);
}

QSize AnswerOverviewDialog::ContentSize() const {
  // The content whole, the line above it and the buttons below, within the screen.
  const QMargins margins = layout()->contentsMargins();
  const int spacing = std::max(0, layout()->spacing());
  const auto* buttons = findChild<QDialogButtonBox*>();
  const QSize content = content_->sizeHint();
  // The condition's line, and its message when there is one.
  int condition = dont_care_->sizeHint().height() + spacing;
  if (!dont_care_message_->isHidden()) {
    condition += dont_care_message_->heightForWidth(content.width()) + spacing;
  }
  QSize wanted(margins.left() + margins.right() + content.width() +
                   scroll_->verticalScrollBar()->sizeHint().width() + 4,
               margins.top() + margins.bottom() + std::max(status_->sizeHint().height(), 24) +
                   condition + content.height() +
                   (buttons != nullptr ? buttons->sizeHint().height() : 40) + 2 * spacing + 4);
  if (const QScreen* screen =
          this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen()) {
    wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.9);
  }
  return wanted;
}

void AnswerOverviewDialog::FitToContent(bool first) {
  // As large as the content wants, within the screen.
  QSize wanted = ContentSize();
  // Each overview takes the size its content needs, unless the user gave the window another.
  if (!first && size() != fitted_) user_sized_ = true;
  if (!user_sized_) {
    // Moved by the user to the left of the main window, it grows no further than its edge.
    if (beside_ && pos() != placed_at_ &&
        frameGeometry().right() < beside_->frameGeometry().left()) {
      const int frame = frameGeometry().width() - width();
      const int room =
          beside_->frameGeometry().left() - kBesideGap - frameGeometry().left() - frame;
      wanted.setWidth(std::min(wanted.width(), std::max(room, kNarrowestBeside)));
    }
    resize(wanted);
  }
  // Beside the main window it stays there as it grows, unless the user moved it.
  if (beside_ && pos() == placed_at_) PlaceBeside(beside_);
  fitted_ = size();
}

void AnswerOverviewDialog::PlaceBeside(QWidget* window) {
  beside_ = window;
  if (window == nullptr || window->screen() == nullptr) return;
  const QRect room = window->screen()->availableGeometry();
  const QRect main = window->frameGeometry();
  // A window never shown has no frame yet; the main window's is the same.
  const QWidget* framed = isVisible() ? static_cast<const QWidget*>(this) : window;
  const QRect inner = framed->geometry();
  const QRect outer = framed->frameGeometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  QSize size = this->size().grownBy(frame);
  const int right_room = room.right() - main.right() - kBesideGap;
  const int left_room = main.left() - room.left() - kBesideGap;
  // To the right; to the left where only that side has room; else on the roomier side.
  const bool right =
      size.width() <= right_room || (size.width() > left_room && right_room >= left_room);
  const int side_room = right ? right_room : left_room;
  if (size.width() > side_room) {
    // Narrower, so that the main window's tables stay in view; the content scrolls.
    size.setWidth(std::max(side_room, kNarrowestBeside));
    resize(size.shrunkBy(frame));
  }
  const int x = right ? main.right() + 1 + kBesideGap : main.left() - kBesideGap - size.width();
  const int y =
      std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
  move(x, y);
  placed_at_ = pos();
}

QString AnswerOverviewDialog::Verdict() const {
  return verdict_ != nullptr ? verdict_->text() : QString();
}
QString AnswerOverviewDialog::Witnesses() const {
  return witnesses_ != nullptr ? witnesses_->text() : QString();
}
QString AnswerOverviewDialog::Formula(AnswerFormula formula) const {
  const FormulaBox* box = formulas_[static_cast<int>(formula)];
  return box != nullptr ? box->Formula() : QString();
}
QString AnswerOverviewDialog::Form() const {
  return form_ != nullptr ? form_->text() : QString();
}

void AnswerOverviewDialog::CopyFormula(AnswerFormula formula, FormulaSyntax syntax) {
  if (!overview_) return;
  bool complete = true;
  const std::string text = overview_->Text(formula, syntax, kMaxShownFormula, &complete);
  // The buttons were enabled by the length in the program's own syntax, and another syntax can be
  // longer. A text that was cut is not copied, and the clipboard keeps what it had.
  if (complete) QApplication::clipboard()->setText(FromBytes(text));
}

void AnswerOverviewDialog::SaveFormula(AnswerFormula formula) {
  if (!overview_) return;
  const QString path = AskFormulaFile(QStringLiteral("Save whole formula"),
                                      QStringLiteral("Text files (*.txt);;All files (*)"));
  if (path.isEmpty()) return;
  work_->Save(WithDefaultExtension(FilePath(path), "txt"),
              overview_->Length(formula, FormulaSyntax::kProgram),
              [overview = overview_, formula](const std::function<bool(std::string_view)>& sink) {
                return overview->Write(formula, FormulaSyntax::kProgram, sink);
              });
}

void AnswerOverviewDialog::SavePicture() {
  if (map_ == nullptr) return;
  const PictureChoice choice = AskPicture();
  if (choice.path.isEmpty()) return;
  const QString path = PicturePath(choice.path, choice.svg);
  const QSize size = map_->sizeHint();
  map_->resize(size);  // a map never shown has no size of its own yet
  if (choice.svg) {
    // Drawn on the window's thread (widgets paint only there); written by the one save path.
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // Text as large against the cells as on screen, so that the numbers stay in their corners.
    generator.setResolution(map_->logicalDpiY());
    generator.setTitle(QStringLiteral("Karnaugh map"));
    generator.setDescription(equation_);
    map_->render(&generator);
    buffer.close();
    work_->Save(
        FilePath(path), static_cast<BigCount>(svg.size()),
        [svg](const std::function<bool(std::string_view)>& sink) {
          return sink(std::string_view(svg.constData(), static_cast<std::size_t>(svg.size())));
        });
    return;
  }
  const int scale = std::clamp(choice.scale, 1, 4);
  QImage image(size * scale, QImage::Format_ARGB32);
  image.setDevicePixelRatio(scale);
  image.fill(ToQColor(map_->Colors().ground));
  map_->render(&image);
  // Encoded on the worker thread; its size is known only then.
  work_->Save(FilePath(path), 0, [image](const std::function<bool(std::string_view)>& sink) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("Cannot encode the picture");
    return sink(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  });
}

}  // namespace boolequ
