// The rewrite of a side written in the notation of other tools into this program's syntax, and
// the one table of those notations, which the rewrite reads and the explanation's hints name.
//
// The notations read (kNotations): "&", "&&", "∧", "·", "⋅" and the word "and" for AND; "|",
// "||", "∨" and "or" for OR; "^", "⊕", "!=", "↮" and "xor" for XOR; "!", "~", "¬" and "not"
// before, and "'", "’", "′" or a combining overbar after, for NOT; "↑", "⊼" and "nand" for
// NAND; "↓", "⊽" and "nor" for NOR; "==", "<->", "<=>", "↔", "⇔", "≡" and "xnor" for
// equivalence; "->", "=>", "→" and "⇒" for implication; the constants 0 and 1, and the words
// "true" and "false" (T and F too, in a text that writes its operators as words); parentheses.
// Words are read in any letter case. This program's own "+", "*", "/" and "not(...)" may be
// mixed in. From the tightest binding: a trailing NOT, NOT, AND and NAND (with "*" and "/",
// which bind alike as they do in this program), XOR, OR and NOR, implication
// (right-associative), equivalence and XNOR.
//
// Blanks (bytes up to 32, and the no-break space U+00A0) separate. A name is a run of letters,
// digits, "_", ".", "$" and of bytes above 127 that begin none of the symbols; it names the
// variable that this program reads from it (letter case does not count). A text with a trailing NOT
// ("A'B + AB'", "(A+B)'C", "A̅B") is read as textbook notation: there a name is one letter (with the
// digits after it), and operands written side by side are multiplied (AND). The rewrite is exact:
// the rewritten side, solved, gives the truth table that the other notation means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solve/work_control.h"

namespace boolequ {

// What a number token other than the constants is, in the messages about a side and in those
// of the rewrite.
inline constexpr std::string_view kOtherNumberText = "a number other than 0 and 1";

// What a spelling of a notation means.
enum class NotationMeaning : std::uint8_t {
  kFalse,
  kTrue,
  kNot,         // before its operand
  kPostfixNot,  // after its operand
  kAnd,
  kSlash,  // this program's XOR, bound as tightly as AND, as this program binds it
  kXor,
  kOr,
  kNand,
  kNor,
  kImplies,
  kEquivalent,
  kOpen,
  kClose,
};

// One row per meaning: how tightly it binds (0 for operands and parentheses), and what the
// explanation's hints call it and write for it in this program's syntax.
struct NotationMeaningRow {
  NotationMeaning meaning;
  int precedence;
  std::string_view name;
  std::string_view ours;
};
inline constexpr NotationMeaningRow kNotationMeanings[] = {
    {NotationMeaning::kFalse, 0, "false", "0"},
    {NotationMeaning::kTrue, 0, "true", "1"},
    {NotationMeaning::kNot, 6, "not", "not(...)"},
    {NotationMeaning::kPostfixNot, 0, "not", "not(...)"},
    {NotationMeaning::kAnd, 5, "and", "*"},
    {NotationMeaning::kSlash, 5, "xor", "/"},
    {NotationMeaning::kXor, 4, "xor", "/"},
    {NotationMeaning::kOr, 3, "or", "+"},
    {NotationMeaning::kNand, 5, "nand", "not(...*...)"},
    {NotationMeaning::kNor, 3, "nor", "not(...+...)"},
    {NotationMeaning::kImplies, 2, "implication", "not(...)+..."},
    {NotationMeaning::kEquivalent, 1, "equivalence", "not(.../...)"},
    {NotationMeaning::kOpen, 0, "(", "("},
    {NotationMeaning::kClose, 0, ")", ")"},
};
constexpr const NotationMeaningRow& MeaningRowOf(NotationMeaning meaning) {
  return kNotationMeanings[static_cast<std::size_t>(meaning)];
}

// One spelling of a notation. Symbols stand anywhere, the longest first where one begins
// another; words (in upper case here) are whole names in any letter case.
struct NotationSpelling {
  std::string_view text;
  NotationMeaning meaning;
  bool word;
  bool ours;  // this program's own spelling
};
inline constexpr NotationSpelling kNotations[] = {
    {"&&", NotationMeaning::kAnd, false, false},
    {"&", NotationMeaning::kAnd, false, false},
    {"\xe2\x88\xa7", NotationMeaning::kAnd, false, false},  // U+2227 LOGICAL AND
    {"\xc2\xb7", NotationMeaning::kAnd, false, false},      // U+00B7 MIDDLE DOT
    {"\xe2\x8b\x85", NotationMeaning::kAnd, false, false},  // U+22C5 DOT OPERATOR
    {"*", NotationMeaning::kAnd, false, true},
    {"/", NotationMeaning::kSlash, false, true},
    {"||", NotationMeaning::kOr, false, false},
    {"|", NotationMeaning::kOr, false, false},
    {"\xe2\x88\xa8", NotationMeaning::kOr, false, false},  // U+2228 LOGICAL OR
    {"+", NotationMeaning::kOr, false, true},
    {"!=", NotationMeaning::kXor, false, false},
    {"\xe2\x86\xae", NotationMeaning::kXor, false, false},  // U+21AE LEFT RIGHT ARROW WITH STROKE
    {"^", NotationMeaning::kXor, false, false},
    {"\xe2\x8a\x95", NotationMeaning::kXor, false, false},  // U+2295 CIRCLED PLUS
    {"!", NotationMeaning::kNot, false, false},
    {"~", NotationMeaning::kNot, false, false},
    {"\xc2\xac", NotationMeaning::kNot, false, false},  // U+00AC NOT SIGN
    {"'", NotationMeaning::kPostfixNot, false, false},
    {"\xe2\x80\x99", NotationMeaning::kPostfixNot, false, false},  // U+2019 RIGHT SINGLE QUOTE
    {"\xe2\x80\xb2", NotationMeaning::kPostfixNot, false, false},  // U+2032 PRIME
    {"\xcc\x85", NotationMeaning::kPostfixNot, false, false},      // U+0305 COMBINING OVERLINE
    {"\xcc\x84", NotationMeaning::kPostfixNot, false, false},      // U+0304 COMBINING MACRON
    {"\xe2\x86\x91", NotationMeaning::kNand, false, false},        // U+2191 UPWARDS ARROW
    {"\xe2\x8a\xbc", NotationMeaning::kNand, false, false},        // U+22BC NAND
    {"\xe2\x86\x93", NotationMeaning::kNor, false, false},         // U+2193 DOWNWARDS ARROW
    {"\xe2\x8a\xbd", NotationMeaning::kNor, false, false},         // U+22BD NOR
    {"==", NotationMeaning::kEquivalent, false, false},
    {"<->", NotationMeaning::kEquivalent, false, false},
    {"<=>", NotationMeaning::kEquivalent, false, false},
    {"\xe2\x86\x94", NotationMeaning::kEquivalent, false, false},  // U+2194 LEFT RIGHT ARROW
    {"\xe2\x87\x94", NotationMeaning::kEquivalent, false, false},  // U+21D4 LEFT RIGHT DOUBLE ARROW
    {"\xe2\x89\xa1", NotationMeaning::kEquivalent, false, false},  // U+2261 IDENTICAL TO
    {"->", NotationMeaning::kImplies, false, false},
    {"=>", NotationMeaning::kImplies, false, false},
    {"\xe2\x86\x92", NotationMeaning::kImplies, false, false},  // U+2192 RIGHTWARDS ARROW
    {"\xe2\x87\x92", NotationMeaning::kImplies, false, false},  // U+21D2 RIGHTWARDS DOUBLE ARROW
    {"(", NotationMeaning::kOpen, false, true},
    {")", NotationMeaning::kClose, false, true},
    {"AND", NotationMeaning::kAnd, true, false},
    {"OR", NotationMeaning::kOr, true, false},
    {"XOR", NotationMeaning::kXor, true, false},
    {"NOT", NotationMeaning::kNot, true, false},
    {"NAND", NotationMeaning::kNand, true, false},
    {"NOR", NotationMeaning::kNor, true, false},
    {"XNOR", NotationMeaning::kEquivalent, true, false},
    {"TRUE", NotationMeaning::kTrue, true, false},
    {"FALSE", NotationMeaning::kFalse, true, false},
};
inline constexpr std::size_t kNotationCount = std::size(kNotations);

struct NotationRewrite {
  enum class Kind {
    kNone,       // the side uses none of the other notations: nothing to rewrite
    kRewritten,  // `text` is the side in this program's syntax
    kNoReading,  // the side uses another notation but has no reading in them: see `message`
  };
  Kind kind = Kind::kNone;
  std::string text;
  // "No reading at character N: ..."; N counts characters (of UTF-8) from 1.
  std::string message;
  // The byte where the reading fails, from 1; one past the end when the text ends too soon.
  std::size_t position = 0;
  // How the text was read, when that may surprise ("Read as textbook notation: ..."), with a
  // rewrite or without a reading; else nothing.
  std::string how_read;
  // The rows of kNotations that the text uses and that are not this program's own, in the order
  // of the table, whether or not the text has a reading.
  std::vector<std::size_t> spellings;
};

// The options of a rewrite under its control, whose cancel flag is checked as the text is read
// and written (SolveCancelled).
struct RewriteOptions : WorkControl {
  RewriteOptions() = default;
  explicit RewriteOptions(const WorkControl& work) : WorkControl(work) {}

  // Rewrite a text in this program's syntax too, with its constants folded as the Boolean
  // operators fold them: the engine folds parts of constants as numbers (1+1 is 2, where OR
  // gives 1), and the caller has found such a part (ArithmeticFolds).
  bool fold_constants = false;
};

// Reads the side in the other notations and writes it in this program's syntax. Works on any
// bytes of any length and nesting with memory linear in the text.
NotationRewrite RewriteNotation(std::string_view text, const RewriteOptions& options = {});

}  // namespace boolequ
