// boolequ-cli: the engine and the solver from the command line, for scripting, tests and
// benchmarks. Exit codes: 0 done, 1 a failure (its message on stderr), 2 a usage error.
// It never ends by an uncaught exception: running out of memory prints "Out of memory".
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "m_tree/count_text.h"
#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"
#include "m_tree/parse_expression.h"
#include "overview/answer_overview.h"
#include "texts/summary_text.h"
#include "texts/table_reader.h"
#include "texts/text_file.h"
#include "use_cases/boolequ.h"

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
    Write(buffer_);
    buffer_.clear();
  }
  bool Closed() const { return closed_; }
  // Appends a piece of a long text; false once the reader has gone, which stops the writer. A
  // large piece is written as it is, after what the buffer holds, without a copy.
  bool Append(std::string_view piece) {
    if (piece.size() >= kDirectWrite) {
      Flush();
      Write(piece);
    } else {
      buffer_.append(piece);
      FlushIfFull();
    }
    return !closed_;
  }
  // Append as the sink of a writer.
  auto Sink() {
    return [this](std::string_view piece) { return Append(piece); };
  }

 private:
  void Write(std::string_view bytes) {
    if (!closed_ && std::fwrite(bytes.data(), 1, bytes.size(), stdout) < bytes.size()) {
      closed_ = errno == EPIPE;
    }
  }

  static constexpr std::size_t kCapacity = std::size_t{1} << 20;
  static constexpr std::size_t kDirectWrite = std::size_t{1} << 16;
  static constexpr std::size_t kSlack = std::size_t{1} << 16;
  std::string buffer_;
  bool closed_ = false;
};

// The values of --engine are the engines' names; the first, auto, is the default, and the
// help describes it alone.
std::string EngineHelp() {
  const std::vector<std::string_view> names = boolequ::EngineNameList();
  std::string help = "How to solve: ";
  help.append(names[0]).append(
      " (the default) builds decision diagrams and enumerates every row (up to 30 "
      "variables) when they grow too large; ");
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (i > 1) help += i + 1 < names.size() ? ", " : " and ";
    help += names[i];
  }
  return help + " force one way";
}

CLI::Validator NameCheck(const std::vector<std::string_view>& names) {
  return CLI::IsMember(std::vector<std::string>(names.begin(), names.end()));
}

// The values of --syntax are the names of the formula syntaxes; the first, this program's
// own, is the default.
std::string SyntaxHelp() {
  const std::vector<std::string_view> names = boolequ::SyntaxNameList();
  std::string help = "With --summary or --json, write the formulas in this syntax: ";
  help.append(names[0]).append(" (the default, this program's own)");
  for (std::size_t i = 1; i < names.size(); ++i) {
    help += i + 1 < names.size() ? ", " : " or ";
    help += names[i];
  }
  return help + "; the programming languages write one statement that assigns the formula";
}

// A whole number from 0 to 2^64 - 1, in decimal digits.
CLI::Validator CountCheck() {
  return CLI::Validator(
      [](const std::string& value) {
        const bool digits = !value.empty() && value.size() <= 20 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        return digits && (value.size() < 20 || value <= "18446744073709551615")
                   ? std::string()
                   : "must be a whole number from 0 to " + boolequ::GroupedText(~0ull);
      },
      "");
}

// Whole seconds as the help writes them.
std::string SecondsText(double seconds) {
  return boolequ::GroupedText(static_cast<unsigned long long>(seconds));
}

// The seconds of --prove: a decimal number (digits with at most one point) up to an hour.
std::optional<double> SecondsOf(const std::string& value) {
  double seconds = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, seconds, std::chars_format::fixed);
  if (value.empty() || error != std::errc() || stop != end || !(seconds >= 0) ||
      seconds > boolequ::OverviewControl::kMostProofSeconds) {
    return std::nullopt;
  }
  return seconds;
}

CLI::Validator SecondsCheck() {
  return CLI::Validator(
      [](const std::string& value) {
        return SecondsOf(value) ? std::string()
                                : "must be a number of seconds from 0 to " +
                                      SecondsText(boolequ::OverviewControl::kMostProofSeconds);
      },
      "");
}

// The names of --unknowns: NAME[,NAME...], none empty.
std::vector<std::string> UnknownNames(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    names.emplace_back(std::string_view(list).substr(start, comma - start));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

CLI::Validator UnknownsCheck() {
  return CLI::Validator(
      [](const std::string& value) {
        const std::vector<std::string> names = UnknownNames(value);
        return std::none_of(
                   names.begin(), names.end(),
                   [](const std::string& name) { return boolequ::NormalizeToken(name).empty(); })
                   ? std::string()
                   : std::string("must be names separated by commas, none of them empty");
      },
      "");
}

CLI::Validator OneByteCheck() {
  return CLI::Validator(
      [](const std::string& value) {
        return value.size() == 1 ? std::string() : std::string("must be exactly one byte");
      },
      "");
}

// The subcommands; a set of them is a bit mask.
enum Command : unsigned {
  kCompile = 1u << 0,
  kExplain = 1u << 1,
  kSolve = 1u << 2,
  kSolveFor = 1u << 3,
  kFromTable = 1u << 4,
  kRewrite = 1u << 5,
};

// The output flags of solve; a set of them is a bit mask, and the empty set prints the Answer
// lines alone.
enum Output : unsigned {
  kTables = 1u << 0,
  kCount = 1u << 1,
  kSummary = 1u << 2,
  kJson = 1u << 3,
  kVerdict = 1u << 4,
};

// The sets of output flags that make one output together: --summary --json prints the lines,
// then the JSON object. Any other two output flags contradict each other.
constexpr unsigned kJointOutputs[] = {kSummary | kJson};

bool Contradict(Output a, Output b) {
  return a != b && std::none_of(std::begin(kJointOutputs), std::end(kJointOutputs),
                                [&](unsigned joint) { return ((a | b) & ~joint) == 0; });
}

// What the command line asks of the one subcommand that runs.
struct Settings {
  std::string decimal_separator;  // empty: the locale's
  bool from_file = false;
  std::string engine = std::string(boolequ::EngineNameList()[0]);
  unsigned outputs = 0;  // a set of Output
  std::string max_length = std::to_string(boolequ::kMaxSummaryFormula);
  std::string max_products = std::to_string(boolequ::kReadableProducts);
  std::string prove = SecondsText(boolequ::OverviewControl::kDefaultProofSeconds);
  std::string syntax = std::string(boolequ::SyntaxNameList()[0]);
  std::string text;  // compile's, explain's and rewrite's
  std::string left;
  std::string right;
  bool sides_given = false;      // LEFT and RIGHT were given (solve and solve-for)
  std::string system;            // --system's file; empty: none
  std::string unknowns;          // solve-for's NAME[,NAME...]
  std::string dont_care;         // solve's; empty: none
  std::string table_file = "-";  // from-table's
};

// An option or a positional text of the subcommands: the one declaration from which the
// parser is made, and with it the options that ArgumentsWithTextsMarked passes over. The
// bash completion app/completion/boolequ-cli.bash is held to the help that these give by
// tests/package/check_completion.sh.
struct OptionDecl {
  std::string name;       // "--count"; a positional text's name has no dashes
  unsigned commands = 0;  // the subcommands that have it, a set of Command
  std::string help;
  std::string help_in_solve = {};      // when solve's two texts need other words
  std::string help_in_solve_for = {};  // when solve-for needs other words
  // Where it goes, exactly one of: a flag's variable, an output flag's Output, or the
  // variable of an option's value or of a text.
  bool Settings::*flag = nullptr;
  Output output = {};
  std::string Settings::*value = nullptr;
  std::optional<CLI::Validator> check = {};
  std::string value_name = {};  // how the help names the value, when not "TEXT"
  bool required = false;        // an option that must be given
  bool optional = false;        // a positional text that may be left out
};

const std::vector<OptionDecl>& OptionDecls() {
  static const std::vector<OptionDecl> decls = {
      {.name = "--decimal-separator",
       .commands = kCompile | kExplain | kSolve | kSolveFor,
       .help = "Decimal separator of number texts, one byte (default: the separator of the "
               "LC_NUMERIC locale, \".\" when it gives none)",
       .value = &Settings::decimal_separator,
       .check = OneByteCheck()},
      {.name = "--tables",
       .commands = kSolve,
       .help = "First print the left and the right truth table (tab-separated, each followed by "
               "an empty line); with --system one table with a column for each side, headed by "
               "its text, and a last column \"all hold\"",
       .output = kTables},
      {.name = "--count",
       .commands = kSolve,
       .help = "Print only the number of agreeing assignments (exact; beyond 64 variables from "
               "the decision diagram alone)",
       .output = kCount},
      {.name = "--verdict",
       .commands = kSolve,
       .help = "Print only whether the sides agree for every assignment, never or for some, by a "
               "satisfiability search over any number of variables, and a row where they differ "
               "and one where they agree, each after its caption as an Answer line",
       .output = kVerdict},
      {.name = "--engine",
       .commands = kSolve | kSolveFor,
       .help = EngineHelp(),
       .value = &Settings::engine,
       .check = NameCheck(boolequ::EngineNameList())},
      {.name = "--from-file",
       .commands = kCompile | kExplain | kSolve | kSolveFor | kRewrite,
       .help = "Read the text from the file TEXT names (\"-\": standard input)",
       .help_in_solve = "Read LEFT and RIGHT from the files they name (\"-\": standard input, for "
                        "one of them)",
       .flag = &Settings::from_file},
      {.name = "--summary",
       .commands = kSolve,
       .help = "Print the verdict, the formulas \"agree\", \"agree as product of sums\" and "
               "\"differ\", and whether they are minimal, one per line",
       .output = kSummary},
      {.name = "--json",
       .commands = kSolve | kSolveFor,
       .help = "Print the same as --summary as one JSON object (names, count, verdict, agree, "
               "agree_product_of_sums, differ, form)",
       .help_in_solve_for = "Print the same as one JSON object (solvable_when, bounds, solution, "
                            "parameters, check)",
       .output = kJson},
      {.name = "--system",
       .commands = kSolve | kSolveFor,
       .help = "Read a system of equations from FILE (\"-\": standard input), one LEFT = RIGHT "
               "a line, \"#\" starting a comment; LEFT and RIGHT are then optional and, when "
               "given, one more equation",
       .value = &Settings::system,
       .value_name = "FILE"},
      {.name = "--unknowns",
       .commands = kSolveFor,
       .help = "The unknowns to solve for, in elimination order, separated by commas",
       .value = &Settings::unknowns,
       .check = UnknownsCheck(),
       .value_name = "X,Y",
       .required = true},
      {.name = "--dont-care",
       .commands = kSolve,
       .help = "Print the summary (or with --json the object) with the rows where the condition "
               "TEXT (an expression over the sides' variables) holds left free: the formulas are "
               "the shortest that are right on the other rows; the verdict still counts every "
               "row",
       .value = &Settings::dont_care},
      {.name = "--summary",
       .commands = kFromTable,
       .help = "Print the lines \"sum of products: F\", \"product of sums: P\" and \"form: "
               "minimal|irredundant\" instead of the sum of products alone",
       .output = kSummary},
      {.name = "--max-length",
       .commands = kSolve,
       .help = "With --summary or --json, write at most N bytes of each formula; a longer one is "
               "cut and its length follows (default 1,000,000; 0: every formula whole)",
       .value = &Settings::max_length,
       .check = CountCheck(),
       .value_name = "N"},
      {.name = "--max-products",
       .commands = kSolve,
       .help = "With --summary or --json, compute a formula only when it has at most N "
               "products (a product of sums: sums); a larger one is named as such (default " +
               std::to_string(boolequ::kReadableProducts) + "; 0: every formula whole)",
       .value = &Settings::max_products,
       .check = CountCheck(),
       .value_name = "N"},
      {.name = "--prove",
       .commands = kSolve,
       .help = "With --summary or --json, wait at most SECONDS for the proofs that the "
               "formulas of 9 to 16 variables are minimal (default " +
               SecondsText(boolequ::OverviewControl::kDefaultProofSeconds) +
               "; 0: the quick covers, without a proof)",
       .value = &Settings::prove,
       .check = SecondsCheck(),
       .value_name = "SECONDS"},
      {.name = "--syntax",
       .commands = kSolve,
       .help = SyntaxHelp(),
       .value = &Settings::syntax,
       .check = NameCheck(boolequ::SyntaxNameList()),
       .value_name = "SYNTAX"},
      {.name = "TEXT",
       .commands = kCompile | kExplain | kRewrite,
       .help = "The expression text",
       .value = &Settings::text},
      {.name = "FILE",
       .commands = kFromTable,
       .help = "The CSV file of the truth table (\"-\" or none: standard input)",
       .value = &Settings::table_file,
       .optional = true},
      {.name = "LEFT",
       .commands = kSolve | kSolveFor,
       .help = "The left-hand expression",
       .value = &Settings::left,
       .optional = true},
      {.name = "RIGHT",
       .commands = kSolve | kSolveFor,
       .help = "The right-hand expression",
       .value = &Settings::right,
       .optional = true},
  };
  return decls;
}

void DeclareOptions(CLI::App& command, Command which, Settings& settings) {
  for (const OptionDecl& decl : OptionDecls()) {
    if ((decl.commands & which) == 0) continue;
    const std::string& help =
        which == kSolve && !decl.help_in_solve.empty()          ? decl.help_in_solve
        : which == kSolveFor && !decl.help_in_solve_for.empty() ? decl.help_in_solve_for
        : which == kSolveFor && !decl.help_in_solve.empty()     ? decl.help_in_solve
                                                                : decl.help;
    if (decl.flag != nullptr) {
      command.add_flag(decl.name, settings.*decl.flag, help);
    } else if (decl.output != 0) {
      // Read from the order of the arguments, by OutputsGiven.
      command.add_flag(decl.name, help);
    } else {
      CLI::Option* option = command.add_option(decl.name, settings.*decl.value, help);
      if (decl.check) option->check(*decl.check);
      if (!decl.value_name.empty()) option->type_name(decl.value_name);
      if (decl.required || (!decl.name.starts_with('-') && !decl.optional)) option->required();
    }
  }
}

// The output flags given to the parsed subcommand. Two that contradict each other are a
// usage error that names them in the order given.
unsigned OutputsGiven(const CLI::App& command) {
  std::vector<const OptionDecl*> given;
  unsigned outputs = 0;
  for (const CLI::Option* option : command.parse_order()) {
    for (const OptionDecl& decl : OptionDecls()) {
      if (decl.output == 0 || !option->check_name(decl.name)) continue;
      for (const OptionDecl* earlier : given) {
        if (Contradict(earlier->output, decl.output)) {
          throw CLI::ValidationError(earlier->name + " and " + decl.name +
                                     " cannot be used together");
        }
      }
      given.push_back(&decl);
      outputs |= decl.output;
    }
  }
  return outputs;
}

// The text of an argument: the argument itself, or with --from-file the file it names.
std::string TextOf(const std::string& argument, bool from_file) {
  return from_file ? boolequ::ReadTextFile(argument, boolequ::kMaxTextLength) : argument;
}

// The decimal separator of number texts: --decimal-separator's, else the locale's.
char SeparatorOf(const Settings& settings) {
  return settings.decimal_separator.empty() ? boolequ::LocaleDecimalSeparator()
                                            : settings.decimal_separator[0];
}

int RunCompile(const Settings& settings) {
  OutputBuffer out;
  for (const std::string& token :
       boolequ::CompileText(TextOf(settings.text, settings.from_file), SeparatorOf(settings))) {
    out.Text().append(token).append(1, '\n');
    out.FlushIfFull();
  }
  return 0;
}

// The stage trees, the token list, the Boolean reading and the diagnostics of TEXT; exit 0
// even with diagnostics.
int RunExplain(const Settings& settings) {
  const auto explanation =
      boolequ::ExplainText(TextOf(settings.text, settings.from_file), SeparatorOf(settings));
  OutputBuffer out;
  out.Text() = boolequ::ExplanationText(*explanation);
  return 0;
}

// TEXT rewritten from other tools' notations into this program's syntax (or with the constants
// that the engine folds as numbers folded as Boolean values); a text that needs neither
// unchanged. A text without a reading in them fails with the message.
int RunRewrite(const Settings& settings) {
  const boolequ::Rewritten rewritten =
      boolequ::RewriteText(TextOf(settings.text, settings.from_file), SeparatorOf(settings));
  OutputBuffer out;
  out.Text() = rewritten.text + "\n";
  return 0;
}

// The equations of solve and solve-for: LEFT = RIGHT when given, then with --system the
// file's.
boolequ::EquationsRequest EquationsOf(const Settings& settings) {
  boolequ::EquationsRequest request;
  request.engine = settings.engine;
  request.decimal_separator = SeparatorOf(settings);
  request.with_sides = settings.sides_given;
  if (settings.sides_given) {
    request.left = TextOf(settings.left, settings.from_file);
    request.right = TextOf(settings.right, settings.from_file);
  }
  if (!settings.system.empty()) {
    request.system = boolequ::ReadTextFile(settings.system, boolequ::kMaxTextLength);
  }
  return request;
}

// settings.outputs holds no two output flags that contradict each other.
int RunSolve(const Settings& settings) {
  using boolequ::SolvedList;
  boolequ::EquationsRequest request = EquationsOf(settings);
  OutputBuffer out;
  // Stops when the reader has gone.
  const auto sink = out.Sink();
  if ((settings.outputs & (kSummary | kJson)) != 0) {
    boolequ::OverviewRequest overview;
    overview.dont_care = settings.dont_care;
    overview.max_products = std::stoull(settings.max_products);
    overview.prove_seconds = SecondsOf(settings.prove).value_or(0);
    boolequ::SummaryForm form;
    form.lines = (settings.outputs & kSummary) != 0;
    form.json = (settings.outputs & kJson) != 0;
    form.max_length = std::stoull(settings.max_length);
    form.syntax = settings.syntax;
    // The verdict is shown as soon as it is known, before the formulas.
    boolequ::WriteSummary(request, overview, form, sink, [&out] {
      out.Flush();
      std::fflush(stdout);
    });
    return 0;
  }
  if ((settings.outputs & kVerdict) != 0) {
    boolequ::WriteDecided(boolequ::DecideEquations(request), sink);
    return 0;
  }
  request.need =
      (settings.outputs & kCount) != 0 ? boolequ::SolveNeed::kCount : boolequ::SolveNeed::kRows;
  // The Answer lines alone are listed beyond 64 variables too; the tables are not.
  request.rows_beyond_limit = settings.outputs == 0;
  const boolequ::Solved solved = boolequ::SolveEquations(request);
  if ((settings.outputs & kCount) != 0) {
    out.Text().append(boolequ::AgreeingCountText(solved)).append(1, '\n');
    return 0;
  }
  if ((settings.outputs & kTables) != 0) {
    const bool done =
        solved.system ? boolequ::WriteList(solved, SolvedList::kSystemTable, sink) && sink("\n")
                      : boolequ::WriteList(solved, SolvedList::kLeftTable, sink) && sink("\n") &&
                            boolequ::WriteList(solved, SolvedList::kRightTable, sink) && sink("\n");
    if (!done) return 0;
  }
  boolequ::WriteList(solved, SolvedList::kAnswerList, sink);
  return 0;
}

// The consistency condition, bounds, general solution and check of the equations for the
// unknowns.
int RunSolveFor(const Settings& settings) {
  boolequ::SolveForRequest request;
  request.equations = EquationsOf(settings);
  request.unknowns = UnknownNames(settings.unknowns);
  const auto solution = boolequ::SolveForUnknowns(request);
  OutputBuffer out;
  boolequ::WriteSolution(*solution, (settings.outputs & kJson) != 0, out.Sink());
  return 0;
}

// The minimal sum of products of a truth table read as CSV, or with --summary its lines.
int RunFromTable(const Settings& settings) {
  boolequ::FromTableRequest request;
  request.csv = boolequ::ReadTableFile(settings.table_file);
  const auto overview = boolequ::FormulaOfTable(request);
  OutputBuffer out;
  boolequ::WriteTableFormula(*overview, (settings.outputs & kSummary) != 0, out.Sink());
  return 0;
}

struct CommandDecl {
  Command command;
  const char* name;
  const char* description;
  int (*run)(const Settings&);
};
constexpr CommandDecl kCommands[] = {
    {kCompile, "compile", "Print the tagged token list of TEXT, one token per line.", RunCompile},
    {kExplain, "explain",
     "Print how the solver reads TEXT: the tree after parsing, differentiation and "
     "simplification, the tagged tokens with the passed-over ones marked, the Boolean reading, "
     "TEXT rewritten in this program's syntax when it uses other tools' notations, and what "
     "was passed over or may be read unexpectedly.",
     RunExplain},
    {kRewrite, "rewrite",
     "Print TEXT rewritten from other tools' notations (&, |, !, ~, ', ^, ->, ==, and, or, not, "
     "...) into this program's syntax; a text that uses none of them is printed unchanged. "
     "Exit 1 when TEXT has no reading in them.",
     RunRewrite},
    {kSolve, "solve",
     "Solve LEFT = RIGHT and print the Answer lines (each as the window shows it, trailing "
     "blanks included), as they are found; beyond 64 variables one equation's agreeing rows "
     "come in the same order from its decision diagram, which must fit as for --count.",
     RunSolve},
    {kSolveFor, "solve-for",
     "Solve LEFT = RIGHT (and the equations of --system) for the unknowns and print, one per "
     "line: \"solvable when: C\", for each unknown in elimination order \"bounds: L <= X <= U\" "
     "(\"bounds: X = F\" where they agree), for each unknown \"solution: X = G\" with the free "
     "parameters T1, T2, ... (TT1, ... when a variable is named so), and \"check: identity\".",
     RunSolveFor},
    {kFromTable, "from-table",
     "Read a truth table as CSV from FILE (a header of variable names and a last column of "
     "results; rows of 0 and 1, results 0, 1 or - for free; rows not listed are 0; up to 20 "
     "variables) and print its minimal sum of products, which types in as a side.",
     RunFromTable},
};

// Expression texts may begin with "-" ("-(a+b)", "-1"), which CLI11 would take for an option:
// the first argument after the subcommand that begins with "-" and is none of the options
// that the parser knows for it starts the texts, so a "--" is put before it.
std::vector<char*> ArgumentsWithTextsMarked(const CLI::App& app, int argc, char** argv) {
  static char end_of_options[] = "--";
  std::vector<char*> args(argv, argv + argc);
  if (args.size() < 2) return args;
  const std::string_view name = args[1];
  const std::vector<const CLI::App*> commands =
      app.get_subcommands([name](const CLI::App* command) { return command->get_name() == name; });
  if (commands.empty()) return args;
  for (auto it = args.begin() + 2; it != args.end(); ++it) {
    const std::string_view arg = *it;
    if (arg == "--") break;
    // A lone "-" is a text (or, with --from-file, standard input), never an option.
    if (!arg.starts_with('-') || arg == "-") continue;
    // "--name=value" is an option that takes a value, with its value.
    const std::size_t equals = arg.find('=');
    const CLI::Option* option =
        commands.front()->get_option_no_throw(std::string(arg.substr(0, equals)));
    const bool takes_value = option != nullptr && option->get_expected_min() > 0;
    if (option == nullptr || (equals != std::string_view::npos && !takes_value)) {
      args.insert(it, end_of_options);
      break;
    }
    if (takes_value && equals == std::string_view::npos && ++it == args.end()) break;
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

  Settings settings;
  std::vector<CLI::App*> commands;
  for (const CommandDecl& decl : kCommands) {
    commands.push_back(app.add_subcommand(decl.name, decl.description));
    DeclareOptions(*commands.back(), decl.command, settings);
  }

  try {
    std::vector<char*> args = ArgumentsWithTextsMarked(app, argc, argv);
    app.parse(static_cast<int>(args.size()), args.data());
    for (const CLI::App* command : commands) {
      if (!*command) continue;
      settings.outputs = OutputsGiven(*command);
      if (const CLI::Option* left = command->get_option_no_throw("LEFT")) {
        const CLI::Option* right = command->get_option_no_throw("RIGHT");
        settings.sides_given = left->count() > 0 && right->count() > 0;
        if (!settings.sides_given && (settings.system.empty() || left->count() > 0)) {
          throw CLI::ValidationError(settings.system.empty()
                                         ? "LEFT and RIGHT are required"
                                         : "RIGHT is required when LEFT is given");
        }
      }
    }
    const int stdin_readers = (settings.system == "-") +
                              (settings.from_file && settings.sides_given && settings.left == "-") +
                              (settings.from_file && settings.sides_given && settings.right == "-");
    if (stdin_readers > 1) {
      throw CLI::ValidationError("--from-file", "standard input (\"-\") can be read only once");
    }
    // --dont-care shapes the formulas of the summary, which it prints unless --json is given.
    const CLI::Option* dont_care = app.get_subcommand("solve")->get_option("--dont-care");
    if (dont_care->count() > 0) {
      if ((settings.outputs & (kTables | kCount | kVerdict)) != 0) {
        throw CLI::ValidationError("--dont-care",
                                   "shapes the formulas of --summary and --json only");
      }
      if ((settings.outputs & kJson) == 0) settings.outputs |= kSummary;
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

  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (*commands[i]) return kCommands[i].run(settings);
  }
  return kExitUsage;
}

// Writes the message and a line break to stderr without allocating; returns the exit status.
int Fail(const char* message, int status = kExitFailure) {
  std::fflush(stdout);
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away ends the output quietly (see OutputBuffer) instead of the process.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail(boolequ::kOutOfMemoryMessage);
  } catch (const boolequ::EngineError& failure) {
    return Fail(failure.what(), boolequ::FailureKindOf(failure.Kind()).exit_code);
  } catch (const std::exception& failure) {
    return Fail(failure.what());
  } catch (...) {
    return Fail(kUnexpectedFailureMessage);
  }
}
