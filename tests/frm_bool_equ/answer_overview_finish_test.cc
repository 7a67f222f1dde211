// The overview's finishing touches: loop numbers that hide no digit and no other number, loops
// that stay inside their maps in a saved SVG, formulas that wrap between their terms, the
// window beside the main window at its content's size, a progress that names its stage, the
// previous equation's overview faint, a visible focus on every Tab stop and a tooltip on every
// control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/karnaugh_map_widget.h"
#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

const char* const kNames[] = {"a", "b", "c", "d", "e", "f", "g", "h"};

// The sum of the minterms of a random function of the first n names, each row true with the
// given chance; "0" for none.
std::string RandomFunction(std::size_t n, double chance, std::mt19937& random) {
  std::bernoulli_distribution pick(chance);
  std::string text;
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    if (!pick(random)) continue;
    if (!text.empty()) text += '+';
    for (std::size_t v = 0; v < n; ++v) {
      if (v > 0) text += '*';
      const bool one = ((row >> (n - 1 - v)) & 1) != 0;
      text += one ? std::string(kNames[v]) : "not(" + std::string(kNames[v]) + ")";
    }
  }
  return text.empty() ? "0" : text;
}

TEST(OverviewMapNumbers, NeverCoverADigitNorEachOther) {
  std::mt19937 random(20270103);
  int maps = 0;
  for (std::size_t n = 2; n <= 6; ++n) {
    for (int round = 0; round < 40; ++round) {
      TreeStore store;
      const std::string left = RandomFunction(n, round % 3 == 0 ? 0.3 : 0.6, random);
      // Every name appears on the right, in a product that never holds.
      std::string right = "not(a)";
      for (std::size_t v = 0; v < n; ++v) right += std::string("*") + kNames[v];
      const auto result = SolveEquation(left, "not(" + right + ")", store);
      ASSERT_EQ(result->Names().size(), n);
      // Every third function leaves some rows free.
      DontCare condition;
      if (round % 3 == 1) {
        condition = CompileDontCare(RandomFunction(n, 0.15, random), result->Names(), store, '.');
      }
      const auto overview = AnswerOverview::Compute(*result, condition);
      KarnaughMapWidget map(overview->Names(), overview->AgreeProducts(std::size_t{1} << n),
                            nullptr,
                            [overview](std::uint64_t row) { return overview->DontCareAt(row); });
      map.resize(map.sizeHint());
      const KarnaughLayout& layout = map.Layout();
      const std::vector<QRect> badges = map.BadgeRects();
      ASSERT_EQ(badges.size(), map.Products().size());
      for (std::size_t i = 0; i < badges.size(); ++i) {
        SCOPED_TRACE(left + " product " + std::to_string(i + 1));
        ASSERT_FALSE(badges[i].isNull());
        EXPECT_TRUE(map.rect().contains(badges[i]));
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(badges[i].intersects(badges[j]));
        bool in_own_cell = false;
        for (std::size_t m = 0; m < layout.map_count; ++m) {
          for (std::size_t r = 0; r < layout.rows; ++r) {
            for (std::size_t c = 0; c < layout.columns; ++c) {
              EXPECT_FALSE(badges[i].intersects(map.DigitRect(m, r, c)));
              const Cube& cube = map.Products()[i];
              const bool covered = ((layout.CellRow(m, r, c) ^ cube.value) & cube.care) == 0;
              if (covered && map.CellRect(m, r, c).contains(badges[i])) in_own_cell = true;
            }
          }
        }
        // Each number stands in a cell of its own loop.
        EXPECT_TRUE(in_own_cell);
      }
      ++maps;
    }
  }
  EXPECT_EQ(maps, 200);
}

// A larger font makes larger cells, so that the numbers stay clear of the digits.
TEST(OverviewMapNumbers, StayClearInALargeFont) {
  TreeStore store;
  const auto result = SolveEquation("a*b+c*d/e", "f+not(a)", store);
  const auto overview = AnswerOverview::Compute(*result);
  KarnaughMapWidget map(overview->Names(), overview->AgreeProducts(64));
  QFont large = map.font();
  large.setPointSizeF(large.pointSizeF() * 2.5);
  map.setFont(large);
  map.resize(map.sizeHint());
  const std::vector<QRect> badges = map.BadgeRects();
  ASSERT_GT(badges.size(), 3u);
  for (std::size_t i = 0; i < badges.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(badges[i].intersects(badges[j]));
    for (std::size_t m = 0; m < map.Layout().map_count; ++m) {
      for (std::size_t r = 0; r < map.Layout().rows; ++r) {
        for (std::size_t c = 0; c < map.Layout().columns; ++c) {
          EXPECT_FALSE(badges[i].intersects(map.DigitRect(m, r, c)));
        }
      }
    }
  }
}

// The loops that wrap around a map's edge were cut by a clip, which a saved SVG picture did not
// keep: they ran on over the labels and the next map. Drawn from the saved file, every pixel
// of a loop's colour lies inside a map.
TEST(OverviewMapPicture, TheSavedSvgKeepsEachLoopInsideItsMap) {
  QTemporaryDir dir;
  for (const char* left : {"a*b+not(c)*d/b", "a*b+c*d/e+not(f)*not(b)"}) {
    SCOPED_TRACE(left);
    TreeStore store;
    AnswerOverviewDialog dialog(AnswerOverview::Compute(*SolveEquation(left, "1", store)));
    KarnaughMapWidget* map = dialog.Map();
    ASSERT_NE(map, nullptr);
    const QString path = dir.filePath("map.svg");
    dialog.Work().SetHooks({.ask_picture = [&] { return PictureChoice{path, true, 1}; }});
    dialog.SavePicture();
    QSvgRenderer svg(path);
    ASSERT_TRUE(svg.isValid());
    QImage drawn(map->sizeHint(), QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    const KarnaughLayout& layout = map->Layout();
    std::vector<QRect> maps;
    for (std::size_t m = 0; m < layout.map_count; ++m) {
      maps.push_back(map->CellRect(m, 0, 0)
                         .united(map->CellRect(m, layout.rows - 1, layout.columns - 1))
                         .adjusted(-3, -3, 3, 3));
    }
    int coloured = 0;
    int outside = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        // The loops' hues are strong; text, grid and cells are greys or a pale tint.
        if (QColor(drawn.pixel(x, y)).hsvSaturation() < 120) continue;
        ++coloured;
        if (std::none_of(maps.begin(), maps.end(),
                         [&](const QRect& area) { return area.contains(x, y); })) {
          ++outside;
        }
      }
    }
    EXPECT_GT(coloured, 500);
    EXPECT_EQ(outside, 0);
  }
}

// Where each line of a formula box ends, as positions in the formula without its marks.
struct Wrap {
  QString formula;
  std::vector<qsizetype> line_ends;  // all lines but the last
  int width = 0;                     // of a line, in pixels
};

Wrap WrapOf(QPlainTextEdit* box) {
  Wrap wrap;
  QTextBlock block = box->document()->firstBlock();
  const QString text = block.text();
  QTextLayout* layout = block.layout();
  const auto is_mark = [](QChar c) { return c == QChar(0x200B) || c == QChar(0x2060); };
  for (int i = 0; i + 1 < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    const qsizetype end = line.textStart() + line.textLength();
    qsizetype plain = 0;
    for (qsizetype k = 0; k < end; ++k) plain += is_mark(text[k]) ? 0 : 1;
    wrap.line_ends.push_back(plain);
  }
  for (const QChar c : text) {
    if (!is_mark(c)) wrap.formula += c;
  }
  wrap.width = box->viewport()->width() - 2 * static_cast<int>(box->document()->documentMargin());
  return wrap;
}

// The positions after which a formula may wrap: after each joint of its terms; inside a term
// wider than `width`, after each joint of its parts.
std::set<qsizetype> AllowedBreaks(const QString& formula, bool product_of_sums,
                                  const QFontMetricsF& metrics, int width) {
  const QChar term_joint = product_of_sums ? '*' : '+';
  const QChar part_joint = product_of_sums ? '+' : '*';
  std::set<qsizetype> allowed;
  std::vector<qsizetype> inner;
  int depth = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= formula.size(); ++i) {
    const QChar c = i < formula.size() ? formula[i] : QChar('\0');
    if (c == '(') ++depth;
    if (c == ')') --depth;
    const bool end = i == formula.size() || (depth == 0 && c == term_joint);
    if (!end) {
      if (c == part_joint && depth == (product_of_sums ? 1 : 0)) inner.push_back(i + 1);
      continue;
    }
    const qsizetype stop = std::min(i + 1, formula.size());
    allowed.insert(stop);
    if (metrics.horizontalAdvance(formula.mid(start, stop - start)) > width) {
      allowed.insert(inner.begin(), inner.end());
    }
    inner.clear();
    start = stop;
  }
  return allowed;
}

TEST(OverviewFormulaWrap, EveryBoxWrapsOnlyBetweenItsTerms) {
  std::mt19937 random(3001);
  int wraps = 0;
  int inner_wraps = 0;
  for (int round = 0; round < 12; ++round) {
    const std::size_t n = 5 + static_cast<std::size_t>(round % 3);
    TreeStore store;
    const std::string left = RandomFunction(n, 0.5, random);
    const auto overview = AnswerOverview::Compute(*SolveEquation(left, "1", store));
    AnswerOverviewDialog dialog(overview);
    // Wide and narrow boxes; in the narrowest the sums of the product of sums pass a line.
    dialog.resize(round % 4 == 3 ? 260 : 380 + 90 * (round % 4), 500);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const AnswerFormula kind :
         {AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums, AnswerFormula::kDiffer}) {
      auto* box = dialog.findChild<QPlainTextEdit*>(
          QStringLiteral("formula%1").arg(static_cast<int>(kind)));
      ASSERT_NE(box, nullptr);
      const Wrap wrap = WrapOf(box);
      EXPECT_EQ(wrap.formula, dialog.Formula(kind));
      const std::set<qsizetype> allowed =
          AllowedBreaks(wrap.formula, kind == AnswerFormula::kAgreeProductOfSums,
                        QFontMetricsF(box->font()), wrap.width);
      const std::set<qsizetype> between =
          AllowedBreaks(wrap.formula, kind == AnswerFormula::kAgreeProductOfSums,
                        QFontMetricsF(box->font()), 1 << 30);
      for (const qsizetype end : wrap.line_ends) {
        EXPECT_TRUE(allowed.count(end) != 0)
            << wrap.formula.left(end).toStdString() << " / " << wrap.formula.mid(end).toStdString();
        ++wraps;
        if (between.count(end) == 0) ++inner_wraps;
      }
    }
  }
  // The formulas did wrap, some inside a term too long for its line.
  EXPECT_GT(wraps, 50);
  EXPECT_GT(inner_wraps, 0);
}

// Waits until the window's overview computation has ended.
bool WaitForOverview(AnswerOverviewDialog* dialog) {
  return QTest::qWaitFor([dialog] { return !dialog->Computing(); }, 20000);
}

// The main window's tables, in screen coordinates.
std::vector<QRect> Tables(const Tfrm_boolean_equ& form) {
  std::vector<QRect> tables;
  for (const QWidget* table :
       {static_cast<const QWidget*>(form.LV), static_cast<const QWidget*>(form.LW),
        static_cast<const QWidget*>(form.RET)}) {
    tables.emplace_back(table->mapToGlobal(QPoint(0, 0)), table->size());
  }
  return tables;
}

TEST(OverviewPlacement, OpensBesideTheMainWindowNeverOverItsTables) {
  struct Case {
    const char* name;
    int x;       // of the main window, from the screen's left (negative: from its right)
    bool right;  // whether the overview opens on the right
  };
  for (const Case& place :
       {Case{"left of the screen", 0, true}, Case{"right of the screen", -1, false}}) {
    SCOPED_TRACE(place.name);
    Tfrm_boolean_equ form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->availableGeometry();
    form.move(
        place.x >= 0 ? screen.left() + place.x : screen.right() + 1 - form.frameGeometry().width(),
        screen.top() + 20);
    form.Button1Click();
    form.ShowAnswerOverview();
    AnswerOverviewDialog* dialog = form.OverviewWindow();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitForOverview(dialog));
    QApplication::processEvents();
    const QRect main = form.frameGeometry();
    const QRect overview = dialog->frameGeometry();
    EXPECT_FALSE(overview.intersects(main));
    for (const QRect& table : Tables(form)) EXPECT_FALSE(overview.intersects(table));
    EXPECT_TRUE(screen.contains(overview));
    if (place.right) {
      EXPECT_GT(overview.left(), main.right());
    } else {
      EXPECT_LT(overview.right(), main.left());
    }
    EXPECT_EQ(overview.top(), main.top());
    dialog->close();
  }
}

// Moved by the user, the window stays where it was put, and never grows over the main window.
TEST(OverviewPlacement, AMovedWindowStaysAndGrowsNoFurtherThanTheMainWindow) {
  Tfrm_boolean_equ form;
  form.show();
  const QRect screen = form.screen()->availableGeometry();
  form.move(screen.right() + 1 - form.frameGeometry().width(), screen.top());
  form.e1->setText("a");
  form.e2->setText("b");
  form.Button1Click();
  form.ShowAnswerOverview();
  AnswerOverviewDialog* dialog = form.OverviewWindow();
  ASSERT_TRUE(WaitForOverview(dialog));
  ASSERT_LT(dialog->frameGeometry().right(), form.frameGeometry().left());
  const QPoint moved = dialog->pos() + QPoint(0, 30);
  dialog->move(moved);
  form.e2->setText("not(b)");
  form.Button1Click();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->pos(), moved);
  // Six variables make it wider: grown to the right, it would cover the main window.
  form.e1->setText("a*b+c*d/e");
  form.e2->setText("f+not(a)");
  form.Button1Click();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->pos(), moved);
  EXPECT_FALSE(dialog->frameGeometry().intersects(form.frameGeometry()));
  dialog->close();
}

TEST(OverviewPlacement, EachOverviewTakesTheSizeItsContentNeeds) {
  Tfrm_boolean_equ form;
  form.show();
  form.move(0, 0);
  form.e1->setText("a*b+c*d/e");
  form.e2->setText("f+not(a)");
  form.Button1Click();
  form.ShowAnswerOverview();
  AnswerOverviewDialog* dialog = form.OverviewWindow();
  ASSERT_TRUE(WaitForOverview(dialog));
  const QSize six = dialog->size();
  // A small overview after a large one: the window shrinks to it.
  form.e1->setText("a");
  form.e2->setText("b");
  form.Button1Click();
  ASSERT_TRUE(WaitForOverview(dialog));
  ASSERT_EQ(dialog->Equation(), "a = b");
  EXPECT_LT(dialog->height(), six.height() - 100);
  // A size the user gave the window stays.
  const QSize chosen = dialog->size() + QSize(-30, 40);
  dialog->resize(chosen);
  form.e2->setText("not(b)");
  form.Button1Click();
  ASSERT_TRUE(WaitForOverview(dialog));
  ASSERT_EQ(dialog->Equation(), "a = not(b)");
  EXPECT_EQ(dialog->size(), chosen);
  // It stays so for the overviews after.
  form.e2->setText("b");
  form.Button1Click();
  ASSERT_TRUE(WaitForOverview(dialog));
  EXPECT_EQ(dialog->size(), chosen);
  dialog->close();
}

// The overview's progress sat at one figure through its longest stages: now the bar is busy
// and names the stage. The computation is held in a stage on a latch that the test releases.
// Holds the dialog's next computations in their agree cover until the flag returned is raised.
std::shared_ptr<std::atomic<bool>> HoldComputations(AnswerOverviewDialog& dialog) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  dialog.Work().SetHooks(
      {.compute_overview = [release](const SolveResult& result, const DontCare& condition,
                                     const OverviewControl& control) {
        control.stage(OverviewStage::kAgreeCover);
        while (!release->load()) {
          control.CheckCancel();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return AnswerOverview::Compute(result, condition, control);
      }});
  return release;
}

TEST(OverviewProgress, TheBusyBarNamesTheStageReached) {
  AnswerOverviewDialog dialog;
  const auto release = HoldComputations(dialog);
  dialog.show();
  TreeStore store;
  dialog.Follow(SolveEquation("a+b*c", "b+a*c", store), "a+b*c = b+a*c");
  ASSERT_TRUE(dialog.Computing());
  EXPECT_TRUE(dialog.Progress()->isVisible());
  // Busy: no fraction.
  EXPECT_EQ(dialog.Progress()->minimum(), 0);
  EXPECT_EQ(dialog.Progress()->maximum(), 0);
  EXPECT_TRUE(QTest::qWaitFor(
      [&dialog] { return dialog.Stage() == "Finding the products of agree"; }, 20000));
  EXPECT_TRUE(dialog.Computing());
  EXPECT_EQ(dialog.Progress()->accessibleDescription(), "Finding the products of agree");
  release->store(true);
  ASSERT_TRUE(WaitForOverview(&dialog));
  EXPECT_FALSE(dialog.Progress()->isVisible());
  EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree), "not(A)*not(B)+A*B+C");
}

// The formulas of 9 to 16 variables come at once and their proofs after them: the quick
// overview is shown while the proof (held on a latch) runs, and the proven one replaces it.
// Meanwhile the verdict of a new equation stands beside the progress.
TEST(OverviewProgress, TheQuickFormulasComeFirstAndTheProofReplacesThem) {
  AnswerOverviewDialog dialog;
  dialog.show();
  auto release = std::make_shared<std::atomic<bool>>(false);
  dialog.Work().SetHooks(
      {.prove_overview = [release](const AnswerOverview& quick, const OverviewControl& control) {
        while (!release->load()) {
          control.CheckCancel();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return quick.Proven(control);
      }});
  TreeStore store;
  dialog.Follow(SolveEquation("a+b*c", "b+a*c", store), "a+b*c = b+a*c");
  ASSERT_TRUE(WaitForOverview(&dialog));  // 3 variables: proven at once, no proof waits
  EXPECT_EQ(dialog.Form(), "Form: minimal");

  const auto hold = HoldComputations(dialog);
  const std::string parity = "a/b/c/d/e/f/g/h/i/j";  // minimal as it is, not by its shape
  dialog.Follow(SolveEquation(parity, "1", store), QString::fromStdString(parity) + " = 1");
  auto* verdict = dialog.findChild<QLabel*>(QStringLiteral("pendingVerdict"));
  ASSERT_NE(verdict, nullptr);
  EXPECT_TRUE(verdict->isVisible());
  EXPECT_EQ(verdict->text(), "The sides agree for 512 of 1024 assignments.");
  hold->store(true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&dialog] { return dialog.Stage() == "Proving the formulas minimal"; }, 20000));
  EXPECT_TRUE(dialog.Computing());
  EXPECT_EQ(dialog.Verdict(), "The sides agree for 512 of 1024 assignments");
  EXPECT_EQ(dialog.Form(), "Form: irredundant (not proven minimal)");
  EXPECT_EQ(dialog.Formula(AnswerFormula::kAgree).count('+'), 511);
  EXPECT_FALSE(verdict->isVisible());  // the overview shown is this equation's
  release->store(true);
  ASSERT_TRUE(WaitForOverview(&dialog));
  EXPECT_EQ(dialog.Form(), "Form: minimal");
  EXPECT_FALSE(dialog.Progress()->isVisible());
}

// The darkest grey of the window's picture where the map stands (0 black to 255 white).
int DarkestOfMap(AnswerOverviewDialog& dialog) {
  KarnaughMapWidget* map = dialog.Map();
  const QImage picture =
      dialog.grab(QRect(map->mapTo(&dialog, QPoint(0, 0)), map->size())).toImage();
  int darkest = 255;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    }
  }
  return darkest;
}

TEST(OverviewDimming, ThePreviousEquationsOverviewIsFaintUnderItsBanner) {
  AnswerOverviewDialog dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  TreeStore store;
  dialog.Follow(SolveEquation("a+b*c", "b+a*c", store), "a+b*c = b+a*c");
  ASSERT_TRUE(WaitForOverview(&dialog));
  ASSERT_NE(dialog.Map(), nullptr);
  auto* content = dialog.findChild<QWidget*>("overviewContent");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->findChild<QWidget*>("faintCover"), nullptr);
  const int current = DarkestOfMap(dialog);
  EXPECT_LT(current, 60);  // the digits in the text's colour

  const auto release = HoldComputations(dialog);
  dialog.Follow(SolveEquation("a*b", "c", store), "a*b = c");
  ASSERT_TRUE(dialog.Computing());
  EXPECT_TRUE(dialog.Status().startsWith("This overview belongs to the previous equation"));
  EXPECT_GT(DarkestOfMap(dialog), current + 80);
  // Cancelled, the banner stays and so does the faint overview.
  dialog.CancelFollow();
  EXPECT_TRUE(dialog.Status().startsWith("This overview belongs to the previous equation"));
  EXPECT_GT(DarkestOfMap(dialog), current + 80);

  // The new equation's overview, once there, is drawn at full strength.
  release->store(true);
  dialog.Follow(SolveEquation("a*b", "c", store), "a*b = c");
  ASSERT_TRUE(WaitForOverview(&dialog));
  EXPECT_EQ(dialog.Status(), "Equation: a*b = c");
  EXPECT_EQ(dialog.findChild<QWidget*>("faintCover"), nullptr);
  EXPECT_EQ(DarkestOfMap(dialog), current);
}

// How many pixels of a widget's picture have the hue of the palette's highlight.
int HighlightPixels(QWidget* widget) {
  const QImage picture = widget->grab().toImage();
  const QColor highlight = widget->palette().color(QPalette::Active, QPalette::Highlight);
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel(picture.pixel(x, y));
      if (pixel.hsvSaturation() > 60 && std::abs(pixel.hsvHue() - highlight.hsvHue()) < 25) {
        ++count;
      }
    }
  }
  return count;
}

// Walking the Tab chain met the scroll area around the overview, a stop that shows no focus,
// and the formula boxes, which the style draws without one.
TEST(OverviewFocus, EveryTabStopIsAControlThatShowsItsFocus) {
  Tfrm_boolean_equ form;
  form.show();
  form.e1->setText("a*b+c*d/e");
  form.e2->setText("f+not(a)");
  form.Button1Click();
  form.ShowAnswerOverview();
  AnswerOverviewDialog* dialog = form.OverviewWindow();
  ASSERT_TRUE(WaitForOverview(dialog));
  QApplication::setActiveWindow(dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  dialog->DontCareField()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), dialog->DontCareField());
  std::vector<QWidget*> stops;
  for (int i = 0; i < 40; ++i) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    if (!stops.empty() && focused == stops.front()) break;
    stops.push_back(focused);
    // Each stop looks different with the focus: a frame in the highlight's colour.
    const int with_focus = HighlightPixels(focused);
    QTest::keyClick(focused, Qt::Key_Tab);
    EXPECT_GT(with_focus, HighlightPixels(focused) + 20)
        << focused->metaObject()->className() << " " << focused->accessibleName().toStdString();
  }
  QStringList names;
  for (QWidget* stop : stops) {
    auto* button = qobject_cast<QAbstractButton*>(stop);
    names << (!stop->accessibleName().isEmpty() ? stop->accessibleName()
              : button != nullptr               ? button->text()
                                                : stop->objectName());
    // A standard control, which the style draws with its focus.
    const bool standard = qobject_cast<QLineEdit*>(stop) != nullptr ||
                          qobject_cast<QAbstractButton*>(stop) != nullptr ||
                          qobject_cast<QPlainTextEdit*>(stop) != nullptr ||
                          qobject_cast<QAbstractItemView*>(stop) != nullptr;
    EXPECT_TRUE(standard) << stop->metaObject()->className();
    EXPECT_TRUE(stop->isVisible());
    EXPECT_TRUE(dialog->isAncestorOf(stop));
  }
  // Top to bottom: the field, each formula with its buttons, the products, the buttons below.
  EXPECT_EQ(names.join(", ").toStdString(),
            "Don't care where, agree, Copy agree, Copy agree as, agree as product of sums, Copy "
            "agree as product of sums, Copy agree as product of sums as, differ, Copy differ, "
            "Copy differ as, Products of agree, Save picture of the Karnaugh map, Close");
}

// The field lost its focus as the window went, and applied its condition with the members
// already gone.
TEST(OverviewFocus, TheWindowGoesWithAnEditedConditionInFocus) {
  auto* dialog = new AnswerOverviewDialog;
  dialog->show();
  TreeStore store;
  dialog->Follow(SolveEquation("a+b*c", "b+a*c", store), "a+b*c = b+a*c");
  ASSERT_TRUE(WaitForOverview(dialog));
  QApplication::setActiveWindow(dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  dialog->DontCareField()->setFocus();
  QTest::keyClicks(dialog->DontCareField(), "a*b");
  ASSERT_TRUE(dialog->DontCareField()->hasFocus());
  delete dialog;
  // The next window works as ever.
  AnswerOverviewDialog next;
  next.show();
  next.Follow(SolveEquation("a", "b", store), "a = b");
  ASSERT_TRUE(WaitForOverview(&next));
  EXPECT_EQ(next.Formula(AnswerFormula::kAgree), "not(A)*not(B)+A*B");
}

TEST(OverviewToolTips, EveryControlExplainsItself) {
  // One overview with a condition, a map and its products; one whose formulas pass the
  // limit of products, with "Compute the whole formula" and no map.
  const struct {
    const char* left;
    const char* right;
    const char* condition;
    std::uint64_t max_products;
  } cases[] = {{"a*b+c*d/e", "f+not(a)", "a*b*c*d", kReadableProducts},
               {"a/b/c/d/e/f/g", "1", "", 12}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.left);
    AnswerOverviewDialog dialog;
    TreeStore store;
    const auto result = SolveEquation(one.left, one.right, store);
    dialog.show();
    // Followed first, so that the window knows the result to compute whole.
    dialog.Follow(result, "the equation");
    ASSERT_TRUE(WaitForOverview(&dialog));
    OverviewControl control;
    control.max_products = one.max_products;
    dialog.ShowOverview(
        AnswerOverview::Compute(
            *result, CompileDontCare(one.condition, result->Names(), store, '.'), control),
        "the equation");
    dialog.DontCareField()->setText("a*");  // a message beside the field
    dialog.ApplyDontCare();
    int controls = 0;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
      if (widget->isHidden()) continue;
      const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                           qobject_cast<QLineEdit*>(widget) != nullptr ||
                           qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
                           qobject_cast<QAbstractItemView*>(widget) != nullptr ||
                           qobject_cast<QProgressBar*>(widget) != nullptr ||
                           qobject_cast<KarnaughMapWidget*>(widget) != nullptr;
      auto* label = qobject_cast<QLabel*>(widget);
      // A caption names the control it stands for; every other label tells something.
      const bool told = label != nullptr && label->buddy() == nullptr && !label->text().isEmpty();
      if (!control && !told) continue;
      // The field's own icon has its tooltip from the reading.
      if (qobject_cast<QLineEdit*>(widget->parentWidget()) != nullptr) continue;
      ++controls;
      EXPECT_FALSE(widget->toolTip().isEmpty())
          << widget->metaObject()->className() << " " << widget->objectName().toStdString() << " "
          << widget->accessibleName().toStdString() << " "
          << (label != nullptr ? label->text().toStdString() : std::string());
    }
    EXPECT_GT(controls, 15);
    // The keys are named where a control has its own.
    EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>("formula0")->toolTip().contains("Ctrl+C"));
    if (dialog.ProductList() != nullptr) {
      EXPECT_TRUE(dialog.ProductList()->toolTip().contains("Up and Down"));
    } else {
      EXPECT_NE(dialog.findChild<QPushButton*>("computeWhole"), nullptr);
    }
  }
}

}  // namespace
}  // namespace boolequ
