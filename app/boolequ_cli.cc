// boolequ-cli: the engine and the solver from the command line, for scripting, tests and
// benchmarks. Exit codes: 0 done, 1 a failure of the compile (its message on stderr),
// 2 a usage error.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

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

  try {
    app.parse(argc, argv);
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
  } catch (const boolequ::EngineError& e) {
    std::fflush(stdout);
    std::cerr << e.what() << '\n';
    return kExitFailure;
  }
  return kExitUsage;
}
