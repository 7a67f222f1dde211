// The Boolean token evaluator: one side's tagged token list read as a prefix expression,
// scanned from its last token to its first with a stack of Boolean values. It is the plain
// definition that the bit-parallel solve is checked against. Nothing here throws but
// std::bad_alloc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "m_tree/serialize_tree.h"

namespace boolequ {

// The two-operand operators of a token list: "+ @F", "* @F" and "/ @F".
enum class BoolOperator { kOr, kAnd, kXor };

// The token without its leading and trailing bytes of code 32 or less, a to z upper-cased.
std::string NormalizeToken(std::string_view token);

// True when NormalizeToken(token) == normalized, without building the normalized text.
bool NormalizesTo(std::string_view token, std::string_view normalized);

// The value of the token list for one assignment (assignment[k] belongs to names[k]; a
// missing entry reads as false). "+ @F", "* @F", "/ @F" combine the top two values,
// "NOT @F" negates the top, "1 @N"/"0 @N" and variables push, anything else is passed over.
// The stack has no size limit and every value it lacks reads as false: a two-operand
// operator finding one value combines it with false, finding none pushes false; NOT on an
// empty stack pushes true. The result is the first value pushed, false when none was.
bool EvaluateTokenList(const TokenList& tokens, const std::vector<std::string>& names,
                       const std::vector<bool>& assignment);

}  // namespace boolequ
