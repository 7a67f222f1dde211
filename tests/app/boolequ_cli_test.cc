// boolequ-cli as a whole program: its exact output, messages and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct CliRun {
  std::string out;
  std::string err;
  // The shell's exit status, which for a pipeline is that of its last command; -1 when the child
  // did not exit by itself.
  int status;
};

// Reads the bytes as they are, so that line ends and bytes outside UTF-8 can be compared exactly.
// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch folder of the test, removed with it.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp replaces the six X in the string it is given, so the pattern must be a writable
    // buffer. Each object gets a folder of its own, which lets tests run at the same time.
    std::string pattern = (std::filesystem::temp_directory_path() / "boolequ-cli-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  // Writes a file of the folder and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = path_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are in
    // the file before a caller passes its path to a run.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The most that one run may write to a file.
constexpr rlim_t kMaxOutputBytes = rlim_t{64} << 20;

// Runs boolequ-cli with the arguments (quoted for the shell, which may also redirect its
// standard input), its address space limited to `address_space_bytes` when that is not 0.
CliRun RunCli(const std::string& arguments, rlim_t address_space_bytes = 0) {
  // Declared first so that it outlives the run: the return value is built from the two files
  // before the destructor removes the folder.
  const ScratchFolder scratch;
  const std::string out_path = (scratch.Path() / "out").string();
  const std::string err_path = (scratch.Path() / "err").string();
  // The whole text goes to the shell as one command, which is why callers quote formulas and can
  // add pipes, redirections and command substitutions.
  const std::string command = std::string(BOOLEQU_CLI) + " " + arguments;
  // The limits below are set in the child, so they hold for the shell and the programs it starts
  // and leave the test process as it was.
  const pid_t child = fork();
  if (child == 0) {
    // A run that prints without end is stopped (SIGXFSZ) before it fills the disk.
    const rlimit file_size{kMaxOutputBytes, kMaxOutputBytes};
    setrlimit(RLIMIT_FSIZE, &file_size);
    if (address_space_bytes != 0) {
      const rlimit limit{address_space_bytes, address_space_bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    // Output goes to files instead of pipes: the parent only waits and reads afterwards, and a
    // child with much to print cannot block on a full pipe.
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; 127 is also the shell's status for a command it cannot find.
    // _exit leaves out the exit handlers and the unwritten stream buffers that the child copied
    // from the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {ReadFile(out_path), ReadFile(err_path), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The number of times must be 0 or more, because the cast for reserve would turn a negative one
// into a huge size.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// With C=1 both sides are A+B, so all four of those rows agree; with C=0 the sides are A and B, so
// only the two rows with A=B do. The rows 010 and 100 are the ones left out of the six lines.
TEST(BoolequCliSolve, PrintsTheAnswerLinesWithTheirTrailingBlanks) {
  const CliRun run = RunCli("solve 'a+b*c' 'b+a*c'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Answer\nA=0  B=0  C=0  \nA=0  B=0  C=1  \nA=0  B=1  C=1  \nA=1  B=0  C=1  \n"
            "A=1  B=1  C=0  \nA=1  B=1  C=1  \n");
}

// Blanks and tabs between the parts of a side never change what solve, a system, a
// don't-care condition or solve-for print: each spaced text against its unspaced twin.
TEST(BoolequCliSolve, BlanksBetweenThePartsNeverChangeTheAnswer) {
  const std::pair<const char*, const char*> twins[] = {
      {"'a + 0' 'a'", "'a+0' 'a'"},
      {"'(a + b) * c' ' not (a) + b'", "'(a+b)*c' 'not(a)+b'"},
      {"'not(b*not(c) + not(a)*not(b)*c)\t' '1 '", "'not(b*not(c)+not(a)*not(b)*c)' '1'"},
      {"--summary --dont-care ' not ( c ) ' -- 'a * b' ' a / c'",
       "--summary --dont-care 'not(c)' -- 'a*b' 'a/c'"},
  };
  for (const auto& [spaced, tight] : twins) {
    const CliRun spaced_run = RunCli(std::string("solve ") + spaced);
    const CliRun tight_run = RunCli(std::string("solve ") + tight);
    EXPECT_EQ(spaced_run.status, 0) << spaced << spaced_run.err;
    std::string spaced_out = spaced_run.out;
    // The summary names the condition as typed.
    const std::size_t condition = spaced_out.find("don't care: ");
    if (condition != std::string::npos) {
      spaced_out.replace(condition, spaced_out.find('\n', condition) - condition,
                         "don't care: not(c)");
    }
    EXPECT_EQ(spaced_out, tight_run.out) << spaced;
  }
  EXPECT_EQ(RunCli("solve 'a + 0' a").out, "Answer\nA=0  \nA=1  \n");
  const ScratchFolder files;
  const std::string spaced = files.Write("spaced.txt", " x + a = b * not ( y )\n\ty / 1 = a\n");
  const std::string tight = files.Write("tight.txt", "x+a=b*not(y)\ny/1=a\n");
  EXPECT_EQ(RunCli("solve --system " + spaced).out, RunCli("solve --system " + tight).out);
  EXPECT_EQ(RunCli("solve-for --system " + spaced + " x").out,
            RunCli("solve-for --system " + tight + " x").out);
}

TEST(BoolequCliSolve, CountPrintsOnlyTheNumberOfAgreeingRows) {
  EXPECT_EQ(RunCli("solve --count 'a+b*c' 'b+a*c'").out, "6\n");
  // a and not(a) differ in both rows, and a count of nothing is still printed as a number.
  EXPECT_EQ(RunCli("solve --count a 'not(a)'").out, "0\n");
}

TEST(BoolequCliSolve, TablesComeFirstWithTabs) {
  // The sides are given as b, then a, to tell two orders apart: the columns follow the sorted
  // names, while the tables follow the command line. The first Result column therefore repeats B
  // (0 1 0 1) and the second repeats A (0 0 1 1).
  const CliRun run = RunCli("solve --tables b 'a'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "A\tB\tResult\n0\t0\t0\n0\t1\t1\n1\t0\t0\n1\t1\t1\n\n"
            "A\tB\tResult\n0\t0\t0\n0\t1\t0\n1\t0\t1\n1\t1\t1\n\n"
            "Answer\nA=0  B=0  \nA=1  B=1  \n");
  // Without variables there are 2^0 = 1 rows. Both sides are 1 in it, so it agrees, and the answer
  // has a line that says so in place of the empty list of values.
  EXPECT_EQ(RunCli("solve --tables 1 '1+0'").out,
            "Result\n1\n\nResult\n1\n\nAnswer\n(no variables)\n");
}

// name1 op name2 op ... op nameN.
std::string Joined(const std::string& name, const std::string& op, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) text += op;
    // The numbers have no leading zeros, so the names sort by bytes as A1, A10, A11, ..., A2. The
    // expected columns and Answer lines of the tests below depend on that order.
    text.append(name).append(std::to_string(i));
  }
  return text;
}

TEST(BoolequCliSolve, CountsExactlyOverUpTo64Variables) {
  std::string pairs;  // a1*b1+...+a32*b32: small only with the pairs side by side
  for (int i = 1; i <= 32; ++i) {
    if (i > 1) pairs += "+";
    pairs.append("a").append(std::to_string(i)).append("*b").append(std::to_string(i));
  }
  // The counts can be derived by hand. A parity over 40 variables is 0 in half of the 2^40 rows,
  // and a product is 1 in a single row. Equal sides agree in all 2^64 rows, one more than a 64-bit
  // integer can hold. The sum of 32 pairs is 0 when every pair is 0, which 3 of the 4 assignments
  // of each pair give.
  const struct {
    std::string left, right, count;
  } cases[] = {
      {Joined("a", "/", 40), "0", "549755813888"},  // parity: 2^39
      {Joined("a", "*", 63), "1", "1"},
      {Joined("a", "+", 64), Joined("a", "+", 64), "18446744073709551616"},  // 2^64
      {pairs, "0", "1853020188851841"},                                      // 3^32
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli("solve --count '" + c.left + "' '" + c.right + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.count + "\n") << c.left;
  }
}

TEST(BoolequCliSolve, CountsExactlyBeyond64VariablesWhileTablesStopAt64) {
  std::string pairs;  // a1*b1+...+a100*b100: 3^100 of the 4^100 rows are 0
  for (int i = 1; i <= 100; ++i) {
    if (i > 1) pairs += "+";
    pairs.append("a").append(std::to_string(i)).append("*b").append(std::to_string(i));
  }
  const struct {
    std::string left, right, count;
  } cases[] = {
      {pairs, "0", "515377520732011331036461129765621272702107522001"},
      {pairs, "1", "1606938044258474898021230081010126141392437372510090727779375"},
      {Joined("v", "+", 129), "1", "680564733841876926926749214863536422911"},  // 2^129 - 1
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli("solve --count -- '" + c.left + "' '" + c.right + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.count + "\n") << c.left.substr(0, 20) << " = " << c.right;
  }
  const CliRun run = RunCli("solve --tables -- '" + pairs + "' 0");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Too many variables: 200 (at most 64)\n");
}

// Beyond 64 variables the Answer lines come from the agreement's diagram in row order, from
// the first, as far as they are read; a closed pipe ends them quietly.
TEST(BoolequCliSolve, AnswerLinesBeyond64VariablesComeInRowOrder) {
  std::string pairs;  // a1*b1+...+a50*b50: the first rows have every A false
  for (int i = 1; i <= 50; ++i) {
    if (i > 1) pairs += "+";
    pairs.append("a").append(std::to_string(i)).append("*b").append(std::to_string(i));
  }
  const CliRun run = RunCli("solve -- '" + pairs + "' 0 | head -5");
  EXPECT_EQ(run.err, "");
  std::string expected = "Answer\n";
  // The names sorted: A1, A10, ..., A19, A2, A20, ..., A50, A6, ..., A9, then the same of B;
  // B8 and B9, the last two, count up, then B7.
  for (const char* last : {"B7=0  B8=0  B9=0  \n", "B7=0  B8=0  B9=1  \n", "B7=0  B8=1  B9=0  \n",
                           "B7=0  B8=1  B9=1  \n"}) {
    std::vector<std::string> names;
    for (const char* side : {"A", "B"}) {
      for (int i = 1; i <= 50; ++i) names.push_back(side + std::to_string(i));
    }
    std::sort(names.begin(), names.end());
    std::string line;
    for (const std::string& name : names) {
      if (name != "B7" && name != "B8" && name != "B9") line.append(name).append("=0  ");
    }
    expected += line + last;
  }
  EXPECT_EQ(run.out, expected);
  // Parity of 1,000 variables: 2^999 rows, the first at once; the second row sets the
  // last-but-one variable alone.
  const CliRun parity = RunCli("solve '" + Joined("x", "/", 1000) + "' 1 | head -3");
  EXPECT_EQ(parity.err, "");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = parity.out.find('\n', at)) != std::string::npos;
       at = end + 1) {
    lines.push_back(parity.out.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 3u) << parity.out.substr(0, 100);
  EXPECT_EQ(lines[0], "Answer");
  for (const auto& [line, last] :
       {std::pair{lines[1], "X998=0  X999=1  "}, std::pair{lines[2], "X998=1  X999=0  "}}) {
    EXPECT_TRUE(line.starts_with("X1=0  X10=0  X100=0  X1000=0  ")) << line.substr(0, 40);
    EXPECT_TRUE(line.ends_with(last)) << line.substr(line.size() - 40);
    EXPECT_EQ(line.find("=1"), line.rfind("=1"));  // one variable true
    // "Xn=d  " for each n: five bytes and the digits of 1 to 1000 (9 + 180 + 2700 + 4).
    EXPECT_EQ(line.size(), 5 * 1000 + 2893u);
  }
  // Sides that never agree: the heading alone.
  const CliRun none =
      RunCli("solve -- '" + Joined("v", "+", 70) + "' 'not(" + Joined("v", "+", 70) + ")'");
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "Answer\n");
}

TEST(BoolequCliSolve, AnswerLinesAndTablesStreamAndStopQuietlyAtAClosedPipe) {
  // 2^39 Answer lines and 2^64 table rows: only streaming ends these at once. The program
  // ends without a word when the reader has gone.
  const CliRun answers = RunCli("solve '" + Joined("a", "/", 40) + "' 0 | head -2");
  EXPECT_TRUE(answers.out.starts_with("Answer\nA1=0  A10=0  A11=0  A12=0")) << answers.out;
  EXPECT_EQ(std::count(answers.out.begin(), answers.out.end(), '\n'), 2);
  EXPECT_EQ(answers.err, "");
  // The tables come before the Answer lines, so one line of output is the heading of the first
  // table, whose 2^64 rows can never be written out.
  const CliRun tables = RunCli("solve --tables '" + Joined("a", "*", 64) + "' 1 | head -1");
  EXPECT_TRUE(tables.out.starts_with("A1\tA10\tA11")) << tables.out;
  EXPECT_EQ(tables.err, "");
}

// The pairs are small only in an order other than the rows': their rows still come in row
// order, from the first at once, in little memory.
TEST(BoolequCliSolve, ThePairsOf64VariablesListTheirRowsAtOnce) {
  // In name order every A stands before every B, so a diagram in that order would have to tell the
  // 2^32 combinations of the A values apart before it reads the first B.
  std::string pairs;
  for (int i = 1; i <= 32; ++i) {
    if (i > 1) pairs += "+";
    pairs.append("a").append(std::to_string(i)).append("*b").append(std::to_string(i));
  }
#if defined(__SANITIZE_ADDRESS__)
  const rlim_t limit = 0;  // the address sanitizer needs more address space than 100 MB
#else
  // The address space limit counts for each process of the pipeline by itself, so head takes
  // nothing from the program's 100 MiB.
  const rlim_t limit = rlim_t{100} << 20;
#endif
  const CliRun run = RunCli("solve '" + pairs + "' 0 | head -4", limit);
  EXPECT_EQ(run.err, "");
  std::string expected = "Answer\n";
  // B8 and B9 are the last two names in sorted order, so they are the lowest digits of the row
  // number: rows 0, 1 and 2 end in 00, 01 and 10. Every A is 0 in these rows, so each pair is 0
  // and all three rows agree. With the heading they make the four lines that head lets through.
  for (const char* last : {"B8=0  B9=0  \n", "B8=0  B9=1  \n", "B8=1  B9=0  \n"}) {
    std::string line;
    // The names sorted: A1, A10, ..., A19, A2, A20, ..., A9, then the same of B.
    for (const char* side : {"A", "B"}) {
      for (const int i : {1,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 2, 20, 21, 22, 23,
                          24, 25, 26, 27, 28, 29, 3,  30, 31, 32, 4,  5, 6,  7,  8,  9}) {
        if (side[0] == 'B' && (i == 8 || i == 9)) continue;  // they change in these rows
        line.append(side).append(std::to_string(i)).append("=0  ");
      }
    }
    expected.append(line).append(last);
  }
  EXPECT_EQ(run.out, expected);
}

TEST(BoolequCliSolve, EveryEngineGivesTheSameAnswer) {
  // The run without --engine is the reference. The next two name an engine, one with a blank and
  // one with an equals sign before the value, so both spellings are covered as well.
  const std::string expected = RunCli("solve --tables 'a+b*c' 'b+a*c'").out;
  EXPECT_EQ(RunCli("solve --engine diagram --tables 'a+b*c' 'b+a*c'").out, expected);
  EXPECT_EQ(RunCli("solve --engine=enumerate --tables 'a+b*c' 'b+a*c'").out, expected);
  // 31 variables are one more than kMaxEnumeratedVariables, so the message gives the enumeration's
  // own limit of 30 and not the 64 that hold for a solve in general.
  const CliRun over = RunCli("solve --engine enumerate '" + Joined("v", "+", 31) + "' 1");
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.err, "Too many variables: 31 (at most 30)\n");
  // An engine name outside the list is refused while the arguments are read, hence status 2 and
  // not 1.
  EXPECT_EQ(RunCli("solve --engine bogus a b").status, 2);
}

// --verdict: the verdict line, then the rows that show it as Answer lines after their
// captions, at any number of variables and for systems; exit 0 whatever the verdict.
TEST(BoolequCliSolve, VerdictPrintsTheVerdictAndItsRowsAtAnyNumberOfVariables) {
  struct Case {
    std::string arguments;
    std::string out;
  };
  const Case cases[] = {
      {"'a*b' 'not(not(a)+not(b))'",
       "The sides agree for every assignment\nThey agree at: A=0  B=0  \n"},
      {"a 'not(a)'", "The sides never agree\nThey differ at: A=0  \n"},
      {"1 1", "The sides agree for every assignment\nThey agree at: (no variables)\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli("solve --verdict " + c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments << run.err;
    // The rows are the search's own; the lines around them are fixed.
    EXPECT_EQ(run.out.substr(0, run.out.find(':') + 2), c.out.substr(0, c.out.find(':') + 2))
        << c.arguments;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  }

  // 200 variables: the parity against the same parity without A100 differs where A100 is 1.
  const std::string all = Joined("a", "/", 200);
  std::string fewer;
  for (int i = 1; i <= 200; ++i) {
    if (i != 100) fewer += (fewer.empty() ? "a" : "/a") + std::to_string(i);
  }
  const CliRun run = RunCli("solve --verdict '" + all + "' '" + fewer + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string head = "The sides agree for some assignments and differ for others\n";
  ASSERT_TRUE(run.out.starts_with(head)) << run.out;
  const std::size_t differ = run.out.find("They differ at: ");
  const std::size_t agree = run.out.find("They agree at: ");
  ASSERT_EQ(differ, head.size());
  ASSERT_NE(agree, std::string::npos);
  EXPECT_NE(run.out.find("A100=1  ", differ), std::string::npos);
  EXPECT_LT(run.out.find("A100=1  ", differ), agree);
  EXPECT_NE(run.out.find("A100=0  ", agree), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("  \n"));

  // A system: a = b and a*b = 1 hold together only at A=1 B=1.
  const CliRun system = RunCli("solve --verdict --system - a b <<'EOF'\na*b = 1\nEOF");
  EXPECT_EQ(system.status, 0) << system.err;
  EXPECT_TRUE(system.out.starts_with(head + "They differ at: A=")) << system.out;
  EXPECT_TRUE(system.out.ends_with("  \nThey agree at: A=1  B=1  \n")) << system.out;
  EXPECT_EQ(std::count(system.out.begin(), system.out.end(), '\n'), 3);
}

TEST(BoolequCliSolve, ContradictoryOutputFlagsAreAUsageErrorThatNamesBoth) {
  const std::pair<std::string, std::string> contradictions[] = {
      {"--tables", "--count"},    {"--tables", "--summary"}, {"--tables", "--json"},
      {"--count", "--summary"},   {"--count", "--json"},     {"--verdict", "--count"},
      {"--verdict", "--summary"}, {"--verdict", "--tables"},
  };
  for (const auto& [one, other] : contradictions) {
    for (const auto& [first, second] : {std::pair(one, other), std::pair(other, one)}) {
      const CliRun run = RunCli("solve " + first + " " + second + " 'a+b*c' 'b+a*c'");
      EXPECT_EQ(run.status, 2) << first << " " << second;
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(run.err.starts_with("boolequ-cli: " + first + " and " + second +
                                      " cannot be used together\n"))
          << run.err;
    }
  }
  // With --summary --json, which go together, a third output flag still contradicts.
  EXPECT_TRUE(RunCli("solve --summary --json --count a b")
                  .err.starts_with("boolequ-cli: --summary and --count cannot be used together\n"));
}

TEST(BoolequCliSolve, SummaryWithJsonPrintsTheLinesThenTheObjectAndARepeatedFlagCountsOnce) {
  const std::string summary = RunCli("solve --summary 'a+b*c' 'b+a*c'").out;
  const std::string json = RunCli("solve --json 'a+b*c' 'b+a*c'").out;
  // The test stops here when there is no object: with an empty json the comparison below would
  // only show that the summary equals itself.
  ASSERT_TRUE(json.starts_with("{")) << json;
  // The order of the flags must not matter: the lines come first and the object second in both
  // cases.
  for (const char* flags : {"--summary --json", "--json --summary"}) {
    const CliRun run = RunCli(std::string("solve ") + flags + " 'a+b*c' 'b+a*c'");
    EXPECT_EQ(run.status, 0) << flags;
    EXPECT_EQ(run.out, summary + json) << flags;
  }
  // A flag given twice does not contradict itself, so this prints one count and no usage error.
  EXPECT_EQ(RunCli("solve --count --count 'a+b*c' 'b+a*c'").out, "6\n");
}

TEST(BoolequCliSolve, FailuresExitOneAndUsageErrorsTwo) {
  const CliRun failed = RunCli("solve --tables '" + Joined("v", "+", 65) + "' 1");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, "Too many variables: 65 (at most 64)\n");
  EXPECT_EQ(RunCli("solve a").status, 2);
  EXPECT_EQ(RunCli("solve --bogus a b").status, 2);
}

TEST(BoolequCliSystem, SolvesEveryEquationOfTheFileAtOnce) {
  const ScratchFolder scratch;
  // The file mixes in what the reader must pass over: a comment line, an empty line, a line of
  // blanks and a comment after an equation. Two equations are left over A, B, C, D and X. A, B and
  // X can be chosen freely and then fix C and D, which gives 2^3 = 8 of the 32 rows.
  const std::string file =
      scratch.Write("system", "# a system\na*x+b = c\n\n   \nx = d  # x is d\n");
  const CliRun run = RunCli("solve --count --system " + file);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "8\n");
  // The sides on the command line are one more equation.
  EXPECT_EQ(RunCli("solve --count --system " + file + " d 1").out, "4\n");
  // A*B*C = 1 fixes A, B and C at 1. The first equation then holds for either X, and D must equal
  // X, so two rows remain.
  EXPECT_EQ(RunCli("solve --system " + file + " 'a*b*c' 1").out,
            "Answer\nA=1  B=1  C=1  D=0  X=0  \nA=1  B=1  C=1  D=1  X=1  \n");
  // The first 47 characters end just before the last letter of "assignments", so the comparison
  // covers the verdict and none of the formulas.
  EXPECT_EQ(RunCli("solve --summary --system " + file).out.substr(0, 47),
            "verdict: The sides agree for 8 of 32 assignment");
  // With "-" the system is read from standard input, here redirected from the same file, so the
  // count must stay 8.
  EXPECT_EQ(RunCli("solve --count --system - < " + file).out, "8\n");
  // Every engine agrees.
  for (const char* engine : {"diagram", "enumerate"}) {
    EXPECT_EQ(RunCli("solve --system " + file + " --engine " + std::string(engine)).out,
              RunCli("solve --system " + file).out);
  }
}

TEST(BoolequCliSystem, TablesHaveAColumnForEachSideAndAllHoldLast) {
  const ScratchFolder scratch;
  const std::string file = scratch.Write("system", "a = b\nnot(b) = 1\n");
  const CliRun run = RunCli("solve --tables --system " + file);
  EXPECT_EQ(run.status, 0) << run.err;
  // The variables come first under their normalized names, then a column for each side as it was
  // typed. In the last row a = b holds, but not(b) is 0 and not 1, so "all hold" is 0; only the
  // first row satisfies both equations, and it is the only Answer line.
  EXPECT_EQ(run.out,
            "A\tB\ta\tb\tnot(b)\t1\tall hold\n"
            "0\t0\t0\t0\t1\t1\t1\n"
            "0\t1\t0\t1\t0\t1\t0\n"
            "1\t0\t1\t0\t1\t1\t0\n"
            "1\t1\t1\t1\t0\t1\t0\n\n"
            "Answer\nA=0  B=0  \n");
}

TEST(BoolequCliSystem, ReaderErrorsNameTheLineAndUsageErrorsExitTwo) {
  const ScratchFolder scratch;
  const CliRun no_equals = RunCli("solve --system " + scratch.Write("a", "a = b\n\nc\n"));
  EXPECT_EQ(no_equals.status, 1);
  EXPECT_EQ(no_equals.err,
            "Line 3 holds no \"=\": each line of a system is one equation LEFT = RIGHT\n");
  // solve-for reads its system under the same rules as solve. This file has no final line break,
  // and its only line is still read.
  const CliRun two = RunCli("solve-for --unknowns a --system " + scratch.Write("b", "a = b = c"));
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(two.err,
            "Line 1 holds more than one \"=\": each line of a system is one equation LEFT = "
            "RIGHT\n");
  // A system file that does not exist is a failure of the run (1) and not of the command line (2).
  EXPECT_EQ(RunCli("solve --system " + scratch.Path().string() + "/none").status, 1);
  const std::string file = scratch.Write("c", "a = b");
  // A system may be joined by one more equation, which takes two sides; a single side is a usage
  // error.
  EXPECT_EQ(RunCli("solve --system " + file + " a").status, 2);
  EXPECT_EQ(RunCli("solve").status, 2);
  // Here --system and --from-file both ask for standard input, which can be read only once, so the
  // command is refused with status 2.
  EXPECT_EQ(
      RunCli("echo a | " + std::string(BOOLEQU_CLI) + " solve --system - --from-file - " + file)
          .status,
      2);
}

TEST(BoolequCliSolveFor, TheWorkedExampleComesOut) {
  // With X=0 the equation needs B=C, and with X=1 it needs A+B=C; the first line of the output is
  // the sum of the two conditions. T1=0 turns the solution into the lower bound not(B)*C, and T1=1
  // turns it into the upper bound not(A)+C, so the parameter reaches both ends of the interval.
  const CliRun run = RunCli("solve-for --unknowns x 'a*x+b' c");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "solvable when: A*C+not(B)*not(C)+B*C\n"
            "bounds: not(B)*C <= X <= not(A)+C\n"
            "solution: X = not(A)*T1+not(B)*C+C*T1\n"
            "check: identity\n");
  // The object carries the same four results. "determined" is false because the two bounds differ,
  // which is also why the unknown has a parameter.
  const CliRun json = RunCli("solve-for --json --unknowns x 'a*x+b' c");
  EXPECT_EQ(json.out,
            "{\"solvable_when\":\"A*C+not(B)*not(C)+B*C\",\"bounds\":[{\"unknown\":\"X\","
            "\"lower\":\"not(B)*C\",\"upper\":\"not(A)+C\",\"determined\":false}],\"solution\":[{"
            "\"unknown\":\"X\",\"parameter\":\"T1\",\"formula\":\"not(A)*T1+not(B)*C+C*T1\"}],"
            "\"parameters\":[\"T1\"],\"check\":\"identity\"}\n");
}

TEST(BoolequCliSolveFor, SystemsDeterminedUnknownsAndTheNeverSolvable) {
  const ScratchFolder scratch;
  const std::string file = scratch.Write("system", "x = a/b\ny*x = c\n");
  // The unknowns are given in mixed case and come out normalized. X is fixed as the exclusive or
  // of A and B, so it has one value instead of two bounds and no parameter. Y lies between C and
  // not(X)+C, and its parameter is T2 although T1 is not used.
  const CliRun run = RunCli("solve-for --unknowns x,Y --system " + file);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "solvable when: not(A)*B+A*not(B)+not(C)\n"
            "bounds: X = not(A)*B+A*not(B)\n"
            "bounds: C <= Y <= not(A)*not(B)+A*B+C\n"
            "solution: X = not(A)*B+A*not(B)\n"
            "solution: Y = not(A)*not(B)*T2+A*B*T2+C\n"
            "check: identity\n");
  // No X equals its own negation, so the condition is 0. The output then has no bounds and no
  // solution lines, but the check line still follows.
  const CliRun never = RunCli("solve-for --unknowns x x 'not(x)'");
  EXPECT_EQ(never.out, "solvable when: 0\ncheck: identity\n");
  EXPECT_EQ(RunCli("solve-for --json --unknowns x x 'not(x)'").out,
            "{\"solvable_when\":\"0\",\"bounds\":[],\"solution\":[],\"parameters\":[],"
            "\"check\":\"identity\"}\n");
  // A variable named T1: the free parameters are TT1, ...
  EXPECT_EQ(RunCli("solve-for --unknowns x x t1").out,
            "solvable when: 1\nbounds: X = T1\nsolution: X = T1\ncheck: identity\n");
}

TEST(BoolequCliSolveFor, AnUnknownOfNoEquationFailsAndABadListIsAUsageError) {
  // q is a well-formed name, so the list itself is accepted; the run fails with status 1 because
  // no equation uses it.
  const CliRun unused = RunCli("solve-for --unknowns x,q 'a*x' b");
  EXPECT_EQ(unused.status, 1);
  EXPECT_EQ(unused.err, "The unknown Q occurs in no equation\n");
  // The comma at the end leaves an empty name in the list. The two commands after it lack the list
  // of unknowns and the equation, and all three are usage errors.
  EXPECT_EQ(RunCli("solve-for --unknowns x, 'a*x' b").status, 2);
  EXPECT_EQ(RunCli("solve-for 'a*x' b").status, 2);
  EXPECT_EQ(RunCli("solve-for --unknowns x").status, 2);
}

// The first word of each line of a section of CLI11's help ("Subcommands:") up to its end.
std::vector<std::string> SectionOfHelp(const std::string& help, const std::string& title) {
  std::vector<std::string> words;
  std::istringstream lines(help);
  std::string line;
  // Skips up to and including the title line, so the loop has no body. If the title never comes,
  // the stream is used up, the next loop reads nothing and the result is empty.
  while (std::getline(lines, line) && line != title) {
  }
  while (std::getline(lines, line) && line.starts_with("  ")) {
    // An entry is indented by exactly two blanks; a deeper line continues the description above it
    // and is skipped. In "  solve  ..." the next blank is at position 7, so the word is the 5
    // characters from position 2.
    if (line[2] != ' ') words.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return words;
}

// An option name of a subcommand's help and, when the option takes a value, one that it
// accepts: the first of the help's "{...}", else ".".
struct HelpOption {
  std::string name;
  std::string value;  // empty for a flag
};

std::vector<HelpOption> OptionsOfHelp(const std::string& help) {
  std::vector<HelpOption> options;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.starts_with("  -")) continue;
    // "  -h,--help   Print ...", "  --engine TEXT:{auto,diagram}" or "  --max-length N" (a
    // column, then blanks): a choice's first value, 0 for a number N or SECONDS, else ".".
    const std::string column = line.substr(2, line.find("  ", 2) - 2);
    const std::size_t blank = column.find(' ');
    std::string value;
    if (blank != std::string::npos) {
      const std::size_t choices = column.find(":{", blank);
      if (choices != std::string::npos) {
        value = column.substr(choices + 2, column.find_first_of(",}", choices) - choices - 2);
      } else {
        const std::string kind = column.substr(blank + 1);
        value = kind == "N" || kind == "SECONDS" ? "0" : ".";
      }
    }
    std::istringstream names(column.substr(0, blank));
    for (std::string name; std::getline(names, name, ',');) options.push_back({name, value});
  }
  return options;
}

// Each option that a subcommand's help lists is read as an option when a text that begins
// with "-" follows it: the run is the one with "--" between them.
TEST(BoolequCli, EveryOptionOfTheHelpIsReadAsAnOptionBeforeATextThatBeginsWithAMinus) {
  // The subcommands are taken from the program's own help, so one that is added later is tested
  // without a change here.
  const std::vector<std::string> commands = SectionOfHelp(RunCli("--help").out, "Subcommands:");
  // Makes sure that the section was found; with an empty list the loop below would check nothing
  // and the test would still pass.
  ASSERT_NE(std::find(commands.begin(), commands.end(), "solve"), commands.end());
  for (const std::string& command : commands) {
    const std::string help = RunCli(command + " --help").out;
    // "Usage: boolequ-cli solve [OPTIONS] LEFT RIGHT": one "-1" for each text.
    const std::size_t usage_at = help.find("\nUsage: ") + 1;
    const std::string usage = help.substr(usage_at, help.find('\n', usage_at) - usage_at);
    std::string texts;
    // 9 is the length of "[OPTIONS]", so the stream holds only the positional names. LEFT RIGHT
    // becomes " -1 -1", two texts that could be mistaken for options.
    std::istringstream words(usage.substr(usage.find("[OPTIONS]") + 9));
    for (std::string word; words >> word;) texts += " -1";
    // A command without a text would make the two runs below the same in all but a trailing "--",
    // so an empty list stops the test.
    ASSERT_FALSE(texts.empty()) << usage;
    const std::vector<HelpOption> options = OptionsOfHelp(help);
    ASSERT_GE(options.size(), 2u) << help;
    // Checks the reading of the help at a known place: the line of the help option must have been
    // split into its two spellings.
    EXPECT_EQ(options[0].name + options[1].name, "-h--help");
    // The options that the help marks REQUIRED come with every run but their own.
    std::vector<HelpOption> required;
    for (const HelpOption& option : options) {
      const std::size_t at = help.find("  " + option.name + " ");
      // The mark counts only when it stands before the end of the option's own line; a later one
      // belongs to another option. Without any mark find gives npos, which is not below the line's
      // end.
      if (at != std::string::npos && help.find(" REQUIRED ", at) < help.find('\n', at)) {
        required.push_back(option);
      }
    }
    for (const HelpOption& option : options) {
      std::vector<std::string> forms = {option.name};
      if (!option.value.empty()) {
        // An option with a value is tried in both spellings, as in "--engine auto" and
        // "--engine=auto", because the reader has to find the end of the value in two different
        // ways.
        forms = {option.name + " " + option.value, option.name + "=" + option.value};
      }
      // Taken by value, since the required options are put in front of it below.
      for (std::string form : forms) {
        for (const HelpOption& needed : required) {
          // The option under test is left out here, or a required one would be given twice in its
          // own run.
          if (needed.name != option.name) form = needed.name + " " + needed.value + " " + form;
        }
        const CliRun marked = RunCli(command + " " + form + texts);
        // After "--" everything counts as a text, so this run shows what the other one has to do
        // without that help.
        const CliRun explicitly = RunCli(command + " " + form + " --" + texts);
        // Two runs that both fail as usage errors could be equal without the option having been
        // read, so status 2 is ruled out before the comparison.
        EXPECT_NE(explicitly.status, 2) << command << " " << form << ": " << explicitly.err;
        EXPECT_EQ(marked.status, explicitly.status) << command << " " << form << ": " << marked.err;
        EXPECT_EQ(marked.out, explicitly.out) << command << " " << form;
        EXPECT_EQ(marked.err, explicitly.err) << command << " " << form;
      }
    }
  }
}

// The reading of the help that the test above relies on.
TEST(BoolequCli, TheOptionsOfTheHelpAreReadWithTheirValues) {
  const std::vector<HelpOption> options = OptionsOfHelp(RunCli("solve --help").out);
  const auto named = [&options](const std::string& name) {
    const auto it = std::find_if(options.begin(), options.end(),
                                 [&name](const HelpOption& option) { return option.name == name; });
    // The word for an absent option differs from the empty value of a flag, so a lost --count
    // cannot pass for a flag.
    return it == options.end() ? std::string("(none)") : it->value;
  };
  EXPECT_EQ(named("--count"), "");
  EXPECT_EQ(named("--engine"), "auto");
  EXPECT_EQ(named("--decimal-separator"), ".");
}

TEST(BoolequCli, VersionNamesTheProgramAndItsVersion) {
  const CliRun run = RunCli("--version");
  EXPECT_EQ(run.status, 0);
  // The expected text uses the BOOLEQU_VERSION macro, so a new version needs no change in this
  // test.
  EXPECT_EQ(run.out, std::string("boolequ-cli ") + BOOLEQU_VERSION + "\n");
}

// Running out of memory ended the program with SIGABRT through an uncaught std::bad_alloc.
// The rows of 30 variables need two tables of 128 MiB; their count needs no table.
TEST(BoolequCli, OutOfMemoryExitsOneWithTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  const std::string parity = Joined("v", "/", 30);
  // The limit is 120000 KiB, about 117 MiB, so not even one of the two tables fits. The engine is
  // named because the default may answer by a diagram, which does not need these tables.
  const CliRun run = RunCli("solve --engine enumerate '" + parity + "' 0", rlim_t{120000} * 1024);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Out of memory\n");
  EXPECT_EQ(run.out, "");
  // The count runs under the same limit. The parity is 0 in half of the 2^30 rows, which gives
  // 2^29 = 536870912.
  const CliRun count =
      RunCli("solve --engine enumerate --count '" + parity + "' 0", rlim_t{120000} * 1024);
  EXPECT_EQ(count.status, 0);
  EXPECT_EQ(count.out, "536870912\n");
}

TEST(BoolequCliFromFile, ReadsTheTextsWithoutOneFinalLineBreak) {
  const ScratchFolder files;
  const std::string sum = files.Write("sum.txt", "a+b\n");
  // A carriage return with its line feed counts as one line break, so this file holds the text
  // "a". If the carriage return stayed, the count below would be over another name.
  const std::string crlf = files.Write("crlf.txt", "a\r\n");
  const std::string two = files.Write("two.txt", "a\n\n");
  // compile prints a token per line, the operator before its operands.
  EXPECT_EQ(RunCli("compile --from-file " + sum).out, "+ @F\na\nb\n");
  // a and a+b differ only in the row A=0, B=1, so 3 of the 4 rows agree.
  EXPECT_EQ(RunCli("solve --count --from-file " + crlf + " " + sum).out, "3\n");
  // Only one line break goes: the second makes the text "a" followed by a line break.
  EXPECT_EQ(RunCli("compile --from-file " + two).out, "a\n\n");
  // "-" is standard input, for either side.
  EXPECT_EQ(RunCli("solve --count --from-file - " + sum + " < " + crlf).out, "3\n");
  EXPECT_EQ(RunCli("compile --from-file - < " + sum).out, "+ @F\na\nb\n");
}

TEST(BoolequCliFromFile, UnreadableFilesAndTwiceStandardInputFail) {
  const ScratchFolder files;
  const std::string missing = (files.Path() / "missing.txt").string();
  const CliRun run = RunCli("compile --from-file " + missing);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Cannot read the file '" + missing + "': No such file or directory\n");
  // A folder exists, unlike the missing file, so the message ends in another reason of the system;
  // the status is 1 for both.
  const CliRun folder = RunCli("compile --from-file " + files.Path().string());
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "Cannot read the file '" + files.Path().string() + "': Is a directory\n");
  // Both sides ask for standard input, which is a usage error. The input comes from /dev/null so
  // that the run cannot wait for a terminal.
  EXPECT_EQ(RunCli("solve --from-file - - < /dev/null").status, 2);
}

// Texts of a megabyte and more, too long for one command-line argument, reach the engine
// through a file and compile (or fail with the node limit's message).
TEST(BoolequCliFromFile, MegabyteShapesCompile) {
  const ScratchFolder files;
  // The shapes differ in what they strain: parentheses that are opened and never closed, nested
  // calls, nested brackets, and a sum that is long without any nesting in its text.
  const std::string shapes[] = {
      Repeat("(", 1'000'000),
      Repeat("f(", 200'000) + "a" + Repeat(")", 200'000),
      Repeat("a[", 300'000) + "1" + Repeat("]", 300'000),
      Joined("a", "+", 500'000),
  };
  for (const std::string& shape : shapes) {
    // The compiled tokens are thrown away, since only the status and the message are checked.
    const CliRun run =
        RunCli("compile --from-file " + files.Write("shape.txt", shape) + " > /dev/null");
    // Both endings are accepted, because the point is that the program ends by itself. A crash,
    // for example from a stack that ran out, gives neither status 0 nor this message.
    EXPECT_TRUE(run.status == 0 ||
                (run.status == 1 && run.err.starts_with("Expression too large: ")))
        << run.status << " " << run.err;
  }
}

TEST(BoolequCliSummary, PrintsTheVerdictAndTheThreeFormulas) {
  const CliRun run = RunCli("solve --summary 'a+b*c' 'b+a*c'");
  EXPECT_EQ(run.status, 0);
  // The sides differ in the rows 010 and 100, and these are the two products of "differ". The
  // product of sums has a factor against each of them: A+not(B)+C is 0 only in row 010 and
  // not(A)+B+C only in row 100.
  EXPECT_EQ(run.out,
            "verdict: The sides agree for 6 of 8 assignments\n"
            "agree: not(A)*not(B)+A*B+C\n"
            "agree as product of sums: (A+not(B)+C)*(not(A)+B+C)\n"
            "differ: not(A)*B*not(C)+A*not(B)*not(C)\n"
            "form: minimal\n");
  // When no row agrees, both forms of "agree" are the constant 0 and "differ" is 1, so no formula
  // line is left empty.
  EXPECT_EQ(RunCli("solve --summary a 'not(a)'").out,
            "verdict: The sides never agree (0 of 2)\nagree: 0\nagree as product of sums: 0\n"
            "differ: 1\nform: minimal\n");
}

TEST(BoolequCliSummary, JsonIsOneObjectAndEscapesBytesThatAreNotUtf8) {
  // The count is a string in the object, so one above 2^53 keeps all its digits in readers that
  // hold numbers as doubles.
  EXPECT_EQ(RunCli("solve --json 'a*b' 1").out,
            "{\"names\":[\"A\",\"B\"],\"count\":\"1\",\"verdict\":\"The sides agree for 1 of 4 "
            "assignments\",\"agree\":\"A*B\",\"agree_product_of_sums\":\"A*B\",\"differ\":"
            "\"not(A)+not(B)\",\"form\":\"minimal\"}\n");
  // The name "X\xE9" (a Latin-1 byte) appears as "X\udce9".
  const CliRun run = RunCli("solve --json \"$(printf 'x\\351')\" 1");
  EXPECT_EQ(run.status, 0);
  // The shell's printf turns the octal 351 into the byte E9. The escape is 0xDC00 + 0xE9 = 0xDCE9,
  // the lone surrogate that Python's surrogateescape uses for such a byte, so the output itself
  // stays plain ASCII.
  EXPECT_NE(run.out.find("\"names\":[\"X\\udce9\"]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"agree\":\"X\\udce9\""), std::string::npos) << run.out;
}

TEST(BoolequCliSummary, AFormulaOfTwoToTheThirtyNineProductsStopsWhenTheReaderGoes) {
  const CliRun run =
      RunCli("solve --summary --max-products 0 '" + Joined("a", "/", 40) + "' 1 | head -c 200");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.size(), 200u);
  EXPECT_TRUE(run.out.starts_with(
      "verdict: The sides agree for 549,755,813,888 of 1,099,511,627,776 assignments\n"
      "agree: not(A1)*not(A10)*"));
}

// A formula longer than --max-length (1,000,000 unless given) is cut and its length follows;
// 0 writes it whole.
TEST(BoolequCliSummary, LongFormulasAreCutAtTheMaximumLengthAndTheirLengthFollows) {
  const CliRun parity = RunCli("solve --summary --max-products 0 '" + Joined("x", "/", 64) + "' 0");
  EXPECT_EQ(parity.status, 0);
  EXPECT_LT(parity.out.size(), 3'100'000u);
  EXPECT_NE(parity.out.find("\nagree length: 3,753,912,418,999,893,753,855 characters, cut after "
                            "the first 1,000,000\n"),
            std::string::npos);
  EXPECT_TRUE(parity.out.ends_with("form: irredundant\n"));

  struct Case {
    std::string flags;
    std::string out;
  };
  const Case cases[] = {
      {"--summary --max-length 5",
       "verdict: The sides agree for 6 of 8 assignments\n"
       "agree: not(A\nagree length: 19 characters, cut after the first 5\n"
       "agree as product of sums: (A+no\n"
       "agree as product of sums length: 25 characters, cut after the first 5\n"
       "differ: not(A\ndiffer length: 31 characters, cut after the first 5\nform: minimal\n"},
      {"--summary --max-length 0",
       "verdict: The sides agree for 6 of 8 assignments\nagree: not(A)*not(B)+A*B+C\n"
       "agree as product of sums: (A+not(B)+C)*(not(A)+B+C)\n"
       "differ: not(A)*B*not(C)+A*not(B)*not(C)\nform: minimal\n"},
      {"--json --max-length 19",
       "{\"names\":[\"A\",\"B\",\"C\"],\"count\":\"6\",\"verdict\":\"The sides agree for 6 of 8 "
       "assignments\",\"agree\":\"not(A)*not(B)+A*B+C\",\"agree_product_of_sums\":\"(A+not(B)+"
       "C)*(not(A\",\"agree_product_of_sums_length\":\"25\",\"differ\":\"not(A)*B*not(C)+A*n\","
       "\"differ_length\":\"31\",\"form\":\"minimal\"}\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli("solve " + c.flags + " 'a+b*c' 'b+a*c'");
    EXPECT_EQ(run.status, 0) << c.flags;
    EXPECT_EQ(run.out, c.out) << c.flags;
  }
  for (const char* wrong : {"-1", "x", "18446744073709551616"}) {
    EXPECT_EQ(RunCli(std::string("solve --summary --max-length ") + wrong + " a b").status, 2)
        << wrong;
  }
}

// A formula of more products than --max-products (2000 unless given) is named instead of
// written; 0 computes every formula whole.
TEST(BoolequCliSummary, FormulasOfMoreProductsThanTheLimitAreNamed) {
  const std::string parity = Joined("x", "/", 12);  // 2048 products either way
  const std::string named =
      "The formula has more than 2000 products; the verdict and count above are exact\n";
  const CliRun lines = RunCli("solve --summary '" + parity + "' 1");
  EXPECT_EQ(lines.status, 0);
  EXPECT_EQ(lines.out, "verdict: The sides agree for 2048 of 4096 assignments\nagree: " + named +
                           "agree as product of sums: " + named + "differ: " + named +
                           "form: irredundant\n");
  const CliRun json = RunCli("solve --json --max-products 2047 '" + parity + "' 1");
  EXPECT_NE(
      json.out.find(
          "\"agree\":null,\"agree_left_out\":\"products\",\"agree_products_above\":\"2047\","
          "\"agree_product_of_sums\":null,\"agree_product_of_sums_left_out\":\"products\","
          "\"agree_product_of_sums_products_above\":\"2047\",\"differ\":null,\"differ_left_"
          "out\":\"products\",\"differ_products_above\":\"2047\",\"form\":\"irredundant\"}\n"),
      std::string::npos)
      << json.out;
  for (const char* limit : {"2048", "0"}) {
    const CliRun whole =
        RunCli(std::string("solve --summary --max-products ") + limit + " '" + parity + "' 1");
    EXPECT_EQ(whole.out.find("more than"), std::string::npos) << limit;
    EXPECT_NE(whole.out.find("\nagree: not(X1)*not(X10)*"), std::string::npos) << limit;
  }
  // One formula within the limit, the other beyond: a*(b+...+e) agrees in 4 products and
  // differs in 2.
  const CliRun mixed = RunCli("solve --summary --max-products 3 'a*(b+c+d+e)' 1");
  EXPECT_NE(mixed.out.find("\nagree: The formula has more than 3 products;"), std::string::npos);
  EXPECT_NE(mixed.out.find("\ndiffer: not(A)+not(B)*not(C)*not(D)*not(E)\n"), std::string::npos)
      << mixed.out;
  EXPECT_EQ(RunCli("solve --summary --max-products -1 a b").status, 2);
}

// --prove bounds the wait for the proofs of 9 to 16 variables; 0 gives the quick covers.
TEST(BoolequCliSummary, ProveBoundsTheWaitForTheProofs) {
  const std::string parity = Joined("x", "/", 10);  // minimal as it is, but not by its shape
  // A wait long enough for any machine; the proof itself takes milliseconds.
  EXPECT_TRUE(
      RunCli("solve --summary --prove 600.5 '" + parity + "' 1").out.ends_with("form: minimal\n"));
  const CliRun quick = RunCli("solve --summary --prove 0 '" + parity + "' 1");
  EXPECT_EQ(quick.status, 0);
  EXPECT_TRUE(quick.out.ends_with("form: irredundant\n")) << quick.out;
  for (const char* wrong : {"-1", "x", "1e3", "3601", ".", ""}) {
    EXPECT_EQ(RunCli(std::string("solve --summary --prove '") + wrong + "' a b").status, 2)
        << wrong;
  }
}

// The overview of many variables reads the solve's diagram, which the plan builds first; the
// enumeration alone leaves none, so the formulas are left out, and asked for whole the
// failure names the overview, not the solve. The verdict, known from the solve, is printed
// before the overview is computed.
TEST(BoolequCliSummary, ManyVariablesNeedTheDiagramAndAFailureNamesTheOverview) {
  const std::string parity = Joined("x", "/", 21);
  const std::string verdict = "verdict: The sides agree for 1,048,576 of 2,097,152 assignments\n";
  const CliRun readable = RunCli("solve --summary --engine enumerate '" + parity + "' 1");
  EXPECT_EQ(readable.status, 0);
  const std::string left_out =
      "The formula was not computed: the equation's decision diagram is too large or was not "
      "built; the verdict and count above are exact\n";
  EXPECT_EQ(readable.out, verdict + "agree: " + left_out + "agree as product of sums: " + left_out +
                              "differ: " + left_out + "form: irredundant\n");
  EXPECT_NE(
      RunCli("solve --json --engine enumerate '" + parity + "' 1")
          .out.find(",\"agree\":null,\"agree_left_out\":\"diagram\",\"agree_product_of_sums\""),
      std::string::npos);
  const CliRun enumerated =
      RunCli("solve --summary --max-products 0 --engine enumerate '" + parity + "' 1");
  EXPECT_EQ(enumerated.status, 1);
  EXPECT_EQ(enumerated.err,
            "Too complex for an overview over 21 variables without the solve's decision "
            "diagram\n");
  EXPECT_EQ(enumerated.out, verdict);
  EXPECT_EQ(RunCli("solve --json --max-products 0 --engine enumerate '" + parity + "' 1").out, "");
  const CliRun planned = RunCli("solve --summary --max-products 0 '" + parity + "' 1");
  EXPECT_EQ(planned.status, 0);
  EXPECT_TRUE(
      planned.out.starts_with("verdict: The sides agree for 1,048,576 of 2,097,152 assignments\n"))
      << planned.out.substr(0, 200);
  EXPECT_TRUE(planned.out.ends_with("form: irredundant\n"));
}

// A don't-care condition leaves its rows free: the summary states it in a line of its own
// (when it is one line), the object under "dont_care", and the verdict stays exact.
TEST(BoolequCliSummary, DontCareShapesTheFormulasAndIsStated) {
  // a*b equals c in 4 of the 8 rows, and the verdict counts them all. The condition frees the rows
  // with C=1. In the rows with C=0 the sides agree when A*B is 0, so C drops out of the formulas.
  // The condition itself is shown as it was typed, not normalized.
  const std::string summary =
      "verdict: The sides agree for 4 of 8 assignments\n"
      "don't care: c\n"
      "agree: not(A)+not(B)\n"
      "agree as product of sums: (not(A)+not(B))\n"
      "differ: A*B\n"
      "form: minimal\n";
  EXPECT_EQ(RunCli("solve --summary --dont-care c 'a*b' c").out, summary);
  // Without --summary or --json it prints the summary.
  EXPECT_EQ(RunCli("solve --dont-care=c 'a*b' c").out, summary);
  EXPECT_EQ(RunCli("solve --json --dont-care c 'a*b' c").out,
            "{\"names\":[\"A\",\"B\",\"C\"],\"count\":\"4\",\"verdict\":\"The sides agree for 4 of "
            "8 assignments\",\"dont_care\":\"c\",\"agree\":\"not(A)+not(B)\","
            "\"agree_product_of_sums\":\"(not(A)+not(B))\",\"differ\":\"A*B\",\"form\":"
            "\"minimal\"}\n");
  // A condition of two lines is left out of the lines, not of the object.
  const CliRun lines = RunCli("solve --summary --json --dont-care \"$(printf 'c\\n+0')\" 'a*b' c");
  EXPECT_EQ(lines.status, 0);
  EXPECT_EQ(lines.out.find("don't care"), std::string::npos) << lines.out;
  EXPECT_NE(lines.out.find("\"dont_care\":\"c\\u000a+0\""), std::string::npos) << lines.out;
  // An empty condition is none.
  EXPECT_EQ(RunCli("solve --summary --dont-care '' 'a*b' c").out,
            RunCli("solve --summary 'a*b' c").out);
}

TEST(BoolequCliSummary, DontCareFailures) {
  const CliRun unknown = RunCli("solve --summary --dont-care 'a*d' 'a*b' c");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "The don't-care condition uses D, which neither side uses\n");
  for (const char* flag : {"--count", "--tables", "--verdict"}) {
    const CliRun run = RunCli(std::string("solve ") + flag + " --dont-care c 'a*b' c");
    EXPECT_EQ(run.status, 2) << flag;
    EXPECT_TRUE(run.err.starts_with(
        "boolequ-cli: --dont-care: shapes the formulas of --summary and --json only\n"))
        << run.err;
  }
}

// from-table reads a file, "-" or standard input, and prints the formula or its summary.
TEST(BoolequCliFromTable, PrintsTheMinimalFormulaOfTheTable) {
  const ScratchFolder files;
  // The file begins with a UTF-8 byte order mark and ends its lines with CR LF; the mark is a
  // literal of its own because the A after it would be read as part of the hex escape. The rows
  // 001 and 101 are absent and count as 0. The row 011 is free, and taking it as 1 lets the row
  // 111 be covered by the term B alone; not(C) covers the rest.
  const std::string table =
      files.Write("table.csv",
                  "\xEF\xBB\xBF"
                  "A,B,C,Result\r\n0,0,0,1\r\n0,1,0,1\r\n1,0,0,1\r\n1,1,0,1\r\n"
                  "1,1,1,1\r\n0,1,1,-\r\n");
  const CliRun run = RunCli("from-table " + table);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "B+not(C)\n");
  EXPECT_EQ(RunCli("from-table - < " + table).out, "B+not(C)\n");
  EXPECT_EQ(RunCli("from-table < " + table).out, "B+not(C)\n");
  EXPECT_EQ(RunCli("from-table --summary " + table).out,
            "sum of products: B+not(C)\nproduct of sums: (B+not(C))\nform: minimal\n");
  // The formula types in as a side: it agrees with b+not(c) in all 4 rows over B and C.
  EXPECT_EQ(RunCli("solve --count 'b+not(c)' \"$(" + std::string(BOOLEQU_CLI) + " from-table " +
                   table + ")\"")
                .out,
            "4\n");
}

TEST(BoolequCliFromTable, FailuresExitOneWithTheMessage) {
  const ScratchFolder files;
  struct Case {
    std::string table;
    std::string err;
  };
  const Case cases[] = {
      {"", "The table is empty: its first line names the variables, then the result\n"},
      {"a,b,r\n0,1,1\n0,1,0\n", "Line 3: the row contradicts line 2\n"},
      {"a,r\n1,2\n", "Line 2: the result is \"2\", not 0, 1 or -\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli("from-table < " + files.Write("table.csv", c.table));
    EXPECT_EQ(run.status, 1) << c.table;
    EXPECT_EQ(run.err, c.err) << c.table;
    EXPECT_EQ(run.out, "") << c.table;
  }
  // Endless input stops at the limit.
  const CliRun endless = RunCli("from-table /dev/zero");
  EXPECT_EQ(endless.status, 1);
  EXPECT_EQ(endless.err, "The table is too long: more than 134,217,728 bytes\n");
  const CliRun missing = RunCli("from-table /nonexistent/table.csv");
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.starts_with("Cannot read the file '/nonexistent/table.csv'"))
      << missing.err;
}

TEST(BoolequCliExplain, PrintsTheStagesTheReadingAndTheDiagnostics) {
  const CliRun run = RunCli("explain 'a&b'");
  EXPECT_EQ(run.status, 0);
  // "&" is no operator of this program's syntax, so the text stays one token through all stages;
  // it is passed over, and the reading is 0. The rewrite line shows what the text means in the
  // other notation, and the hint says how to write it here.
  EXPECT_EQ(run.out,
            "parsed:\n  \"a&b\"\ndifferentiated:\n  \"a&b\"\nsimplified:\n  \"a&b\"\n"
            "tokens:\n  \"a&b @F\"  (passed over)\n"
            "reading: 0\n"
            "rewrite: A*B\n"
            "passed over: \"a&b @F\", a name that holds one of the characters + = - * / > < ^ ! "
            "&\n"
            "hint: for and, write \"*\" instead of \"&\"\n");
  // The diagnostics are part of what explain was asked for, so they belong to standard output.
  EXPECT_EQ(run.err, "");
  // A text that begins with "-", the decimal separator, and a text from a file.
  EXPECT_TRUE(RunCli("explain -a")
                  .out.ends_with("reading: A\npassed over: \"neg @F\", a "
                                 "function other than not\n"));
  EXPECT_TRUE(
      RunCli("explain --decimal-separator , '0,5+a'").out.find("\"0,5 @N\"  (passed over)") !=
      std::string::npos);
  const ScratchFolder files;
  EXPECT_TRUE(RunCli("explain --from-file " + files.Write("t.txt", "a*b\n"))
                  .out.ends_with("reading: A*B\n"));
}

TEST(BoolequCliExplain, CompileFailuresExitOneAsCompileDoes) {
  const CliRun run = RunCli("explain '1/0'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Floating point division by zero: the engine divides the numbers in 1/0, where the "
            "Boolean operators give 1\n");
  EXPECT_EQ(RunCli("explain").status, 2);
}

TEST(BoolequCliExplain, DeepAndLongTextsAreExplained) {
  const ScratchFolder files;
  std::string sum = "a0";
  for (int i = 1; i < 200'000; ++i) sum.append("+a").append(std::to_string(i));
  // One text is deep, with 100,000 nested calls, and the other is long, with 200,000 names; each
  // goes through a file because of its size.
  for (const std::string& shape : {Repeat("not(", 100'000) + "a" + Repeat(")", 100'000), sum}) {
    const CliRun run =
        RunCli("explain --from-file " + files.Write("shape.txt", shape) + " | tail -c 200");
    EXPECT_EQ(run.status, 0) << run.err;
    // The status is that of tail, so it is the ending that shows explain reached its last line:
    // the last name of the sum, or the closing parentheses of the nested calls.
    EXPECT_TRUE(run.out.ends_with(shape == sum ? "+A199999\n" : Repeat(")", 100) + "\n"))
        << run.out;
  }
}

TEST(BoolequCliRewrite, PrintsTheRewriteAloneOrTheTextUnchangedAndFailsWithoutAReading) {
  struct Case {
    const char* arguments;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"rewrite 'a|b&c'", 0, "A+B*C\n", ""},
      {"rewrite 'a -> b -> c'", 0, "not(A)+not(B)+C\n", ""},
      {"rewrite \"(a')\"", 0, "(not(A))\n", ""},
      // A text in this program's syntax needs no rewrite: it is printed as it is.
      {"rewrite 'a + b*c'", 0, "a + b*c\n", ""},
      {"rewrite -- -a", 0, "-a\n", ""},
      // Constants that the engine would fold as numbers are folded as Boolean values.
      {"rewrite '1+1+a'", 0, "1\n", ""},
      {"rewrite 'a*(1/1) + b'", 0, "B\n", ""},
      {"rewrite \"A'B + AB'\"", 0, "not(A)*B+A*not(B)\n", ""},
      {"rewrite 'a & 2'", 1, "", "No reading at character 5: a number other than 0 and 1\n"},
      {"rewrite '(a | b'", 1, "",
       "No reading at character 1: this opening parenthesis is not closed\n"},
      {"rewrite", 2, "", nullptr},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
    if (c.err != nullptr) {
      EXPECT_EQ(run.err, c.err) << c.arguments;
    }
  }
  const ScratchFolder files;
  EXPECT_EQ(RunCli("rewrite --from-file " + files.Write("t.txt", "a and not b\n")).out,
            "A*not(B)\n");
  // Any nesting, from a file.
  const std::string deep = Repeat("!(", 100'000) + "a" + Repeat(")", 100'000);
  const CliRun run =
      RunCli("rewrite --from-file " + files.Write("deep.txt", deep) + " | tail -c 20");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Repeat(")", 19) + "\n");
}

TEST(BoolequCliExplain, PrintsTheRewriteLineWhenTheTextUsesAnotherNotation) {
  const CliRun run = RunCli("explain 'a|b'");
  EXPECT_EQ(run.status, 0);
  // Read in this program's own syntax, a|b is a single name, hence the reading A|B; only the
  // rewrite takes the bar as an or.
  EXPECT_NE(
      run.out.find("reading: A|B\nrewrite: A+B\nhint: for or, write \"+\" instead of \"|\"\n"),
      std::string::npos)
      << run.out;
  // Neither text gets the line: the first is already in this program's syntax, and the second has
  // no reading in the other notation because of the 2.
  for (const char* text : {"'a+b'", "'a & 2'"}) {
    EXPECT_EQ(RunCli(std::string("explain ") + text).out.find("rewrite:"), std::string::npos)
        << text;
  }
}

// Only the formulas change with the language; the verdict and the form stay as they are. Each
// formula becomes a whole statement, and --max-length counts all of it: in C, "agree = !A" already
// makes the 10 characters, out of 32 with the semicolon.
TEST(BoolequCliSummary, SyntaxWritesTheFormulasInTheLanguageAlsoInJson) {
  const CliRun verilog = RunCli("solve --summary --syntax verilog 'a+b*c' 'b+a*c'");
  EXPECT_EQ(verilog.status, 0);
  EXPECT_EQ(verilog.out,
            "verdict: The sides agree for 6 of 8 assignments\n"
            "agree: assign agree = ~A & ~B | A & B | C;\n"
            "agree as product of sums: assign agree = (A | ~B | C) & (~A | B | C);\n"
            "differ: assign differ = ~A & B & ~C | A & ~B & ~C;\n"
            "form: minimal\n");
  const CliRun json = RunCli("solve --json --syntax python 'a.b' '1'");
  // A.B is no name in Python, so the formula uses A_B and a comment gives the original. The raw
  // string holds the quotes of that comment as they are escaped in the object.
  EXPECT_NE(json.out.find(R"("agree":"agree = A_B  # A_B: \"A.B\"")"), std::string::npos)
      << json.out;
  // Cut formulas count the language's bytes.
  EXPECT_NE(
      RunCli("solve --summary --syntax c --max-length 10 'a+b*c' 'b+a*c'")
          .out.find("agree: agree = !A\nagree length: 32 characters, cut after the first 10\n"),
      std::string::npos);
  // A language that is not in the list is a usage error, like an unknown engine.
  EXPECT_EQ(RunCli("solve --summary --syntax cobol a b").status, 2);
}

}  // namespace
