// The formulas in programming languages: their exact statements, the identifiers that names
// become, and every row of small random equations computed by the language itself (C with the
// compiler, Python with the interpreter, Verilog with Icarus Verilog where it is installed)
// against the solve.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "m_tree/tree_store.h"
#include "overview/answer_overview.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

std::shared_ptr<const AnswerOverview> Overview(const std::string& left, const std::string& right) {
  TreeStore store;
  return AnswerOverview::Compute(*SolveEquation(left, right, store));
}

TEST(CodeSyntax, TheDefaultEquationInEachLanguage) {
  const auto overview = Overview("a+b*c", "b+a*c");
  struct Case {
    FormulaSyntax syntax;
    AnswerFormula formula;
    const char* text;
  };
  // Verilog, C and Python bind negation tightest, then "and", then "or", so products can stand
  // bare and only the sums of a product of sums need parentheses.
  const Case cases[] = {
      {FormulaSyntax::kVerilog, AnswerFormula::kAgree, "assign agree = ~A & ~B | A & B | C;"},
      {FormulaSyntax::kVerilog, AnswerFormula::kAgreeProductOfSums,
       "assign agree = (A | ~B | C) & (~A | B | C);"},
      {FormulaSyntax::kVerilog, AnswerFormula::kDiffer,
       "assign differ = ~A & B & ~C | A & ~B & ~C;"},
      // VHDL binds "and" and "or" alike, so products stand in parentheses.
      {FormulaSyntax::kVhdl, AnswerFormula::kAgree,
       "agree <= (not A and not B) or (A and B) or C;"},
      {FormulaSyntax::kVhdl, AnswerFormula::kAgreeProductOfSums,
       "agree <= (A or not B or C) and (not A or B or C);"},
      {FormulaSyntax::kC, AnswerFormula::kAgree, "agree = !A && !B || A && B || C;"},
      {FormulaSyntax::kPython, AnswerFormula::kAgree, "agree = not A and not B or A and B or C"},
      {FormulaSyntax::kPython, AnswerFormula::kDiffer,
       "differ = not A and B and not C or A and not B and not C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overview->Text(c.formula, c.syntax), c.text);
    EXPECT_EQ(overview->Length(c.formula, c.syntax), std::string(c.text).size());
  }
  // Constants.
  EXPECT_EQ(Overview("a", "a")->Text(AnswerFormula::kAgree, FormulaSyntax::kVerilog),
            "assign agree = 1'b1;");
  EXPECT_EQ(Overview("a", "not(a)")->Text(AnswerFormula::kAgree, FormulaSyntax::kVhdl),
            "agree <= '0';");
  EXPECT_EQ(
      Overview("a", "not(a)")->Text(AnswerFormula::kAgreeProductOfSums, FormulaSyntax::kPython),
      "agree = False");
  EXPECT_EQ(Overview("1", "1")->Text(AnswerFormula::kDiffer, FormulaSyntax::kC), "differ = 0;");
}

TEST(CodeSyntax, NamesBecomeLegalDistinctIdentifiersAndAreMappedBackInAComment) {
  struct Case {
    CodeLanguage language;
    std::vector<std::string> names;
    std::vector<std::string> identifiers;
  };
  // A character that is not allowed becomes "_", and a name that may not start as it does gets a
  // "V" in front: the two bytes \xc3\x84 become "__" and then "V__". A name that is legal as it
  // stands keeps its spelling even if it comes later, so "A.B" gives way to "A_B" and takes "_2".
  // A VHDL keyword or the formula's own target gets "_V"; Verilog keywords are lower case, so "IN"
  // may stay there.
  const Case cases[] = {
      {CodeLanguage::kC,
       {"A", "X_1", "A.B", "A_B", "1X", "\xc3\x84"},
       {"A", "X_1", "A_B_2", "A_B", "V1X", "V__"}},
      {CodeLanguage::kPython, {"A B", "A_B"}, {"A_B_2", "A_B"}},
      // VHDL: no keyword, no "__", no final "_"; it ignores letter case, so no "agree" either.
      {CodeLanguage::kVhdl,
       {"IN", "A__B", "B_", "_C", "AGREE", "ABS"},
       {"IN_V", "A_B", "B", "V_C", "AGREE_V", "ABS_V"}},
      {CodeLanguage::kVerilog, {"IN", "$X"}, {"IN", "V_X"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeNames(c.language, c.names), c.identifiers);
  }
  const auto overview = Overview("a.b*\"q\"", "1");
  // The quoted name sorts before A.B because the quote character comes before the letters. Both
  // quotes turn into "_", giving _Q_ and then V_Q_; VHDL allows no final "_" and uses V_Q.
  EXPECT_EQ(overview->Text(AnswerFormula::kAgree, FormulaSyntax::kC),
            "agree = V_Q_ && A_B;  // V_Q_: \"\\\"Q\\\"\", A_B: \"A.B\"");
  EXPECT_EQ(overview->Text(AnswerFormula::kAgree, FormulaSyntax::kVhdl),
            "agree <= (V_Q and A_B);  -- V_Q: \"\\\"Q\\\"\", A_B: \"A.B\"");
}

// ---------------------------------------------------------------------------------------
// Every row, computed by the languages themselves.

class Scratch {
 public:
  Scratch() {
    // mkdtemp overwrites the six X in place, so it needs a string of its own that can be written
    // to; the name it makes is unique and the folder exists when it returns.
    std::string pattern = (std::filesystem::temp_directory_path() / "boolequ-code-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~Scratch() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = path_ / name;
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // command reads it.
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// What the command printed, or "failed" when it did not exit 0.
std::string Output(const std::string& command, const Scratch& scratch) {
  const std::string out = scratch.Path("out.txt");
  if (std::system((command + " > " + out + " 2>&1").c_str()) != 0) {
    std::ifstream in(out);
    // Rows are only digits and a newline, so a text starting with "failed: " cannot match them,
    // and whatever was captured shows up in the failed comparison.
    return "failed: " + std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::ifstream in(out);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Installed(const std::string& tool) {
  // "command -v" looks the tool up without running it and exits with 0 when it is found.
  return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// The order fixes the digits of a row: ExpectedRows writes "110" or "001" by it, and
// VerilogProgram wires the outputs of f0, f1 and f2 as agree, agree and differ.
constexpr AnswerFormula kFormulas[] = {AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums,
                                       AnswerFormula::kDiffer};

// Per row, the digits of agree, agree as product of sums and differ, as the solve has them.
std::string ExpectedRows(const SolveResult& result) {
  std::string out;
  for (std::uint64_t row = 0; row < result.RowCount(); ++row) {
    const bool agree = result.Value(Side::kLeft, row) == result.Value(Side::kRight, row);
    // For a = 1 the rows give "001" and then "110". The final newline matches the one that each
    // program prints.
    out += agree ? "110" : "001";
  }
  return out + "\n";
}

std::string CProgram(const AnswerOverview& overview, const std::vector<std::string>& ids) {
  const std::size_t n = ids.size();
  std::string text = "#include <stdio.h>\nint main(void) {\n  for (unsigned long r = 0; r < " +
                     std::to_string(1ul << n) + "ul; ++r) {\n";
  for (std::size_t i = 0; i < n; ++i) {
    // The first name takes the highest bit of the row number, as in the solve: with 3 names, row 4
    // sets only the first one.
    text += "    int " + ids[i] + " = (int)((r >> " + std::to_string(n - 1 - i) + ") & 1);\n";
  }
  text += "    int agree, differ;\n";
  for (const AnswerFormula formula : kFormulas) {
    // The line break matters: where names were changed, the statement ends in a // comment that
    // would swallow the code after it.
    text += "    " + overview.Text(formula, FormulaSyntax::kC) + "\n";
    // Both forms of "agree" assign the same variable, so its digit is printed before the next
    // statement overwrites it. "!= 0" reduces the value to 0 or 1.
    text += std::string("    putchar('0' + (") +
            (formula == AnswerFormula::kDiffer ? "differ" : "agree") + " != 0));\n";
  }
  text += "  }\n  putchar('\\n');\n  return 0;\n}\n";
  return text;
}

std::string PythonProgram(const AnswerOverview& overview, const std::vector<std::string>& ids) {
  const std::size_t n = ids.size();
  std::string text = "import sys\nout = []\nfor r in range(" + std::to_string(1ul << n) + "):\n";
  for (std::size_t i = 0; i < n; ++i) {
    text += "    " + ids[i] + " = (r >> " + std::to_string(n - 1 - i) + ") & 1\n";
  }
  for (const AnswerFormula formula : kFormulas) {
    text += "    " + overview.Text(formula, FormulaSyntax::kPython) + "\n";
    // Python's "and" and "or" return one of their operands, so the result may be a number or a
    // truth value; the conditional turns either into a digit.
    text += std::string("    out.append('1' if ") +
            (formula == AnswerFormula::kDiffer ? "differ" : "agree") + " else '0')\n";
  }
  text += "print(''.join(out))\n";
  return text;
}

// Each formula in a module of its own, the names its inputs.
std::string VerilogProgram(const AnswerOverview& overview, const std::vector<std::string>& ids) {
  const std::size_t n = ids.size();
  std::string ports;
  std::string connections;
  std::string registers;
  for (std::size_t i = 0; i < n; ++i) {
    ports += "input " + ids[i] + ", ";
    connections += "." + ids[i] + "(" + ids[i] + "), ";
    registers += (i > 0 ? ", " : "") + ids[i];
  }
  std::string text;
  for (std::size_t k = 0; k < std::size(kFormulas); ++k) {
    const std::string target = kFormulas[k] == AnswerFormula::kDiffer ? "differ" : "agree";
    text += "module f" + std::to_string(k) + "(" + ports + "output " + target + ");\n  " +
            overview.Text(kFormulas[k], FormulaSyntax::kVerilog) + "\nendmodule\n";
  }
  text += "module t;\n  reg " + registers + ";\n  wire x0, x1, x2;\n";
  text += "  f0 u0(" + connections + ".agree(x0));\n";
  text += "  f1 u1(" + connections + ".agree(x1));\n";
  text += "  f2 u2(" + connections + ".differ(x2));\n";
  // Assigning r to the concatenation fills it from the low bits, so the first name gets the
  // highest of the n bits, as in the C program. The delay #1 lets the continuous assignments
  // settle before their values are printed.
  text += "  integer r;\n  initial begin\n    for (r = 0; r < " + std::to_string(1ul << n) +
          "; r = r + 1) begin\n      {" + registers +
          "} = r;\n      #1 $write(\"%b%b%b\", x0, "
          "x1, x2);\n    end\n    $write(\"\\n\");\n    $finish;\n  end\nendmodule\n";
  return text;
}

// Random equations of up to 5 variables with names that no language takes as they are.
std::vector<std::pair<std::string, std::string>> RandomEquations() {
  const char* const names[] = {"a", "b", "x.1", "1y", "in", "a_b", "a.b"};
  const char* const operators[] = {"+", "*", "/"};
  // The generator is created here with a fixed seed, so the three language tests run over the same
  // equations.
  std::mt19937 random(5);
  std::vector<std::pair<std::string, std::string>> out;
  auto side = [&] {
    std::string text = names[random() % std::size(names)];
    const int more = static_cast<int>(random() % 4);
    for (int k = 0; k < more; ++k) {
      text += operators[random() % std::size(operators)];
      text += random() % 3 == 0 ? std::string("not(") + names[random() % std::size(names)] + ")"
                                : std::string(names[random() % std::size(names)]);
    }
    return text;
  };
  for (int i = 0; i < 12; ++i) out.emplace_back(side(), side());
  return out;
}

struct Language {
  FormulaSyntax syntax;
  CodeLanguage language;
  const char* file;
  std::string (*program)(const AnswerOverview&, const std::vector<std::string>&);
  const char* run;  // with FILE and DIR in place of the file and its folder
};

// Every row of every random equation, as the language's program prints it.
void ExpectEveryRow(const Language& language) {
  for (const auto& [left, right] : RandomEquations()) {
    SCOPED_TRACE(left + " = " + right);
    TreeStore store;
    const auto result = SolveEquation(left, right, store);
    const auto overview = AnswerOverview::Compute(*result);
    const Scratch scratch;
    // The identifiers must come from the same language as the formula's syntax, or the program
    // would declare other names than its statements use.
    const std::string program =
        language.program(*overview, CodeNames(language.language, result->Names()));
    const std::string file = scratch.Write(language.file, program);
    std::string command = language.run;
    for (std::size_t at; (at = command.find("FILE")) != std::string::npos;) {
      command.replace(at, 4, file);
    }
    // A command can name the folder more than once, so the loop runs until none is left. Path("")
    // ends in a slash, and the doubled slash that "DIR/f" then gets counts as one.
    for (std::size_t at; (at = command.find("DIR")) != std::string::npos;) {
      command.replace(at, 3, scratch.Path(""));
    }
    EXPECT_EQ(Output(command, scratch), ExpectedRows(*result)) << program;
  }
}

TEST(CodeSyntax, EveryRowComputedInCAgreesWithTheSolve) {
  // c99 is needed for the // comments behind changed names and for the loop variable declared in
  // the for statement.
  ExpectEveryRow(
      {FormulaSyntax::kC, CodeLanguage::kC, "f.c", CProgram, "cc -std=c99 -o DIR/f FILE && DIR/f"});
}

TEST(CodeSyntax, EveryRowComputedInPythonAgreesWithTheSolve) {
  ExpectEveryRow(
      {FormulaSyntax::kPython, CodeLanguage::kPython, "f.py", PythonProgram, "python3 FILE"});
}

TEST(CodeSyntax, EveryRowComputedInVerilogAgreesWithTheSolve) {
  // tools/install_deps.sh installs Icarus Verilog for the test command.
  if (!Installed("iverilog")) GTEST_SKIP() << "iverilog is not installed";
  // iverilog compiles to a file that vvp then simulates; -n keeps vvp from turning interactive, so
  // the test does not wait at a prompt.
  ExpectEveryRow({FormulaSyntax::kVerilog, CodeLanguage::kVerilog, "f.v", VerilogProgram,
                  "iverilog -o DIR/f.vvp FILE && vvp -n DIR/f.vvp"});
}

}  // namespace
}  // namespace boolequ
