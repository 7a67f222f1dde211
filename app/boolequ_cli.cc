// boolequ-cli: the engine and the solver from the command line, for scripting, tests and
// benchmarks. Exit codes: 0 done, 1 a failure (its message on stderr), 2 a usage error.
// It never ends by an uncaught exception: running out of memory prints "Out of memory".
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_file.h"
#include "m_tree/compile_expression.h"
#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"
#include "m_tree/parse_expression.h"
#include "overview/answer_overview.h"
#include "solve/truth_table_solver.h"
#include "texts/explain_side.h"
#include "texts/table_text.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// The message of a failure that is no exception of the standard library's kinds.
constexpr char kUnexpectedFailureMessage[] = "The command failed unexpectedly";

// Collects output in one large buffer and writes it in big pieces. When the reader has gone
// (a closed pipe: `boolequ-cli solve ... | head`) it stops writing and says so by Closed().
class OutputBuffer {
 public:
  OutputBuffer() { buffer_.reserve(kCapacity + kSlack); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() { Flush(); }

  // The buffer to append to; call FlushIfFull after each append.
  std::string& Text() { return buffer_; }
  void FlushIfFull() {
    if (buffer_.size() >= kCapacity) Flush();
  }
  void Flush() {
    if (!closed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) < buffer_.size()) {
      closed_ = errno == EPIPE;
    }
    buffer_.clear();
  }
  bool Closed() const { return closed_; }

 private:
  static constexpr std::size_t kCapacity = std::size_t{1} << 20;
  static constexpr std::size_t kSlack = std::size_t{1} << 16;
  std::string buffer_;
  bool closed_ = false;
};

// Adds --decimal-separator to a subcommand; the default is the locale's separator.
void AddDecimalSeparatorOption(CLI::App& command, std::string& separator) {
  command
      .add_option("--decimal-separator", separator,
                  "Decimal separator of number texts, one byte (default: the separator of the "
                  "LC_NUMERIC locale, \".\" when it gives none)")
      ->check([](const std::string& value) {
        return value.size() == 1 ? std::string() : std::string("must be exactly one byte");
      });
}

void ApplyDecimalSeparator(const std::string& separator) {
  boolequ::SetDecimalSeparator(separator.empty() ? boolequ::LocaleDecimalSeparator()
                                                 : separator[0]);
}

// The text of an argument: the argument itself, or with --from-file the file it names.
std::string TextOf(const std::string& argument, bool from_file) {
  return from_file ? boolequ::ReadTextFile(argument, boolequ::kMaxTextLength) : argument;
}

int RunCompile(const std::string& argument, bool from_file) {
  boolequ::TreeStore store;
  OutputBuffer out;
  for (const std::string& token : boolequ::CompileExpression(TextOf(argument, from_file), store)) {
    out.Text().append(token).append(1, '\n');
    out.FlushIfFull();
  }
  return 0;
}

// The stage trees, the token list, the Boolean reading and the diagnostics of TEXT; exit 0
// even with diagnostics.
int RunExplain(const std::string& argument, bool from_file) {
  boolequ::TreeStore store;
  const boolequ::SideExplanation explanation =
      boolequ::ExplainSide(TextOf(argument, from_file), store);
  OutputBuffer out;
  out.Text() = boolequ::ExplanationText(explanation);
  return 0;
}

// Every line of a truth table or of the Answer list, tab-separated, as the window copies it.
// The lines stream: they are made as they are written, up to 2^64 of them.
void WriteList(const boolequ::TableText& text, OutputBuffer& out) {
  boolequ::RowLineWriter writer(text, boolequ::TextForm::kTabSeparated);
  writer.AppendHeader(out.Text());
  constexpr std::uint64_t kRowsAtOnce = 4096;
  for (std::uint64_t row = 0; !out.Closed(); row += kRowsAtOnce) {
    const std::uint64_t written = writer.AppendRows(row, kRowsAtOnce, out.Text());
    out.FlushIfFull();
    if (written < kRowsAtOnce) break;
  }
}

// The values of --engine, in the order of SolveEngine.
constexpr const char* kEngineNames[] = {"auto", "diagram", "enumerate"};

boolequ::SolveEngine EngineNamed(const std::string& name) {
  for (std::size_t i = 0; i < std::size(kEngineNames); ++i) {
    if (name == kEngineNames[i]) return static_cast<boolequ::SolveEngine>(i);
  }
  return boolequ::SolveEngine::kAuto;
}

struct SolveOptions {
  std::string left;
  std::string right;
  bool tables = false;
  bool count = false;
  bool from_file = false;
  std::string engine = kEngineNames[0];
  bool summary = false;
  bool json = false;
};

int RunSolve(const SolveOptions& options) {
  using boolequ::ShownList;
  using boolequ::TableText;
  boolequ::TreeStore store;
  const std::string left = TextOf(options.left, options.from_file);
  const std::string right = TextOf(options.right, options.from_file);
  boolequ::SolveControl control;
  control.engine = EngineNamed(options.engine);
  control.count_only = options.count;
  const auto result = boolequ::SolveEquation(left, right, store, control);
  OutputBuffer out;
  if (options.summary || options.json) {
    const auto overview = boolequ::AnswerOverview::Compute(*result);
    // Stops when the reader has gone.
    const auto sink = [&out](std::string_view piece) {
      out.Text().append(piece);
      out.FlushIfFull();
      return !out.Closed();
    };
    if (options.summary) boolequ::WriteSummary(*overview, sink);
    if (options.json) boolequ::WriteJson(*overview, sink);
    return 0;
  }
  if (options.count) {
    out.Text().append(boolequ::BigCountText(result->AgreeingCount())).append(1, '\n');
    return 0;
  }
  if (options.tables) {
    WriteList(TableText(result, ShownList::kLeftTable), out);
    out.Text().append(1, '\n');
    WriteList(TableText(result, ShownList::kRightTable), out);
    out.Text().append(1, '\n');
  }
  if (out.Closed()) return 0;
  WriteList(TableText(result, ShownList::kAnswerList), out);
  return 0;
}

// Expression texts may begin with "-" ("-(a+b)", "-1"), which CLI11 would take for an option:
// the first argument after the subcommand that begins with "-" and is none of its options
// starts the texts, so a "--" is put before it.
std::vector<char*> ArgumentsWithTextsMarked(int argc, char** argv) {
  static char end_of_options[] = "--";
  std::vector<char*> args(argv, argv + argc);
  if (args.size() < 2) return args;
  const std::string_view command = args[1];
  if (command != "compile" && command != "solve" && command != "explain") return args;
  for (auto it = args.begin() + 2; it != args.end(); ++it) {
    const std::string_view arg = *it;
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help" || arg == "--from-file" ||
        arg.starts_with("--decimal-separator=")) {
      continue;
    }
    if (command == "solve" && (arg == "--tables" || arg == "--count" || arg == "--summary" ||
                               arg == "--json" || arg.starts_with("--engine="))) {
      continue;
    }
    if (arg == "--decimal-separator" || (command == "solve" && arg == "--engine")) {
      if (++it == args.end()) break;
      continue;
    }
    // A lone "-" is a text (or, with --from-file, standard input), never an option.
    if (arg.starts_with('-') && arg != "-") {
      args.insert(it, end_of_options);
      break;
    }
  }
  return args;
}

int Run(int argc, char** argv) {
  CLI::App app{"Compiles expressions into tagged token lists and solves Boolean equations.",
               "boolequ-cli"};
  app.set_version_flag("--version", std::string("boolequ-cli ") + BOOLEQU_VERSION,
                       "Print the program's name and version and exit");
  app.require_subcommand(1);
  app.footer(
      "Texts are positional; \"--\" ends the options, so `boolequ-cli compile -- -a` "
      "compiles \"-a\".\nWith --from-file each text is read from the file it names (\"-\": "
      "standard input, at most once); one final line break of the file is dropped.\n"
      "Exit status: 0 done, 1 a failure (message on stderr), 2 usage error.");

  std::string separator;
  std::string compile_text;
  bool compile_from_file = false;
  CLI::App* compile =
      app.add_subcommand("compile", "Print the tagged token list of TEXT, one token per line.");
  AddDecimalSeparatorOption(*compile, separator);
  compile->add_flag("--from-file", compile_from_file,
                    "Read the text from the file TEXT names (\"-\": standard input)");
  compile->add_option("TEXT", compile_text, "The expression text")->required();

  std::string explain_text;
  bool explain_from_file = false;
  CLI::App* explain = app.add_subcommand(
      "explain",
      "Print how the solver reads TEXT: the tree after parsing, differentiation and "
      "simplification, the tagged tokens with the passed-over ones marked, the Boolean reading, "
      "and what was passed over or may be read unexpectedly.");
  AddDecimalSeparatorOption(*explain, separator);
  explain->add_flag("--from-file", explain_from_file,
                    "Read the text from the file TEXT names (\"-\": standard input)");
  explain->add_option("TEXT", explain_text, "The expression text")->required();

  SolveOptions solve_options;
  CLI::App* solve = app.add_subcommand(
      "solve",
      "Solve LEFT = RIGHT (up to 64 variables) and print the Answer lines (each as the window "
      "shows it, trailing blanks included), as they are found.");
  AddDecimalSeparatorOption(*solve, separator);
  solve->add_flag("--tables", solve_options.tables,
                  "First print the left and the right truth table (tab-separated, each followed "
                  "by an empty line)");
  solve->add_flag("--count", solve_options.count,
                  "Print only the number of agreeing assignments (exact, up to 2^64)");
  solve
      ->add_option("--engine", solve_options.engine,
                   "How to solve: auto (the default) builds decision diagrams and enumerates "
                   "every row (up to 30 variables) when they grow too large; diagram and "
                   "enumerate force one way")
      ->check(CLI::IsMember({kEngineNames[0], kEngineNames[1], kEngineNames[2]}));
  solve->add_flag("--from-file", solve_options.from_file,
                  "Read LEFT and RIGHT from the files they name (\"-\": standard input, for one "
                  "of them)");
  solve->add_flag("--summary", solve_options.summary,
                  "Print the verdict, the formulas \"agree\", \"agree as product of sums\" and "
                  "\"differ\", and whether they are minimal, one per line");
  solve->add_flag("--json", solve_options.json,
                  "Print the same as --summary as one JSON object (names, count, verdict, agree, "
                  "agree_product_of_sums, differ, form)");
  solve->add_option("LEFT", solve_options.left, "The left-hand expression")->required();
  solve->add_option("RIGHT", solve_options.right, "The right-hand expression")->required();

  try {
    std::vector<char*> args = ArgumentsWithTextsMarked(argc, argv);
    app.parse(static_cast<int>(args.size()), args.data());
    if (solve_options.from_file && solve_options.left == "-" && solve_options.right == "-") {
      throw CLI::ValidationError("--from-file", "standard input (\"-\") can be read only once");
    }
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "boolequ-cli: " << e.what() << "\n" << app.help();
    return kExitUsage;
  }

  ApplyDecimalSeparator(separator);
  if (*compile) return RunCompile(compile_text, compile_from_file);
  if (*solve) return RunSolve(solve_options);
  if (*explain) return RunExplain(explain_text, explain_from_file);
  return kExitUsage;
}

// Writes the message and a line break to stderr without allocating.
int Fail(const char* message) {
  std::fflush(stdout);
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away ends the output quietly (see OutputBuffer) instead of the process.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail(boolequ::kOutOfMemoryMessage);
  } catch (const std::exception& failure) {
    return Fail(failure.what());
  } catch (...) {
    return Fail(kUnexpectedFailureMessage);
  }
}
