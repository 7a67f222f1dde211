// The "Answer overview" window: one window that follows the solve and names its equation;
// its texts and Karnaugh map; products and loops linked both ways; map colours legible in a
// dark palette; a formula too long to show is cut and can be saved whole; the map saves as
// PNG or SVG with its extension; the "Don't care where:" field shapes the formulas and marks
// the map's free cells.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <stdexcept>
#include <string>
#include <vector>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/karnaugh_map_widget.h"
#include "frm_bool_equ/row_view.h"
#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

QAction* OverviewAction(Tfrm_boolean_equ& form) {
  for (QAction* action : form.actions()) {
    if (action->text() == "Answer overview...") return action;
  }
  return nullptr;
}

std::shared_ptr<const AnswerOverview> Overview(const std::string& left, const std::string& right,
                                               std::uint64_t max_products = kReadableProducts) {
  TreeStore store;
  OverviewControl control;
  control.max_products = max_products;
  return AnswerOverview::Compute(*SolveEquation(left, right, store), control);
}

// Waits until the window's overview computation has ended.
bool WaitForOverview(AnswerOverviewDialog* dialog) {
  return QTest::qWaitFor([dialog] { return !dialog->Computing(); }, 20000);
}

TEST(AnswerOverviewDialog, OpensFromTheWindowWithTheDefaultEquationsTexts) {
  Tfrm_boolean_equ form;
  QAction* action = OverviewAction(form);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  EXPECT_FALSE(action->isEnabled());  // nothing solved yet
  form.Button1Click();
  EXPECT_TRUE(action->isEnabled());
  EXPECT_TRUE(form.RET->toolTip().endsWith("\n\nThe sides agree for 6 of 8 assignments"));
  action->trigger();
  AnswerOverviewDialog* dialog = form.OverviewWindow();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), "Answer overview");
  EXPECT_EQ(dialog->Status().toStdString(), "Equation: a+b*c = b+a*c");
  EXPECT_EQ(dialog->Verdict(), "The sides agree for 6 of 8 assignments");
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree), "not(A)*not(B)+A*B+C");
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgreeProductOfSums), "(A+not(B)+C)*(not(A)+B+C)");
  EXPECT_EQ(dialog->Formula(AnswerFormula::kDiffer), "not(A)*B*not(C)+A*not(B)*not(C)");
  EXPECT_EQ(dialog->Form(), "Form: minimal");
  ASSERT_NE(dialog->Map(), nullptr);
  EXPECT_EQ(dialog->Map()->Products().size(), 3u);
  // Rows 010 and 100 differ; the map marks the other six.
  std::string marks;
  for (std::uint64_t row = 0; row < 8; ++row) marks += dialog->Map()->Agrees(row) ? '1' : '0';
  EXPECT_EQ(marks, "11010111");
  // The window's own texts stay as they were.
  EXPECT_EQ(form.Button1->text(), "Solve");
  dialog->close();
}

// Under the verdict the overview shows the first rows where the sides differ and agree, and
// the Answer list's tooltip says where they first differ; each solve replaces the last one's.
TEST(AnswerOverviewDialog, ShowsTheFirstDifferingAndAgreeingRowsAsTheTooltipDoes) {
  struct Case {
    const char* left;
    const char* right;
    const char* witnesses;  // in the overview
    const char* differ;     // at the end of the tooltip; empty: the verdict ends it
  };
  const Case cases[] = {
      {"a+b*c", "b+a*c", "They differ at: A=0  B=1  C=0  \nThey agree at: A=0  B=0  C=0  ",
       "They differ at: A=0  B=1  C=0"},
      {"a/b", "b/a", "They agree at: A=0  B=0  ", ""},
      {"a*b", "not(a*b)", "They differ at: A=0  B=0  ", "They differ at: A=0  B=0"},
      {"x1*x2*x3*x4*x5*x6*x7*x8*x9", "x9*x8*x7*x6*x5*x4*x3*x2*x1*not(x1*x5)",
       "They differ at: X1=1  X2=1  X3=1  X4=1  X5=1  X6=1  X7=1  X8=1  X9=1  \n"
       "They agree at: X1=0  X2=0  X3=0  X4=0  X5=0  X6=0  X7=0  X8=0  X9=0  ",
       "They differ at: X1=1  X2=1  X3=1  X4=1  X5=1  X6=1  X7=1  X8=1  X9=1"},
      {"1", "1", "They agree at: (no variables)", ""},
  };
  Tfrm_boolean_equ form;
  form.show();
  form.Button1Click();
  OverviewAction(form)->trigger();
  AnswerOverviewDialog* dialog = form.OverviewWindow();
  ASSERT_NE(dialog, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " = " + c.right);
    form.e1->setText(QString::fromUtf8(c.left));
    form.e2->setText(QString::fromUtf8(c.right));
    form.Button1Click();
    ASSERT_TRUE(WaitForOverview(dialog));
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.FindingDifferingRow(); }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(dialog->Witnesses().toStdString(), c.witnesses);
    const std::string tip = form.RET->toolTip().toStdString();
    const std::string verdict = dialog->Verdict().toStdString();
    const std::string end = *c.differ != '\0' ? verdict + "\n" + c.differ : verdict;
    EXPECT_TRUE(tip.ends_with("\n\n" + end)) << tip;
    // The window's own captions stay as they were.
    EXPECT_EQ(form.Button1->text(), "Solve");
  }
  dialog->close();
}

// The overview was a snapshot: a new solve left it showing the old formulas, and Ctrl+I
// opened a second one.
TEST(AnswerOverviewDialog, FollowsEverySolveAndStaysOneWindow) {
  Tfrm_boolean_equ form;
  form.show();
  form.Button1Click();
  OverviewAction(form)->trigger();
  AnswerOverviewDialog* dialog = form.OverviewWindow();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree), "not(A)*not(B)+A*B+C");

  form.e2->setText("a+b*c");
  form.Button1Click();
  // While the new overview computes, the old one says whose it is.
  if (dialog->Computing()) {
    EXPECT_EQ(dialog->Status().toStdString(),
              "This overview belongs to the previous equation, a+b*c = b+a*c. Computing the "
              "overview of a+b*c = a+b*c...");
  }
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->Status().toStdString(), "Equation: a+b*c = a+b*c");
  EXPECT_EQ(dialog->Verdict(), "The sides agree for every assignment (8 of 8)");
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree), "1");

  // A failed solve leaves the overview of the last good one.
  DialogHooks quiet;
  quiet.report_error = [](const QString&) {};
  form.Work().SetHooks(quiet);
  form.e1->setText("1/0");
  form.Button1Click();
  EXPECT_FALSE(dialog->Computing());
  EXPECT_EQ(dialog->Status().toStdString(), "Equation: a+b*c = a+b*c");

  // Ctrl+I and the menu entry raise the same window.
  form.e1->setText("a*b");
  form.Button1Click();
  OverviewAction(form)->trigger();
  OverviewAction(form)->trigger();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(form.findChildren<AnswerOverviewDialog*>().size(), 1);
  EXPECT_EQ(form.OverviewWindow(), dialog);
  EXPECT_EQ(dialog->Equation(), "a*b = a+b*c");
  EXPECT_TRUE(dialog->PendingEquation().isEmpty());

  // A closed window does not compute; opening it again brings it up to date.
  dialog->close();
  form.e1->setText("not(a)");
  form.Button1Click();
  EXPECT_FALSE(dialog->Computing());
  OverviewAction(form)->trigger();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->Equation(), "not(a) = a+b*c");
}

TEST(AnswerOverviewDialog, ACancelledComputationKeepsThePreviousOverviewMarked) {
  AnswerOverviewDialog dialog;
  TreeStore store;
  const std::shared_ptr<const SolveResult> small = SolveEquation("a", "b", store);
  dialog.Follow(small, "a = b");
  ASSERT_TRUE(WaitForOverview(&dialog));
  EXPECT_EQ(dialog.Equation(), "a = b");
  dialog.Follow(SolveEquation("a*b", "c", store), "a*b = c");
  dialog.CancelFollow();
  EXPECT_FALSE(dialog.Computing());
  EXPECT_EQ(dialog.Status().toStdString(),
            "This overview belongs to the previous equation, a = b. The overview of a*b = c was "
            "cancelled.");
  EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree), "not(A)*not(B)+A*B");
  // Nothing arrives later from the cancelled run.
  QTest::qWait(200);
  EXPECT_EQ(dialog.Equation(), "a = b");

  // A newer solve cancels the older computation: only the newest overview arrives.
  int ended = 0;
  QObject::connect(&dialog, &AnswerOverviewDialog::FollowEnded, [&ended] { ++ended; });
  dialog.Follow(SolveEquation("a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p", "q", store), "parity = q");
  dialog.Follow(SolveEquation("a*b", "c", store), "a*b = c");
  ASSERT_TRUE(WaitForOverview(&dialog));
  QTest::qWait(200);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(dialog.Equation(), "a*b = c");
  EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree).toStdString(),
            Overview("a*b", "c")->Text(AnswerFormula::kAgree));
}

// A result whose rows cannot be read: its overview fails.
class UnreadableResult : public SolveResult {
 public:
  const std::vector<std::string>& Names() const override { return names_; }
  bool Value(Side, std::uint64_t) const override { throw std::runtime_error("unreadable"); }
  BigCount AgreeingCount() const override { throw std::runtime_error("unreadable"); }
  std::uint64_t AgreeingRow(std::uint64_t) const override {
    throw std::runtime_error("unreadable");
  }
  std::size_t AgreeingRows(std::uint64_t, std::uint64_t*, std::size_t) const override {
    throw std::runtime_error("unreadable");
  }

 private:
  std::vector<std::string> names_{"X", "Y"};
};

TEST(AnswerOverviewDialog, AFailedComputationSaysSoAndKeepsThePreviousOverview) {
  AnswerOverviewDialog dialog;
  EXPECT_EQ(dialog.Status().toStdString(), "Nothing is solved yet.");
  TreeStore store;
  dialog.Follow(SolveEquation("a", "b", store), "a = b");
  ASSERT_TRUE(WaitForOverview(&dialog));
  dialog.Follow(std::make_shared<UnreadableResult>(), "x = y");
  ASSERT_TRUE(WaitForOverview(&dialog));
  EXPECT_EQ(dialog.Status().toStdString(),
            "This overview belongs to the previous equation, a = b. The overview of x = y could "
            "not be computed: unreadable");
  EXPECT_EQ(dialog.Equation(), "a = b");
  EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree), "not(A)*not(B)+A*B");
}

TEST(AnswerOverviewDialog, FormulaBoxesGrowAndWrapOnlyBetweenProducts) {
  // 30 products of four literals each.
  std::string left;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 6; ++j) {
      if (!left.empty()) left += "+";
      left.append("v").append(std::to_string(i)).append("*not(w");
      left.append(std::to_string(j)).append(")");
    }
  }
  AnswerOverviewDialog dialog(Overview(left, "1"));
  dialog.resize(600, 500);
  dialog.show();
  auto* box = dialog.findChild<QPlainTextEdit*>("formula0");
  ASSERT_NE(box, nullptr);
  auto* short_box = dialog.findChild<QPlainTextEdit*>("formula2");
  ASSERT_NE(short_box, nullptr);
  EXPECT_GT(box->height(), short_box->height());
  // Each line of the long box ends after a "+": the wrap never cuts a name or not(X).
  QTextBlock block = box->document()->firstBlock();
  ASSERT_TRUE(block.isValid());
  QTextLayout* layout = block.layout();
  ASSERT_GT(layout->lineCount(), 1);
  const QString text = block.text();
  for (int i = 0; i + 1 < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    const QString piece = text.mid(line.textStart(), line.textLength()).remove(QChar(0x200B));
    EXPECT_TRUE(piece.endsWith('+')) << piece.toStdString();
  }
  // What is copied has no break marks.
  box->selectAll();
  box->copy();
  EXPECT_EQ(QApplication::clipboard()->text(), dialog.Formula(AnswerFormula::kAgree));
  EXPECT_FALSE(dialog.Formula(AnswerFormula::kAgree).contains(QChar(0x200B)));
}

TEST(AnswerOverviewDialog, EachProductAndItsLoopAreLinkedBothWays) {
  AnswerOverviewDialog dialog(Overview("a*b+c*d/e", "f+not(a)"));
  dialog.show();
  KarnaughMapWidget* map = dialog.Map();
  QListWidget* products = dialog.ProductList();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(products, nullptr);
  const std::size_t count = map->Products().size();
  ASSERT_GT(count, 3u);
  ASSERT_EQ(static_cast<std::size_t>(products->count()), count);
  // Every loop has a colour of its own, and the list item the same.
  const KarnaughColors colors = map->Colors();
  QSet<QRgb> distinct;
  for (const Rgb& color : colors.loops) distinct.insert(ToQColor(color).rgb());
  EXPECT_EQ(static_cast<std::size_t>(distinct.size()), count);
  // The list names each product as the formula writes it.
  QStringList written;
  for (int i = 0; i < products->count(); ++i) {
    written << products->item(i)->text().section("  ", 1);
    EXPECT_TRUE(products->item(i)->text().startsWith(QString::number(i + 1) + "  "));
  }
  EXPECT_EQ(written.join('+'), dialog.Formula(AnswerFormula::kAgree));

  // Selecting a product highlights its loop; hovering another highlights that one until the
  // mouse leaves the list.
  products->setCurrentRow(2);
  EXPECT_EQ(map->Highlighted(), 2u);
  emit products->itemEntered(products->item(0));
  EXPECT_EQ(map->Highlighted(), 0u);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(products, &leave);
  EXPECT_EQ(map->Highlighted(), 2u);
  // Hovering a loop highlights its product: the mouse over a cell covered by product k only.
  const KarnaughLayout& layout = map->Layout();
  bool hovered = false;
  for (std::size_t m = 0; m < layout.map_count && !hovered; ++m) {
    for (std::size_t r = 0; r < layout.rows && !hovered; ++r) {
      for (std::size_t c = 0; c < layout.columns && !hovered; ++c) {
        const std::uint64_t row = layout.CellRow(m, r, c);
        std::vector<std::size_t> covering;
        for (std::size_t k = 0; k < count; ++k) {
          const Cube& cube = map->Products()[k];
          if (((row ^ cube.value) & cube.care) == 0) covering.push_back(k);
        }
        if (covering.size() != 1 || covering[0] == 2) continue;
        const QPoint at = map->CellRect(m, r, c).center();
        EXPECT_EQ(map->ProductAt(at), covering[0]);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), map->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(map, &move);
        EXPECT_EQ(products->currentRow(), static_cast<int>(covering[0]));
        EXPECT_EQ(map->Highlighted(), covering[0]);
        hovered = true;
      }
    }
  }
  EXPECT_TRUE(hovered);
}

TEST(AnswerOverviewDialog, MapColoursKeepTheirContrastInLightAndDarkPalettes) {
  // Row 111 is free.
  TreeStore store;
  const auto result = SolveEquation("a+b*c", "b+a*c", store);
  AnswerOverviewDialog dialog(
      AnswerOverview::Compute(*result, CompileDontCare("a*b*c", result->Names(), store, '.')));
  KarnaughMapWidget* map = dialog.Map();
  ASSERT_NE(map, nullptr);
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  // A dark palette whose highlight is pale: the old map put white digits on pale green.
  QPalette pale = dark;
  pale.setColor(QPalette::Highlight, QColor(220, 240, 220));
  for (const QPalette& palette : {QApplication::palette(), dark, pale}) {
    map->setPalette(palette);
    const KarnaughColors colors = map->Colors();
    EXPECT_GE(ContrastRatio(colors.agreeing_digit, colors.agreeing_cell), 4.5);
    EXPECT_GE(ContrastRatio(colors.other_digit, colors.other_cell), 4.5);
    EXPECT_GE(ContrastRatio(colors.free_digit, colors.free_cell), 4.5);
    EXPECT_NE(ToQColor(colors.agreeing_cell).rgb(), ToQColor(colors.other_cell).rgb());
    EXPECT_NE(ToQColor(colors.free_cell).rgb(), ToQColor(colors.other_cell).rgb());
    EXPECT_NE(ToQColor(colors.free_cell).rgb(), ToQColor(colors.agreeing_cell).rgb());
    // The picture paints those colours: the ground of an agreeing cell, between its loops'
    // lines and its digit.
    map->resize(map->sizeHint());
    const QImage image = map->grab().toImage();
    const QRect cell = map->CellRect(0, 0, 0);  // row 000 agrees
    ASSERT_TRUE(map->Agrees(map->Layout().CellRow(0, 0, 0)));
    const QPoint corner(cell.left() + 11, cell.bottom() - 11);
    EXPECT_EQ(QColor(image.pixel(corner * image.devicePixelRatio())).rgb(),
              ToQColor(colors.agreeing_cell).rgb());
    // Row 111 stands at map row 1 (A=1), column 2 (B C = 11).
    ASSERT_EQ(map->Layout().CellRow(0, 1, 2), 7u);
    ASSERT_EQ(map->Cell(0, 1, 2), KarnaughCell::kDontCare);
    const QRect free = map->CellRect(0, 1, 2);
    const QPoint free_corner(free.left() + 11, free.bottom() - 11);
    EXPECT_EQ(QColor(image.pixel(free_corner * image.devicePixelRatio())).rgb(),
              ToQColor(colors.free_cell).rgb());
  }
}

TEST(AnswerOverviewDialog, MapIsAnAccessibleTableAndEveryButtonHasItsOwnName) {
  AnswerOverviewDialog dialog(Overview("a+b*c", "b+a*c"));
  dialog.show();
  QAccessibleInterface* map = QAccessible::queryAccessibleInterface(dialog.Map());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->role(), QAccessible::Table);
  QAccessibleTableInterface* table = map->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->columnCount(), 4);
  EXPECT_EQ(map->childCount(), 8);
  // Rows A, columns B C in Gray order 00 01 11 10; row 010 differs.
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "A=0 B=0 C=0: 1");
  EXPECT_EQ(table->cellAt(0, 3)->text(QAccessible::Name), "A=0 B=1 C=0: 0");
  EXPECT_EQ(table->cellAt(1, 2)->text(QAccessible::Name), "A=1 B=1 C=1: 1");
  EXPECT_EQ(map->child(6)->text(QAccessible::Name), "A=1 B=1 C=1: 1");
  EXPECT_EQ(map->indexOfChild(map->child(6)), 6);
  EXPECT_EQ(table->cellAt(2, 0), nullptr);

  QStringList names;
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->isVisible())
      names << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
  }
  EXPECT_TRUE(names.contains("Copy agree"));
  EXPECT_TRUE(names.contains("Copy agree as"));
  EXPECT_TRUE(names.contains("Copy differ as"));
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
      << names.join(", ").toStdString();

  // "Copy as" offers every syntax but our own, which Copy copies.
  QPushButton* agree_as = nullptr;
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->accessibleName() == "Copy agree as") agree_as = button;
  }
  ASSERT_NE(agree_as, nullptr);
  ASSERT_NE(agree_as->menu(), nullptr);
  const QList<QAction*> entries = agree_as->menu()->actions();
  ASSERT_EQ(static_cast<std::size_t>(entries.size()), std::size(kFormulaSyntaxes) - 1);
  for (std::size_t s = 1; s < std::size(kFormulaSyntaxes); ++s) {
    QAction* entry = entries[static_cast<qsizetype>(s - 1)];
    EXPECT_EQ(entry->text().toStdString(), kFormulaSyntaxes[s].caption);
    entry->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              dialog.Overview()->Text(AnswerFormula::kAgree, kFormulaSyntaxes[s].syntax));
  }
}

TEST(AnswerOverviewDialog, LongFormulaIsCutAndSavedWhole) {
  std::string parity = "a1";
  for (int i = 2; i <= 18; ++i) parity.append("/a").append(std::to_string(i));
  const auto overview = Overview(parity, "1", 0);
  AnswerOverviewDialog dialog(overview);
  const BigCount length = overview->Length(AnswerFormula::kAgree, FormulaSyntax::kProgram);
  ASSERT_GT(length, kMaxShownFormula);
  EXPECT_EQ(static_cast<std::size_t>(dialog.Formula(AnswerFormula::kAgree).size()),
            kMaxShownFormula);
  EXPECT_EQ(dialog.Form(), "Form: irredundant (not proven minimal)");
  EXPECT_EQ(dialog.Map(), nullptr);
  QTemporaryDir dir;
  const QString path = dir.filePath("agree.txt");
  dialog.Work().SetHooks(
      {.ask_formula_file = [&path](const QString&, const QString&) { return path; }});
  dialog.SaveFormula(AnswerFormula::kAgree);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  EXPECT_EQ(static_cast<BigCount>(saved.size()), length);
  EXPECT_TRUE(saved.startsWith(dialog.Formula(AnswerFormula::kAgree).left(1000).toUtf8()));
}

// "Save picture..." wrote "kmap" without an extension, and only at its size on the screen.
TEST(AnswerOverviewDialog, PicturesCarryTheirExtensionAndScale) {
  const auto overview = Overview("a*b+c*d/e", "f+not(a)");
  AnswerOverviewDialog dialog(overview);
  ASSERT_NE(dialog.Map(), nullptr);
  EXPECT_EQ(dialog.Map()->Layout().map_count, 4u);
  QTemporaryDir dir;
  struct Case {
    const char* given;
    bool svg;
    int scale;
    const char* saved;
  };
  const Case cases[] = {
      {"kmap", false, 1, "kmap.png"},      {"kmap2", false, 3, "kmap2.png"},
      {"big.PNG", false, 2, "big.PNG"},    {"kmap", true, 1, "kmap.svg"},
      {"drawn.svg", true, 1, "drawn.svg"},
  };
  const QSize size = dialog.Map()->sizeHint();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    dialog.Work().SetHooks({.ask_picture = [&] {
      return PictureChoice{dir.filePath(c.given), c.svg, c.scale};
    }});
    dialog.SavePicture();
    QFile file(dir.filePath(c.saved));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (c.svg) {
      EXPECT_TRUE(bytes.contains("<svg")) << bytes.left(200).toStdString();
    } else {
      QImage image;
      ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
      EXPECT_EQ(image.size(), size * c.scale);
    }
  }
  EXPECT_EQ(PicturePath("a.svg", false), "a.svg");
  EXPECT_EQ(PicturePath("a.b", true), "a.b.svg");
  // Seven variables: no map.
  AnswerOverviewDialog seven(Overview("a+b+c+d+e+f+g", "1"));
  EXPECT_EQ(seven.Map(), nullptr);
}

// At 768 pixels of height the six-variable overview cut off its buttons.
TEST(AnswerOverviewDialog, SixVariablesFitASmallScreen) {
  AnswerOverviewDialog dialog(Overview("a*b+c*d/e", "f+not(a)"));
  dialog.show();
  const QSize available = dialog.screen()->availableGeometry().size();
  EXPECT_LE(dialog.height(), available.height());
  EXPECT_LE(dialog.width(), available.width());
  EXPECT_LE(dialog.minimumSizeHint().height(), 768 - 60);
  auto* close = dialog.findChild<QPushButton*>();
  ASSERT_NE(close, nullptr);
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == "Save picture...") {
      EXPECT_TRUE(
          dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())));
    }
  }
}

// Types a condition into the window's field and presses Enter.
void EnterDontCare(AnswerOverviewDialog& dialog, const QString& condition) {
  QLineEdit* field = dialog.DontCareField();
  field->setFocus();
  field->setText(condition);
  QTest::keyClick(field, Qt::Key_Return);
}

// What the map shows, cell by cell in the order of the truth table's rows.
std::string MapMarks(const KarnaughMapWidget& map) {
  const KarnaughLayout& layout = map.Layout();
  std::string marks(std::size_t{1} << layout.variable_count, '?');
  for (std::size_t m = 0; m < layout.map_count; ++m) {
    for (std::size_t r = 0; r < layout.rows; ++r) {
      for (std::size_t c = 0; c < layout.columns; ++c) {
        marks[layout.CellRow(m, r, c)] = CellText(map.Cell(m, r, c))[0];
      }
    }
  }
  return marks;
}

TEST(AnswerOverviewDialog, DontCareFieldRecomputesWithTheCondition) {
  AnswerOverviewDialog dialog;
  dialog.show();
  ASSERT_NE(dialog.DontCareField(), nullptr);
  EXPECT_TRUE(dialog.DontCareField()->text().isEmpty());
  TreeStore store;
  dialog.Follow(SolveEquation("a*b", "a", store), "a*b = a");
  ASSERT_TRUE(WaitForOverview(&dialog));
  EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree), "not(A)+B");
  EXPECT_TRUE(dialog.FreeRowsNote().isEmpty());
  ASSERT_NE(dialog.Map(), nullptr);
  EXPECT_EQ(MapMarks(*dialog.Map()), "1101");

  struct Case {
    const char* condition;
    const char* agree;
    const char* sums;
    const char* differ;
    const char* marks;  // rows 00, 01, 10, 11
  };
  const Case cases[] = {
      // Outside not(a) the sides agree just where b holds; not(B) may cover the free 00.
      {"not(a)", "B", "B", "not(B)", "--01"},
      // Outside not(b) they always agree.
      {"not(b)", "1", "1", "0", "-1-1"},
      // Where a*not(b) is free, nothing is left to differ.
      {"a*not(b)", "1", "1", "0", "11-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    EnterDontCare(dialog, c.condition);
    EXPECT_TRUE(dialog.isVisible());  // Enter is not the dialog's Close
    EXPECT_TRUE(dialog.Computing() || dialog.Formula(AnswerFormula::kAgree) == c.agree);
    if (dialog.Computing()) {
      // The same equation again is no previous one.
      EXPECT_EQ(dialog.Status().toStdString(), "Computing the overview of a*b = a...");
    }
    ASSERT_TRUE(WaitForOverview(&dialog));
    EXPECT_EQ(dialog.Status().toStdString(), "Equation: a*b = a");
    EXPECT_TRUE(dialog.DontCareMessage().isEmpty());
    // The verdict counts the exact rows.
    EXPECT_EQ(dialog.Verdict(), "The sides agree for 3 of 4 assignments");
    EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree), c.agree);
    EXPECT_EQ(dialog.Formula(AnswerFormula::kAgreeProductOfSums), c.sums);
    EXPECT_EQ(dialog.Formula(AnswerFormula::kDiffer), c.differ);
    EXPECT_EQ(
        dialog.FreeRowsNote(),
        QStringLiteral("The formulas treat the rows where %1 holds as free.").arg(c.condition));
    ASSERT_NE(dialog.Map(), nullptr);
    EXPECT_EQ(MapMarks(*dialog.Map()), c.marks);
  }

  // The map's cells tell screen readers which are free: row A=0 (map row 0) under not(a).
  EnterDontCare(dialog, "a*not(b)");  // already shown: nothing to compute
  EXPECT_FALSE(dialog.Computing());
  // A condition that holds in no row frees none, and the note says so: "a&b" is one name that
  // the solver passes over, and 0 is never true.
  for (const char* nowhere : {"a&b", "0"}) {
    SCOPED_TRACE(nowhere);
    EnterDontCare(dialog, nowhere);
    ASSERT_TRUE(WaitForOverview(&dialog));
    EXPECT_EQ(dialog.FreeRowsNote(),
              QStringLiteral("The condition %1 holds in no row, so no row is free.").arg(nowhere));
    EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree), "not(A)+B");
  }

  EnterDontCare(dialog, "not(a)");
  ASSERT_TRUE(WaitForOverview(&dialog));
  QAccessibleInterface* map = QAccessible::queryAccessibleInterface(dialog.Map());
  ASSERT_NE(map, nullptr);
  QAccessibleTableInterface* table = map->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "A=0 B=0: free");
  EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), "A=0 B=1: free");
  EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), "A=1 B=0: 0");
  EXPECT_EQ(table->cellAt(1, 1)->text(QAccessible::Name), "A=1 B=1: 1");

  // An empty field is no condition.
  EnterDontCare(dialog, "  ");
  ASSERT_TRUE(WaitForOverview(&dialog));
  EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree), "not(A)+B");
  EXPECT_TRUE(dialog.FreeRowsNote().isEmpty());
  EXPECT_EQ(MapMarks(*dialog.Map()), "1101");
}

TEST(AnswerOverviewDialog, ARefusedConditionLeavesTheOverviewAsItWas) {
  AnswerOverviewDialog dialog;
  dialog.show();
  TreeStore store;
  dialog.Follow(SolveEquation("a*b", "a", store), "a*b = a");
  ASSERT_TRUE(WaitForOverview(&dialog));
  EnterDontCare(dialog, "not(a)");
  ASSERT_TRUE(WaitForOverview(&dialog));
  ASSERT_EQ(dialog.Formula(AnswerFormula::kAgree), "B");
  const auto shown = dialog.Overview();

  // A variable of neither side, a failed evaluation, a number that is none, a lone ")".
  for (const char* condition : {"a + d", "1/0", "*", ")"}) {
    SCOPED_TRACE(condition);
    EnterDontCare(dialog, condition);
    EXPECT_FALSE(dialog.Computing());
    EXPECT_FALSE(dialog.DontCareMessage().isEmpty());
    EXPECT_EQ(dialog.Overview(), shown);
    EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree), "B");
    EXPECT_EQ(dialog.FreeRowsNote(), "The formulas treat the rows where not(a) holds as free.");
    EXPECT_EQ(dialog.Status().toStdString(), "Equation: a*b = a");
    EXPECT_EQ(dialog.DontCareField()->accessibleDescription(), dialog.DontCareMessage());
  }
  EnterDontCare(dialog, "a + d");
  EXPECT_EQ(dialog.DontCareMessage(), "The don't-care condition uses D, which neither side uses.");
  // Leaving the field with the refused text changes nothing; a good one clears the message.
  dialog.DontCareField()->clearFocus();
  EXPECT_FALSE(dialog.Computing());
  EnterDontCare(dialog, "a");
  EXPECT_TRUE(dialog.DontCareMessage().isEmpty());
  ASSERT_TRUE(WaitForOverview(&dialog));
  EXPECT_EQ(dialog.FreeRowsNote(), "The formulas treat the rows where a holds as free.");
  EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree), "1");

  // After a cancel, leaving the unchanged field computes nothing; Enter computes again.
  EnterDontCare(dialog, "b");
  if (dialog.Computing()) {
    dialog.CancelFollow();
    EXPECT_EQ(dialog.Status().toStdString(), "The overview of a*b = a was cancelled.");
    EXPECT_EQ(dialog.FreeRowsNote(), "The formulas treat the rows where a holds as free.");
    dialog.DontCareField()->clearFocus();
    EXPECT_FALSE(dialog.Computing());
    EnterDontCare(dialog, "b");
    EXPECT_TRUE(dialog.Computing());
  }
  ASSERT_TRUE(WaitForOverview(&dialog));
  EXPECT_EQ(dialog.Status().toStdString(), "Equation: a*b = a");
  EXPECT_EQ(dialog.FreeRowsNote(), "The formulas treat the rows where b holds as free.");
}

// The condition stays in the field and shapes the overview of each solve in the main window;
// an equation without its variables is overviewed without it, and the window says so.
TEST(AnswerOverviewDialog, TheConditionAppliesToEachNextSolve) {
  Tfrm_boolean_equ form;
  form.show();
  form.e1->setText("a*b");
  form.e2->setText("a");
  form.Button1Click();
  OverviewAction(form)->trigger();
  AnswerOverviewDialog* dialog = form.OverviewWindow();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitForOverview(dialog));
  EnterDontCare(*dialog, "not(b)");
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree), "1");

  // a+b = a: outside not(b) the sides agree just where a holds.
  form.e1->setText("a+b");
  form.Button1Click();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->Equation(), "a+b = a");
  EXPECT_EQ(dialog->DontCareField()->text(), "not(b)");
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree), "A");
  EXPECT_EQ(dialog->FreeRowsNote(), "The formulas treat the rows where not(b) holds as free.");
  EXPECT_EQ(MapMarks(*dialog->Map()), "-0-1");

  // c = d has no b.
  form.e1->setText("c");
  form.e2->setText("d");
  form.Button1Click();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->Equation(), "c = d");
  EXPECT_EQ(dialog->DontCareMessage(),
            "The don't-care condition uses B, which neither side uses. This overview is computed "
            "without it.");
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree), "not(C)*not(D)+C*D");
  EXPECT_TRUE(dialog->FreeRowsNote().isEmpty());
  EXPECT_EQ(MapMarks(*dialog->Map()), "1001");

  // b is back: so is the condition, and the message has gone.
  form.e1->setText("a*b");
  form.e2->setText("a");
  form.Button1Click();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_TRUE(dialog->DontCareMessage().isEmpty());
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree), "1");
  EXPECT_EQ(MapMarks(*dialog->Map()), "-1-1");
  dialog->close();
}

// The overview of many variables reads the solve's diagram: an open overview asks the solve
// for it, and a result of the enumeration is solved again when the overview opens.
TEST(AnswerOverviewDialog, ManyVariablesAreSolvedForTheOverviewsDiagram) {
  Tfrm_boolean_equ form;
  form.show();
  std::vector<SolveNeed> needs;
  form.SetSolveFunction([&needs](std::string_view left, std::string_view right, TreeStore& store,
                                 const SolveControl& control, const SolveWatches& watches) {
    needs.push_back(control.need);
    SolveControl engine = control;
    // Rows alone come from the enumeration, which keeps no diagram.
    if (control.need == SolveNeed::kRows) engine.engine = SolveEngine::kEnumerate;
    return SolveEquation(left, right, store, engine, watches);
  });
  // a1*b1+...+a11*b11 = 0 over 22 variables.
  std::string pairs = "a1*b1";
  for (int i = 2; i <= 11; ++i) {
    const std::string k = std::to_string(i);
    pairs.append("+a").append(k).append("*b").append(k);
  }
  form.e1->setText(QString::fromStdString(pairs));
  form.e2->setText("0");
  form.Button1Click();
  OverviewAction(form)->trigger();
  AnswerOverviewDialog* dialog = form.OverviewWindow();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(needs, (std::vector<SolveNeed>{SolveNeed::kRows, SolveNeed::kOverview}));
  EXPECT_EQ(dialog->Verdict(), "The sides agree for 177,147 of 4,194,304 assignments");
  // 2^11 products are more than the overview computes at first; the button computes them.
  const QString named = QString::fromStdString(OverLimitText(kReadableProducts));
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree), named);
  EXPECT_NE(dialog->Formula(AnswerFormula::kDiffer), named);  // the 11 pairs
  auto* whole = dialog->findChild<QPushButton*>(QStringLiteral("computeWhole"));
  ASSERT_NE(whole, nullptr);
  whole->click();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("computeWhole")), nullptr);
  // 2^11 products of 11 negated names, one of each pair: 89 bytes each, joined by "+".
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree).size(), 2048 * 90 - 1);
  EXPECT_TRUE(dialog->Form().startsWith("Form: irredundant"));

  // While it is open, each solve asks for the overview.
  form.e2->setText("1");
  form.Button1Click();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(needs.back(), SolveNeed::kOverview);
  EXPECT_EQ(needs.size(), 3u);
  EXPECT_EQ(dialog->Verdict(), "The sides agree for 4,017,157 of 4,194,304 assignments");
  dialog->close();
}

}  // namespace
}  // namespace boolequ
