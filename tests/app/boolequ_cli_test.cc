// boolequ-cli solve as a whole program: its exact output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct CliRun {
  std::string out;
  int status;
};

// Runs boolequ-cli with the arguments (already quoted for the shell); stderr is dropped.
CliRun RunCli(const std::string& arguments) {
  const std::string command = std::string(BOOLEQU_CLI) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  CliRun run{"", -1};
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    run.out.append(buffer, got);
  }
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(BoolequCliSolve, PrintsTheAnswerLinesWithTheirTrailingBlanks) {
  const CliRun run = RunCli("solve 'a+b*c' 'b+a*c'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Answer\nA=0  B=0  C=0  \nA=0  B=0  C=1  \nA=0  B=1  C=1  \nA=1  B=0  C=1  \n"
            "A=1  B=1  C=0  \nA=1  B=1  C=1  \n");
}

TEST(BoolequCliSolve, CountPrintsOnlyTheNumberOfAgreeingRows) {
  EXPECT_EQ(RunCli("solve --count 'a+b*c' 'b+a*c'").out, "6\n");
  EXPECT_EQ(RunCli("solve --count a 'not(a)'").out, "0\n");
}

TEST(BoolequCliSolve, TablesComeFirstWithTabs) {
  const CliRun run = RunCli("solve --tables b 'a'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "A\tB\tResult\n0\t0\t0\n0\t1\t1\n1\t0\t0\n1\t1\t1\n\n"
            "A\tB\tResult\n0\t0\t0\n0\t1\t0\n1\t0\t1\n1\t1\t1\n\n"
            "Answer\nA=0  B=0  \nA=1  B=1  \n");
  EXPECT_EQ(RunCli("solve --tables 1 '1+0'").out,
            "Result\n1\n\nResult\n1\n\nAnswer\n(no variables)\n");
}

TEST(BoolequCliSolve, FailuresExitOneAndUsageErrorsTwo) {
  std::string many = "v0";
  for (int i = 1; i <= 30; ++i) many.append("+v").append(std::to_string(i));
  const CliRun failed = RunCli("solve '" + many + "' 1");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(RunCli("solve a").status, 2);
  EXPECT_EQ(RunCli("solve --bogus a b").status, 2);
}

}  // namespace
