// boolequ-cli: the engine and the solver from the command line, for scripting, tests and
// benchmarks. Exit codes: 0 done, 1 a failure of the compile (its message on stderr),
// 2 a usage error.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "frm_bool_equ/truth_table_solver.h"
#include "m_tree/compile_expression.h"
#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void WriteLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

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

int RunCompile(const std::string& text) {
  boolequ::TreeStore store;
  for (const std::string& token : boolequ::CompileExpression(text, store)) WriteLine(token);
  return 0;
}

// Collects output in one large buffer and writes it in big pieces; a table of 2^28 rows is
// written without any allocation per row.
class OutputBuffer {
 public:
  OutputBuffer() { buffer_.reserve(kCapacity); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() { Flush(); }

  void Append(const char* data, std::size_t size) {
    if (buffer_.size() + size > kCapacity) Flush();
    buffer_.append(data, size);
  }
  void Append(const std::string& text) { Append(text.data(), text.size()); }
  void Flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kCapacity = std::size_t{1} << 20;
  std::string buffer_;
};

// One table: the names and "Result" separated by tabs, then the digits of every row.
void WriteTable(const boolequ::SolveResult& result, boolequ::Side side, OutputBuffer& out) {
  const std::vector<std::string>& names = result.Names();
  std::string header;
  for (const std::string& name : names) header += name + "\t";
  header += "Result\n";
  out.Append(header);
  // "0\t0\t...\t0\n": digit i at 2 * i, the value digit last; the variable digits count up.
  const std::size_t n = names.size();
  std::string line;
  for (std::size_t i = 0; i <= n; ++i) line += i < n ? "0\t" : "0\n";
  for (std::uint64_t row = 0; row < result.RowCount(); ++row) {
    if (row > 0) {
      for (std::size_t i = n; i-- > 0;) {
        char& digit = line[2 * i];
        digit = digit == '0' ? '1' : '0';
        if (digit == '1') break;
      }
    }
    line[2 * n] = result.Value(side, row) ? '1' : '0';
    out.Append(line);
  }
}

void WriteAnswer(const boolequ::SolveResult& result, OutputBuffer& out) {
  out.Append("Answer\n", 7);
  const std::vector<std::string>& names = result.Names();
  const std::size_t n = names.size();
  if (n == 0) {
    if (result.AgreeingCount() > 0) out.Append(result.AnswerLine(0) + "\n");
    return;
  }
  // "A=0  B=0  \n" with the position of each digit.
  std::string line;
  std::vector<std::size_t> digit_at(n);
  for (std::size_t i = 0; i < n; ++i) {
    line += names[i];
    line += '=';
    digit_at[i] = line.size();
    line += "0  ";
  }
  line += '\n';
  std::vector<std::uint64_t> rows(4096);
  for (std::uint64_t k = 0; k < result.AgreeingCount();) {
    const std::size_t got = result.AgreeingRows(k, rows.data(), rows.size());
    for (std::size_t j = 0; j < got; ++j) {
      for (std::size_t i = 0; i < n; ++i) {
        line[digit_at[i]] = static_cast<char>('0' + ((rows[j] >> (n - 1 - i)) & 1));
      }
      out.Append(line);
    }
    k += got;
  }
}

struct SolveOptions {
  std::string left;
  std::string right;
  bool tables = false;
  bool count = false;
};

int RunSolve(const SolveOptions& options) {
  boolequ::TreeStore store;
  const auto result = boolequ::SolveEquation(options.left, options.right, store);
  OutputBuffer out;
  if (options.count) {
    out.Append(boolequ::BigCountText(result->AgreeingCount()) + "\n");
    return 0;
  }
  if (options.tables) {
    WriteTable(*result, boolequ::Side::kLeft, out);
    out.Append("\n", 1);
    WriteTable(*result, boolequ::Side::kRight, out);
    out.Append("\n", 1);
  }
  WriteAnswer(*result, out);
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
  if (command != "compile" && command != "solve") return args;
  for (auto it = args.begin() + 2; it != args.end(); ++it) {
    const std::string_view arg = *it;
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help" || arg.starts_with("--decimal-separator=")) continue;
    if (command == "solve" && (arg == "--tables" || arg == "--count")) continue;
    if (arg == "--decimal-separator") {
      if (++it == args.end()) break;
      continue;
    }
    if (arg.starts_with('-')) {
      args.insert(it, end_of_options);
      break;
    }
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Compiles expressions into tagged token lists and solves Boolean equations.",
               "boolequ-cli"};
  app.require_subcommand(1);
  app.footer(
      "Texts are positional; \"--\" ends the options, so `boolequ-cli compile -- -a` "
      "compiles \"-a\".\nExit status: 0 done, 1 the compile failed (message on stderr), "
      "2 usage error.");

  std::string separator;
  std::string compile_text;
  CLI::App* compile =
      app.add_subcommand("compile", "Print the tagged token list of TEXT, one token per line.");
  AddDecimalSeparatorOption(*compile, separator);
  compile->add_option("TEXT", compile_text, "The expression text")->required();

  SolveOptions solve_options;
  CLI::App* solve = app.add_subcommand(
      "solve",
      "Solve LEFT = RIGHT and print the Answer lines (each as the window shows it, trailing "
      "blanks included).");
  AddDecimalSeparatorOption(*solve, separator);
  solve->add_flag("--tables", solve_options.tables,
                  "First print the left and the right truth table (tab-separated, each followed "
                  "by an empty line)");
  solve->add_flag("--count", solve_options.count, "Print only the number of agreeing assignments");
  solve->add_option("LEFT", solve_options.left, "The left-hand expression")->required();
  solve->add_option("RIGHT", solve_options.right, "The right-hand expression")->required();

  try {
    std::vector<char*> args = ArgumentsWithTextsMarked(argc, argv);
    app.parse(static_cast<int>(args.size()), args.data());
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "boolequ-cli: " << e.what() << "\n" << app.help();
    return kExitUsage;
  }

  try {
    ApplyDecimalSeparator(separator);
    if (*compile) return RunCompile(compile_text);
    if (*solve) return RunSolve(solve_options);
  } catch (const boolequ::EngineError& e) {
    std::fflush(stdout);
    std::cerr << e.what() << '\n';
    return kExitFailure;
  }
  return kExitUsage;
}
