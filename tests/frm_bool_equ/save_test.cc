// The one save path: NAME.part renamed at the end, nothing left behind after a cancel or a
// failure, the system's reason in the message, a question before a file of more than 100 MB,
// and every save of the window and the overview dialog through the window's runner.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QLineEdit>
#include <QObject>
#include <QTemporaryDir>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/save_file.h"
#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

// Creates the part file as a save would, but hands out a descriptor of /dev/full, so every
// write fails with "No space left on device" while the part file stands on the disk.
int OpenOnAFullDisk(const std::filesystem::path& part) {
  const int real = OpenForWriting(part);
  if (real < 0) return real;
  ::close(real);
  return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
}

// Three pieces of text; the sink's answer is passed on.
bool ThreePieces(const std::function<bool(std::string_view)>& sink) {
  return sink("one,") && sink("two,") && sink("three");
}

// Neither the file nor its part file exists.
bool NothingLeftAt(const std::filesystem::path& path) {
  std::filesystem::path part = path;
  part += ".part";
  return !std::filesystem::exists(path) && !std::filesystem::exists(part);
}

std::string Contents(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

class SaveFileTest : public testing::Test {
 protected:
  bool NothingLeft() const { return NothingLeftAt(path_); }

  QTemporaryDir dir_;
  std::filesystem::path path_ = dir_.filePath("saved.txt").toStdString();
  WorkControl control_;
};

TEST_F(SaveFileTest, WritesThePartFileAndRenamesIt) {
  std::vector<double> progress;
  control_.progress = [&progress](double done) { progress.push_back(done); };
  EXPECT_EQ(SaveFile(path_, 13, ThreePieces, control_), "");
  EXPECT_EQ(Contents(path_), "one,two,three");
  EXPECT_FALSE(std::filesystem::exists(path_.string() + ".part"));
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

TEST_F(SaveFileTest, ACancelOrAFailureLeavesNothingBehind) {
  std::atomic<bool> cancel{false};
  control_.cancel = &cancel;
  // Cancelled after the first piece.
  EXPECT_EQ(SaveFile(
                path_, 13,
                [&cancel](const std::function<bool(std::string_view)>& sink) {
                  const bool first = sink("one,");
                  cancel = true;
                  return first && sink("two,") && sink("three");
                },
                control_),
            "");
  EXPECT_TRUE(NothingLeft());
  cancel = false;

  EXPECT_EQ(SaveFile(path_, 13, ThreePieces, control_, OpenOnAFullDisk), "No space left on device");
  EXPECT_TRUE(NothingLeft());

  EXPECT_EQ(SaveFile(dir_.filePath("missing/saved.txt").toStdString(), 13, ThreePieces, control_),
            "No such file or directory");

  EXPECT_THROW(SaveFile(
                   path_, 13,
                   [](const std::function<bool(std::string_view)>& sink) -> bool {
                     sink("one,");
                     throw std::runtime_error("the writer failed");
                   },
                   control_),
               std::runtime_error);
  EXPECT_TRUE(NothingLeft());
}

// A name without an extension gets the chosen type's; the question before a large save
// defaults to Cancel beyond 1 GB or the free space.
TEST(SaveChoices, ExtensionsAndTheDefaultAnswerToALargeSave) {
  const std::pair<const char*, const char*> names[] = {
      {"/tmp/table", "/tmp/table.csv"},
      {"/tmp/table.csv", "/tmp/table.csv"},
      {"/tmp/table.txt", "/tmp/table.txt"},  // a type typed on purpose stays
      {"/tmp/my.folder/table", "/tmp/my.folder/table.csv"},
  };
  for (const auto& [name, saved] : names) {
    EXPECT_EQ(WithDefaultExtension(name, "csv").string(), saved);
  }
  EXPECT_FALSE(LargeSaveDefaultsToCancel(200'000'000, 0));
  EXPECT_FALSE(LargeSaveDefaultsToCancel(200'000'000, 300'000'000));
  EXPECT_TRUE(LargeSaveDefaultsToCancel(200'000'000, 100'000'000));
  EXPECT_TRUE(LargeSaveDefaultsToCancel(1'000'000'001, 0));
  EXPECT_TRUE(LargeSaveDefaultsToCancel(BigCount{1} << 71, std::uint64_t{1} << 62));
}

// A window whose saves report and ask through recorded dialogs.
class WindowSaveTest : public testing::Test {
 protected:
  WindowSaveTest() {
    DialogHooks dialogs;
    dialogs.report_error = [this](const QString& message) { errors_ << message; };
    dialogs.ask_csv_file = [this] { return QString::fromStdString(path_.string()); };
    dialogs.confirm_large_save = [](BigCount, BigCount) { return true; };
    dialogs.confirm_large_file = [this](BigCount bytes) {
      asked_bytes_ = bytes;
      return accept_large_file_;
    };
    form_.Work().SetHooks(dialogs);
  }

  bool NothingLeft() const { return NothingLeftAt(path_); }
  void CancelEveryWork() {
    QObject::connect(&form_, &Tfrm_boolean_equ::WorkStarted, &form_, &Tfrm_boolean_equ::CancelWork);
  }

  Tfrm_boolean_equ form_;
  QTemporaryDir dir_;
  std::filesystem::path path_ = dir_.filePath("saved.csv").toStdString();
  QStringList errors_;
  BigCount asked_bytes_ = 0;
  bool accept_large_file_ = false;
};

TEST_F(WindowSaveTest, AFullDiskShowsTheReasonAndLeavesNothing) {
  form_.Button1Click();
  form_.Work().SetOpenPartFile(OpenOnAFullDisk);
  form_.SaveCsv(form_.LV);
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_[0], QStringLiteral("Cannot write the file '%1': No space left on device")
                            .arg(QString::fromStdString(path_.string())));
  EXPECT_TRUE(NothingLeft());
  EXPECT_FALSE(form_.Busy());
}

TEST_F(WindowSaveTest, ACsvSavedWithoutAnExtensionGetsOne) {
  form_.Button1Click();
  path_ = dir_.filePath("table").toStdString();
  form_.SaveCsv(form_.LV);
  EXPECT_TRUE(errors_.isEmpty());
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_TRUE(std::filesystem::exists(dir_.filePath("table.csv").toStdString()));
}

TEST_F(WindowSaveTest, ACancelledCsvSaveLeavesNothing) {
  form_.e1->setText("a1+a2+a3+a4+a5+a6+a7+a8+a9+a10+a11+a12+a13+a14+a15+a16+a17+a18+a19+a20");
  form_.Button1Click();
  CancelEveryWork();
  form_.SaveCsv(form_.LV);
  EXPECT_TRUE(NothingLeft());
  EXPECT_TRUE(errors_.isEmpty());
}

// The overview dialog saves through the window's runner: it asks before a formula of more
// than 100 MB, and a cancel leaves nothing.
TEST_F(WindowSaveTest, TheOverviewsLargeFormulaAsksFirstAndACancelLeavesNothing) {
  std::string parity = "a1";
  for (int i = 2; i <= 22; ++i) parity.append("/a").append(std::to_string(i));
  TreeStore store;
  SolveControl control;
  control.need = SolveNeed::kOverview;  // the overview of 22 variables reads the diagram
  OverviewControl whole;
  whole.max_products = 0;
  const auto overview = AnswerOverview::Compute(*SolveEquation(parity, "1", store, control), whole);
  const BigCount length = overview->Length(AnswerFormula::kAgree, FormulaSyntax::kProgram);
  ASSERT_GT(length, kMaxUnaskedSaveBytes);
  AnswerOverviewDialog dialog(overview, &form_, &form_.Work());
  dialog.Work().SetHooks({.ask_formula_file = [this](const QString&, const QString&) {
    return QString::fromStdString(path_.string());
  }});
  dialog.SaveFormula(AnswerFormula::kAgree);
  EXPECT_EQ(asked_bytes_, length);
  EXPECT_TRUE(NothingLeft());  // declined

  accept_large_file_ = true;
  CancelEveryWork();
  dialog.SaveFormula(AnswerFormula::kAgree);
  EXPECT_TRUE(NothingLeft());
  EXPECT_TRUE(errors_.isEmpty());
}

}  // namespace
}  // namespace boolequ
