// The tags that mark the kind of a node text: a call (and, in the token list, an operator),
// an indexed name, a number. The parser writes the first two into node texts, the serializer
// adds the function and number tags, and every reader of a token list tells the kinds apart by
// them.
#pragma once

#include <string_view>

namespace boolequ {

inline constexpr std::string_view kFunctionTag = " @F";
inline constexpr std::string_view kArrayTag = " @A";
inline constexpr std::string_view kNumberTag = " @N";

// The tags without their leading blank, as they stand in a normalized token (whose blanks at
// either end are gone) and as the solver looks for them anywhere in a token.
inline constexpr std::string_view kFunctionMark = kFunctionTag.substr(1);
inline constexpr std::string_view kNumberMark = kNumberTag.substr(1);

}  // namespace boolequ
