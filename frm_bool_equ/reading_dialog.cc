/*
 * Builds the dialog that explains one text of an input field and can put a rewrite of it back into
 * that field. The constructor and Follow both go through Fill, which builds a whole new content
 * widget from the explanation and swaps it for the old one, so widget pointers taken earlier are
 * stale after Follow. FieldChanged then sets the state of the rewrite button by comparing the
 * field with the text explained, and it runs again on each change of the field. Only the open or
 * closed state of the details is carried from one content to the next.
 */
#include "frm_bool_equ/reading_dialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "frm_bool_equ/qt_text.h"
#include "frm_bool_equ/window_texts.h"

namespace boolequ {
namespace {

// The texts of the dialog's own controls.
constexpr char kDetails[] = "Details";
constexpr char kDetailsDescription[] =
    "The engine's tree after each stage and the tagged tokens that the solver reads.";
constexpr char kNoProblems[] = "The solver reads every part of this side.";
constexpr char kChanged[] = "The side has changed since it was explained.";
constexpr char kTooLong[] = "The rewrite is longer than the field can hold.";
constexpr char kRewriteTip[] =
    "Puts the rewrite into the field in place of its text; Ctrl+Z in the field brings the text "
    "back.";
constexpr char kDetailsTip[] = "Shows or hides the engine's stages and tokens for this side.";

// The most characters of the reading and of the rewrite that the plain part shows; the
// details and the rewrite itself are whole.
constexpr qsizetype kMaxShownFormula = 2000;

// A text of 2000 characters is shown whole; one of 2001 is cut to 2000 and gets the dots, 2003 in
// all.
QString Shortened(const QString& text) {
  return text.size() > kMaxShownFormula ? text.left(kMaxShownFormula) + QStringLiteral("...")
                                        : text;
}

// A label of plain text (never read as markup: it quotes the user's text) that wraps.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

}  // namespace

ReadingDialog::ReadingDialog(QLineEdit* field, const QString& text,
                             const SideExplanation& explanation, QWidget* parent)
    : QDialog(parent), field_(field), text_(text) {
  setObjectName(QStringLiteral("readingDialog"));
  setWindowTitle(FromBytes(ExplainTitle()));
  // The layout has to be set before Fill, which fetches it through layout(). Fill adds the content
  // first, so the buttons added afterwards stand below it.
  auto* layout = new QVBoxLayout(this);
  Fill(explanation);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  buttons->button(QDialogButtonBox::Close)->setToolTip(CloseToolTip());
  layout->addWidget(buttons);
  if (field_) connect(field_, &QLineEdit::textChanged, this, &ReadingDialog::FieldChanged);
  // Called once by hand, because the signal comes only with the next edit and the button needs its
  // state now.
  FieldChanged();
  resize(560, 360);
}

void ReadingDialog::Follow(const QString& text, const SideExplanation& explanation) {
  // Set before FieldChanged runs below, which compares the field with text_; with the old text the
  // new button would be disabled as outdated.
  text_ = text;
  // The focus goes back where it was when it stood in the content replaced.
  const bool had_focus = content_ != nullptr && content_->isAncestorOf(focusWidget());
  Fill(explanation);
  FieldChanged();
  if (had_focus) content_->setFocus();
}

void ReadingDialog::Fill(const SideExplanation& explanation) {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  auto* content = new QWidget(this);
  auto* box = new QVBoxLayout(content);
  box->setContentsMargins(0, 0, 0, 0);
  // These belong to the content about to be replaced. They stay null when the new explanation has
  // no rewrite, and FieldChanged takes a null button as nothing to update.
  rewrite_text_ = nullptr;
  rewrite_button_ = nullptr;
  rewrite_.clear();

  read_as_ = PlainLabel(Shortened(FromBytes(ReadAsSentence(explanation))), content);
  read_as_->setObjectName(QStringLiteral("readAs"));
  QFont bold = read_as_->font();
  bold.setBold(true);
  read_as_->setFont(bold);
  box->addWidget(read_as_);

  if (explanation.rewrite.kind != NotationRewrite::Kind::kNone) {
    rewrite_text_ = PlainLabel(Shortened(FromBytes(RewriteSentence(explanation))), content);
    rewrite_text_->setObjectName(QStringLiteral("rewriteText"));
    box->addWidget(rewrite_text_);
  }
  // Any kind but kNone gets a sentence, but only kRewritten has a text to offer. The button can
  // use rewrite_text_ here, since the block above has just created it.
  if (explanation.rewrite.kind == NotationRewrite::Kind::kRewritten) {
    rewrite_ = FromBytes(explanation.rewrite.text);
    rewrite_button_ = new QPushButton(FromBytes(RewriteButtonText()), content);
    rewrite_button_->setObjectName(QStringLiteral("rewriteButton"));
    rewrite_button_->setAccessibleDescription(rewrite_text_->text());
    auto* row = new QHBoxLayout;
    row->addWidget(rewrite_button_);
    row->addStretch();
    box->addLayout(row);
    connect(rewrite_button_, &QPushButton::clicked, this, &ReadingDialog::Rewrite);
  }

  QStringList sentences;
  for (const Diagnostic& diagnostic : explanation.diagnostics) {
    sentences << QStringLiteral("\u2022 ") + FromBytes(diagnostic.plain);
  }
  problems_ = PlainLabel(
      sentences.isEmpty() ? FromBytes(kNoProblems) : sentences.join(QLatin1Char('\n')), content);
  problems_->setObjectName(QStringLiteral("problems"));
  problems_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* scroll = new QScrollArea(content);
  scroll->setWidget(problems_);
  // The label follows the width of the scroll area, so long sentences wrap and only the height
  // scrolls.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  box->addWidget(scroll, 1);

  details_button_ = new QToolButton(content);
  details_button_->setObjectName(QStringLiteral("detailsButton"));
  details_button_->setText(FromBytes(kDetails));
  details_button_->setAccessibleDescription(FromBytes(kDetailsDescription));
  details_button_->setToolTip(FromBytes(kDetailsTip));
  details_button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  details_button_->setArrowType(details_open_ ? Qt::DownArrow : Qt::RightArrow);
  details_button_->setCheckable(true);
  // Set before toggled is connected below, so restoring the open state does not run the handler
  // while details_ still points to the old content or to nothing.
  details_button_->setChecked(details_open_);
  details_button_->setAutoRaise(true);
  details_button_->setFocusPolicy(Qt::StrongFocus);
  box->addWidget(details_button_);

  details_ = new QPlainTextEdit(content);
  details_->setObjectName(QStringLiteral("details"));
  details_->setAccessibleName(FromBytes(kDetails));
  details_->setToolTip(FromBytes(kDetailsDescription));
  details_->setReadOnly(true);
  details_->setLineWrapMode(QPlainTextEdit::NoWrap);
  details_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  details_->setPlainText(FromBytes(ExplanationText(explanation)));
  details_->setVisible(details_open_);
  // With the details open, spare height is shared 1 to 2 between the problems and the details;
  // hidden, they take no room and the problems get it all.
  box->addWidget(details_, 2);
  connect(details_button_, &QToolButton::toggled, this, [this](bool open) {
    details_open_ = open;
    details_button_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    details_->setVisible(open);
  });

  if (content_ != nullptr) {
    // replaceWidget keeps the content's place above the buttons and hands back the old layout
    // item, which the caller must delete. That does not delete the widget itself, so it goes
    // separately, along with its labels, buttons and connections.
    delete layout->replaceWidget(content_, content);  // the old content's layout item
    delete content_;
    content->show();  // at once, not when the layout gets to it
  } else {
    layout->addWidget(content, 1);
  }
  content_ = content;
}

void ReadingDialog::FieldChanged() {
  if (rewrite_button_ == nullptr) return;
  // field_ is a QPointer and turns null when the field is destroyed; both tests then fail and the
  // button is disabled.
  const bool same = field_ && field_->text() == text_;
  const bool fits = field_ && rewrite_.size() <= field_->maxLength();
  rewrite_button_->setEnabled(same && fits);
  // A changed text is reported before a rewrite that is too long, as the length no longer matters
  // once the rewrite is outdated.
  rewrite_button_->setToolTip(!same   ? FromBytes(kChanged)
                              : !fits ? FromBytes(kTooLong)
                                      : FromBytes(kRewriteTip));
}

void ReadingDialog::Rewrite() {
  // The same conditions as in FieldChanged, tested again because this method is public and can be
  // called without the button.
  if (!field_ || field_->text() != text_ || rewrite_.size() > field_->maxLength()) return;
  // The field's own editing, so its undo restores the text.
  field_->selectAll();
  // Replaces the selection, here the whole text. setText would clear the field's undo history, and
  // Ctrl+Z could not bring the old text back.
  field_->insert(rewrite_);
  field_->activateWindow();
  field_->setFocus();
}

}  // namespace boolequ
