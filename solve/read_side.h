// The one reading step of the Boolean solve before the engine: the blanks that people type
// between the parts of a formula never change it. The engine itself reads blanks as parts of
// names ("a + 0" has the leaves "a " and " 0", and " 0" is no number), so every text that the
// solve reads as a side, a condition, a line of a system or a column name goes through
// CompileSide, never through the engine's compile directly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "m_tree/serialize_tree.h"
#include "m_tree/tree_store.h"
#include "m_tree_compile/compile_expression.h"

namespace boolequ {

// The text as the solve reads it: every run of blanks (bytes up to 32, and the no-break space
// U+00A0) goes, except where it stands between two bytes of names, where it stays part of the
// name ("x 2" is the one variable X 2). Bytes of names are all bytes but blanks and the
// operators, parentheses, brackets and separators of the engine and of the other notations
// that the rewrite reads: + - * / ^ = : < > ( ) [ ] ; ! & \ | ~ '. Linear in the text.
std::string SideAsRead(std::string_view typed);

// The length of the blank at `pos` as the solve reads blanks (a byte up to 32, or the
// no-break space U+00A0), 0 when none stands there; every reader of sides skips the same.
std::size_t BlankLength(std::string_view text, std::size_t pos);

// Whether SideAsRead would drop anything from the text.
bool HasBlanksToDrop(std::string_view typed);

// CompileExpression of SideAsRead(typed) with the options. A division by zero among the
// constants 0 and 1 (as in 1/0, where XOR gives 1) fails with the engine's message followed by
// where the engine divided and what XOR gives there.
TokenList CompileSide(std::string_view typed, TreeStore& store, const CompileOptions& options = {});
TokenList CompileSide(std::string_view typed, TreeStore& store, const CompileWatch& watch,
                      const CompileOptions& options = {});

// A part of a side made of the constants 0 and 1 and the operators +, * and /, which the
// engine's simplifier folds as numbers (sum, product, quotient) to a value other than the one
// the Boolean operators give: 1+1 is 2, which the solver passes over, where OR gives 1; 1/1 is
// 1, where XOR gives 0; 1/0 fails as a division.
struct ArithmeticFold {
  std::string text;    // the part in our syntax: "1+1"
  std::string number;  // the engine's number text, "2"; empty when the fold fails
  bool boolean;        // what the Boolean operators give
};

// The largest such parts of a parsed tree, in the order of the text; a part whose value the
// engine gets right is no fold, even when a smaller part of it is ((1+1)*0 is 0 both ways).
// The numbers are those of a compile with the decimal separator (1/(1+1) is "0,5" with ",").
std::vector<ArithmeticFold> ArithmeticFolds(const TreeNode* parsed_root, char decimal_separator);
// The same of a side's text, parsed as the solve reads it (for callers that compile nothing);
// none for a text too long or too large to parse.
std::vector<ArithmeticFold> ArithmeticFoldsOf(std::string_view typed, char decimal_separator);

}  // namespace boolequ
