// The runner's work beside the window's other work: lanes that cancel only their own runs and
// run one worker at a time; the dialog hooks it keeps for the window and its dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/dialog_work.h"

namespace boolequ {
namespace {

// Bounds of the waits: generous, for a loaded machine.
constexpr int kWaitMs = 20000;

// Work beside that runs until it is cancelled, saying when it has started and stopped.
struct Endless {
  std::atomic<bool> started{false};
  std::atomic<bool> stopped{false};
  std::function<void(const WorkControl&)> Work() {
    return [this](const WorkControl& control) {
      started.store(true);
      while (!control.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      stopped.store(true);
      control.CheckCancel();
    };
  }
};

TEST(BesideLanes, ANewRunCancelsOnlyItsOwnLaneAndStartsOnceTheOldOneHasStopped) {
  QWidget window;
  BackgroundWork work(&window);
  const BackgroundWork::Lane reading = work.NewLane();
  ASSERT_NE(reading, BackgroundWork::kFirstLane);
  ASSERT_NE(work.NewLane(), reading);

  Endless overview;
  Endless first_reading;
  QStringList reports;
  work.RunBeside(overview.Work(), [&](const QString&) { reports << "overview"; });
  work.RunBeside(
      first_reading.Work(), [&](const QString&) { reports << "first reading"; }, reading);
  ASSERT_TRUE(QTest::qWaitFor([&] { return first_reading.started.load(); }, kWaitMs));
  // The newer reading cancels the older one and never runs beside it.
  bool older_stopped_before = false;
  work.RunBeside([&](const WorkControl&) { older_stopped_before = first_reading.stopped.load(); },
                 [&](const QString& error) { reports << "second reading" + error; }, reading);
  EXPECT_TRUE(work.BesideBusy(reading));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, kWaitMs));
  EXPECT_EQ(reports, QStringList{"second reading"});
  EXPECT_TRUE(older_stopped_before);
  EXPECT_FALSE(work.BesideBusy(reading));
  // The overview's lane went on all along.
  EXPECT_FALSE(overview.stopped.load());
  EXPECT_TRUE(work.BesideBusy());
  work.CancelBeside();
  ASSERT_TRUE(QTest::qWaitFor([&] { return overview.stopped.load(); }, kWaitMs));
  QTest::qWait(50);
  EXPECT_EQ(reports, QStringList{"second reading"});  // a cancelled run reports nothing
}

TEST(BesideLanes, ACancelDropsTheWorkThatWaitsAndAFailureIsReported) {
  QWidget window;
  BackgroundWork work(&window);
  const BackgroundWork::Lane lane = work.NewLane();
  Endless running;
  bool waiting_ran = false;
  QStringList reports;
  work.RunBeside(
      running.Work(), [&](const QString&) { reports << "running"; }, lane);
  work.RunBeside([&](const WorkControl&) { waiting_ran = true; },
                 [&](const QString&) { reports << "waiting"; }, lane);
  work.CancelBeside(lane);
  EXPECT_FALSE(work.BesideBusy(lane));
  ASSERT_TRUE(QTest::qWaitFor([&] { return running.stopped.load(); }, kWaitMs));
  work.RunBeside([](const WorkControl&) { throw std::runtime_error("Floating point overflow"); },
                 [&](const QString& error) { reports << error; }, lane);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, kWaitMs));
  EXPECT_EQ(reports, QStringList{"Floating point overflow"});
  EXPECT_FALSE(waiting_ran);
}

// A dialog's work runs in a lane of its own with its progress inside the dialog: a newer run
// replaces the older, Cancel stops it without a report, and a dialog that goes stops its work.
TEST(DialogWork, ShowsItsProgressInTheDialogAndStopsWithCancelOrTheDialog) {
  QWidget window;
  BackgroundWork work(&window);
  auto* dialog = new QWidget;
  auto* progress = new DialogWork(work, dialog);
  dialog->show();
  QStringList reports;
  Endless first;
  progress->Run(QStringLiteral("Reading..."), first.Work(),
                [&](const QString&) { reports << "first"; });
  EXPECT_TRUE(progress->Busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.started.load(); }, kWaitMs));
  // After half a second of work the progress shows inside the dialog.
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, kWaitMs));
  EXPECT_EQ(progress->Label()->text(), "Reading...");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(work.Busy());  // the window's own work may run meanwhile

  progress->Run(
      QStringLiteral("Solving..."), [](const WorkControl& control) { control.Report(0.5); },
      [&](const QString& error) { reports << "second" + error; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !progress->Busy(); }, kWaitMs));
  EXPECT_EQ(reports, QStringList{"second"});
  EXPECT_TRUE(first.stopped.load());
  EXPECT_FALSE(progress->isVisible());

  Endless cancelled;
  int ended = 0;
  QObject::connect(progress, &DialogWork::Ended, [&ended] { ++ended; });
  progress->Run(QStringLiteral("Reading..."), cancelled.Work(),
                [&](const QString&) { reports << "cancelled"; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.started.load(); }, kWaitMs));
  progress->CancelButton()->click();
  EXPECT_FALSE(progress->Busy());
  EXPECT_EQ(ended, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.stopped.load(); }, kWaitMs));

  Endless orphaned;
  progress->Run(QStringLiteral("Reading..."), orphaned.Work(),
                [&](const QString&) { reports << "orphaned"; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return orphaned.started.load(); }, kWaitMs));
  delete dialog;
  ASSERT_TRUE(QTest::qWaitFor([&] { return orphaned.stopped.load(); }, kWaitMs));
  QTest::qWait(50);
  EXPECT_EQ(reports, QStringList{"second"});  // nothing cancelled reported
}

// The window's counts and sizes group their digits as every text of ours does.
// A later SetHooks replaces only the hooks it sets, so a test that sets one hook keeps those
// its fixture set; every hook is taken, and the runner's own messages go through them.
TEST(DialogHooks, SetHooksTakesEachHookItSetsAndKeepsTheOthers) {
  QWidget window;
  BackgroundWork work(&window);
  std::string calls;
  DialogHooks first;
  first.report_error = [&](const QString&) { calls += "report "; };
  first.offer_save_instead = [&](BigCount) { return calls += "offer ", true; };
  first.ask_csv_file = [&] { return calls += "csv ", QString(); };
  first.confirm_large_save = [&](BigCount, BigCount) { return calls += "save ", true; };
  first.confirm_large_file = [&](BigCount) { return calls += "file ", false; };
  first.show_explanation = [&](QLineEdit*, const QString&, std::shared_ptr<const SideExplanation>) {
    calls += "read ";
  };
  first.ask_formula_file = [&](const QString&, const QString&) {
    return calls += "formula ", QString();
  };
  first.ask_picture = [&] { return calls += "picture ", PictureChoice{}; };
  first.compute_overview = [](const SolveResult&, const DontCare&, const OverviewControl&) {
    return std::shared_ptr<const AnswerOverview>();
  };
  first.prove_overview = [](const AnswerOverview&, const OverviewControl&) {
    return std::shared_ptr<const AnswerOverview>();
  };
  first.ask_table_file = [&] { return calls += "table ", QString(); };
  work.SetHooks(first);
  work.SetHooks({.report_error = [&](const QString&) { calls += "later "; }});

  const DialogHooks& hooks = work.Hooks();
  work.ReportError(QStringLiteral("failed"));
  EXPECT_FALSE(work.ConfirmLargeFile(1));
  hooks.offer_save_instead(1);
  hooks.ask_csv_file();
  hooks.confirm_large_save(1, 1);
  hooks.show_explanation(nullptr, QString(), nullptr);
  hooks.ask_formula_file(QString(), QString());
  hooks.ask_picture();
  hooks.ask_table_file();
  EXPECT_EQ(calls, "later file offer csv save read formula picture table ");
  EXPECT_TRUE(hooks.compute_overview);
  EXPECT_TRUE(hooks.prove_overview);
}

TEST(CountAndSizeTexts, GroupMoreThanFourDigits) {
  const struct {
    QString text;
    const char* expected;
  } cases[] = {
      {CountText(1234), "1234"},
      {CountText(12345), "12,345"},
      {CountText(1'000'000), "1,000,000"},
      {CountText(BigCount{375391241899989753} * 1000 + 855), "375,391,241,899,989,753,855"},
      {SizeText(999), "999 bytes"},
      {SizeText(1536), "1.5 KiB"},
      {SizeText(BigCount{1} << 70), "1.0 ZiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text.toStdString(), c.expected);
}

}  // namespace
}  // namespace boolequ
