// The rewrite of a side written in the notation of other tools into this program's syntax.
//
// The notations read: "&", "&&", "∧", "·" for AND; "|", "||", "∨" for OR; "!", "~", "¬" and a
// trailing "'" for NOT; "^", "⊕" for XOR; "==", "<->", "↔" for equivalence; "->", "→" for
// implication; the words "and", "or", "xor", "not" in any letter case; the constants 0 and 1;
// parentheses. This program's own "+", "*", "/" and "not(...)" may be mixed in. From the
// tightest binding: a trailing "'", NOT, AND (with "*" and "/", which bind alike as they do in
// this program), XOR, OR (with "+"), implication (right-associative), equivalence.
//
// A name is a run of letters, digits, "_", "." and "$" and of bytes above 127 that begin none of
// the symbols; it names the variable that this program reads from it (letter case does not
// count). The rewrite is exact: the rewritten side, solved, gives the truth table that the
// other notation means.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "solve/work_control.h"

namespace boolequ {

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
};

// Reads the side in the other notations and writes it in this program's syntax. Works on any
// bytes of any length and nesting with memory linear in the text. When a control is given, its
// cancel flag is checked as the text is read and written (SolveCancelled).
NotationRewrite RewriteNotation(std::string_view text, const WorkControl* control = nullptr);

}  // namespace boolequ
