#include "frm_bool_equ/answer_overview_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColor>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <stdexcept>

namespace boolequ {
namespace {

// Sizes of the map in pixels.
constexpr int kCell = 34;
constexpr int kLabelWidth = 44;   // the row labels left of a map
constexpr int kLabelHeight = 36;  // the map label and the column labels above a map
constexpr int kGap = 24;          // between maps
constexpr int kMargin = 8;

QString FromBytes(const std::string& bytes) {
  return QString::fromUtf8(bytes);
}

// A colour of its own for loop i.
QColor LoopColor(std::size_t i) {
  return QColor::fromHsv(static_cast<int>((i * 137) % 360), 200, 200);
}

}  // namespace

KarnaughMapWidget::KarnaughMapWidget(const std::vector<std::string>& names,
                                     std::vector<Cube> products, QWidget* parent)
    : QWidget(parent), layout_(MakeKarnaughLayout(names)), products_(std::move(products)) {
  setObjectName(QStringLiteral("karnaughMap"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(QStringLiteral("Karnaugh map"));
}

bool KarnaughMapWidget::Agrees(std::uint64_t row) const {
  for (const Cube& cube : products_) {
    if (((row ^ cube.value) & cube.care) == 0) return true;
  }
  return false;
}

QRect KarnaughMapWidget::MapRect(std::size_t map) const {
  const int width = static_cast<int>(layout_.columns) * kCell;
  const int height = static_cast<int>(layout_.rows) * kCell;
  const int x = kMargin + kLabelWidth +
                static_cast<int>(layout_.MapGridColumn(map)) * (width + kLabelWidth + kGap);
  const int y = kMargin + kLabelHeight +
                static_cast<int>(layout_.MapGridRow(map)) * (height + kLabelHeight + kGap);
  return QRect(x, y, width, height);
}

QSize KarnaughMapWidget::sizeHint() const {
  QRect all;
  for (std::size_t m = 0; m < layout_.map_count; ++m) all = all.united(MapRect(m));
  return QSize(all.right() + 1 + kMargin, all.bottom() + 1 + kMargin);
}

void KarnaughMapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  const QColor text = palette().color(QPalette::Text);
  const QColor agreeing = QColor(220, 240, 220);
  for (std::size_t m = 0; m < layout_.map_count; ++m) {
    const QRect area = MapRect(m);
    painter.setPen(text);
    // The map label, the captions and the Gray-code labels.
    const QString corner =
        FromBytes(layout_.row_caption) + QStringLiteral(" \\ ") + FromBytes(layout_.column_caption);
    const QString head = layout_.map_labels.empty()
                             ? corner
                             : FromBytes(layout_.map_labels[m]) + QStringLiteral(":  ") + corner;
    painter.drawText(QRect(area.left() - kLabelWidth, area.top() - kLabelHeight,
                           area.width() + kLabelWidth, kLabelHeight / 2),
                     Qt::AlignLeft | Qt::AlignVCenter, head);
    for (std::size_t c = 0; c < layout_.columns; ++c) {
      painter.drawText(QRect(area.left() + static_cast<int>(c) * kCell,
                             area.top() - kLabelHeight / 2, kCell, kLabelHeight / 2),
                       Qt::AlignCenter, QString::fromStdString(layout_.column_labels[c]));
    }
    for (std::size_t r = 0; r < layout_.rows; ++r) {
      painter.drawText(QRect(area.left() - kLabelWidth, area.top() + static_cast<int>(r) * kCell,
                             kLabelWidth - 6, kCell),
                       Qt::AlignRight | Qt::AlignVCenter,
                       QString::fromStdString(layout_.row_labels[r]));
    }
    // The cells.
    for (std::size_t r = 0; r < layout_.rows; ++r) {
      for (std::size_t c = 0; c < layout_.columns; ++c) {
        const QRect cell(area.left() + static_cast<int>(c) * kCell,
                         area.top() + static_cast<int>(r) * kCell, kCell, kCell);
        const bool agrees = Agrees(layout_.CellRow(m, r, c));
        if (agrees) painter.fillRect(cell, agreeing);
        painter.setPen(QColor(160, 160, 160));
        painter.drawRect(cell);
        painter.setPen(agrees ? text : QColor(150, 150, 150));
        painter.drawText(cell, Qt::AlignCenter, agrees ? QStringLiteral("1") : QStringLiteral("0"));
      }
    }
  }
  // The loops, each inset a little more than the one before so that they stay apart; an open
  // side runs on past the map's edge, where the map's clip cuts it.
  for (std::size_t i = 0; i < products_.size(); ++i) {
    const int inset = 3 + static_cast<int>(i % 4) * 2;
    QPen pen(LoopColor(i), 2.2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const KarnaughRect& piece : LoopRects(layout_, products_[i])) {
      const QRect area = MapRect(piece.map);
      QRect loop(area.left() + static_cast<int>(piece.left) * kCell,
                 area.top() + static_cast<int>(piece.top) * kCell,
                 static_cast<int>(piece.width) * kCell, static_cast<int>(piece.height) * kCell);
      loop.adjust(inset, inset, -inset, -inset);
      if (piece.open_left) loop.setLeft(area.left() - kCell);
      if (piece.open_right) loop.setRight(area.right() + kCell);
      if (piece.open_top) loop.setTop(area.top() - kCell);
      if (piece.open_bottom) loop.setBottom(area.bottom() + kCell);
      painter.save();
      painter.setClipRect(area.adjusted(-1, -1, 1, 1));
      painter.drawRoundedRect(loop, 9, 9);
      painter.restore();
    }
  }
}

AnswerOverviewDialog::AnswerOverviewDialog(std::shared_ptr<const AnswerOverview> overview,
                                           QWidget* parent, BackgroundWork* work)
    : QDialog(parent),
      overview_(std::move(overview)),
      work_(work != nullptr ? work : new BackgroundWork(this)) {
  setObjectName(QStringLiteral("answerOverview"));
  setWindowTitle(QStringLiteral("Answer overview"));
  ask_file = [this](const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(this, caption, QString(), filter);
  };
  auto* column = new QVBoxLayout(this);
  verdict_ = new QLabel(FromBytes(overview_->Verdict()), this);
  verdict_->setObjectName(QStringLiteral("verdict"));
  verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont bold = verdict_->font();
  bold.setBold(true);
  verdict_->setFont(bold);
  column->addWidget(verdict_);

  auto* grid = new QGridLayout();
  int line = 0;
  for (const AnswerFormula formula :
       {AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums, AnswerFormula::kDiffer}) {
    const int index = static_cast<int>(formula);
    bool complete = true;
    const std::string text =
        overview_->Text(formula, FormulaSyntax::kProgram, kMaxShownFormula, &complete);
    auto* caption =
        new QLabel(QString::fromLatin1(FormulaCaption(formula).data(),
                                       static_cast<int>(FormulaCaption(formula).size())) +
                       QStringLiteral(":"),
                   this);
    auto* edit = new QPlainTextEdit(FromBytes(text), this);
    edit->setObjectName(QStringLiteral("formula%1").arg(index));
    edit->setReadOnly(true);
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(58);
    edit->setAccessibleName(caption->text());
    caption->setBuddy(edit);
    formulas_[index] = edit;
    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    auto* latex = new QPushButton(QStringLiteral("Copy as LaTeX"), this);
    copy->setEnabled(complete);
    latex->setEnabled(complete);
    connect(copy, &QPushButton::clicked, this,
            [this, formula] { CopyFormula(formula, FormulaSyntax::kProgram); });
    connect(latex, &QPushButton::clicked, this,
            [this, formula] { CopyFormula(formula, FormulaSyntax::kLatex); });
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(copy);
    buttons->addWidget(latex);
    if (!complete) {
      auto* note =
          new QLabel(QStringLiteral("The formula has %1 characters; the first 1,000,000 are shown.")
                         .arg(QString::fromStdString(
                             BigCountText(overview_->Length(formula, FormulaSyntax::kProgram)))),
                     this);
      note->setWordWrap(true);
      auto* save = new QPushButton(QStringLiteral("Save whole formula..."), this);
      connect(save, &QPushButton::clicked, this, [this, formula] { SaveFormula(formula); });
      buttons->addWidget(save);
      grid->addWidget(note, line + 2, 1);
    }
    buttons->addStretch();
    grid->addWidget(caption, line, 0, Qt::AlignTop);
    grid->addWidget(edit, line, 1);
    grid->addLayout(buttons, line + 1, 1);
    line += 3;
  }
  column->addLayout(grid);
  form_ =
      new QLabel(overview_->Minimal() ? QStringLiteral("Form: minimal")
                                      : QStringLiteral("Form: irredundant (not proven minimal)"),
                 this);
  form_->setObjectName(QStringLiteral("form"));
  column->addWidget(form_);

  const std::size_t n = overview_->Names().size();
  const bool drawn =
      n >= kMinKarnaughVariables && n <= kMaxKarnaughVariables && overview_->Minimal();
  auto* bottom = new QDialogButtonBox(QDialogButtonBox::Close, this);
  if (drawn) {
    map_ = new KarnaughMapWidget(overview_->Names(), overview_->AgreeProducts(std::size_t{1} << n),
                                 this);
    column->addWidget(map_, 0, Qt::AlignHCenter);
    QPushButton* picture =
        bottom->addButton(QStringLiteral("Save picture..."), QDialogButtonBox::ActionRole);
    connect(picture, &QPushButton::clicked, this, &AnswerOverviewDialog::SavePicture);
  } else {
    column->addWidget(
        new QLabel(QStringLiteral("The Karnaugh map is drawn for 2 to 6 variables."), this));
  }
  connect(bottom, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(bottom);
}

QString AnswerOverviewDialog::Verdict() const {
  return verdict_->text();
}
QString AnswerOverviewDialog::Formula(AnswerFormula formula) const {
  return formulas_[static_cast<int>(formula)]->toPlainText();
}
QString AnswerOverviewDialog::Form() const {
  return form_->text();
}

void AnswerOverviewDialog::CopyFormula(AnswerFormula formula, FormulaSyntax syntax) {
  bool complete = true;
  const std::string text = overview_->Text(formula, syntax, kMaxShownFormula, &complete);
  if (complete) QApplication::clipboard()->setText(FromBytes(text));
}

void AnswerOverviewDialog::SaveFormula(AnswerFormula formula) {
  const QString path = ask_file(QStringLiteral("Save whole formula"),
                                QStringLiteral("Text files (*.txt);;All files (*)"));
  if (path.isEmpty()) return;
  work_->Save(std::filesystem::path(QFile::encodeName(path).toStdString()),
              overview_->Length(formula, FormulaSyntax::kProgram),
              [overview = overview_, formula](const std::function<bool(std::string_view)>& sink) {
                return overview->Write(formula, FormulaSyntax::kProgram, sink);
              });
}

void AnswerOverviewDialog::SavePicture() {
  if (map_ == nullptr) return;
  const QString path =
      ask_file(QStringLiteral("Save picture"), QStringLiteral("PNG images (*.png);;All files (*)"));
  if (path.isEmpty()) return;
  QImage image(map_->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  map_->render(&image);
  // Encoded on the worker thread; its size is known only then.
  work_->Save(
      std::filesystem::path(QFile::encodeName(path).toStdString()), 0,
      [image](const std::function<bool(std::string_view)>& sink) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) throw std::runtime_error("Cannot encode the picture");
        return sink(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
      });
}

}  // namespace boolequ
