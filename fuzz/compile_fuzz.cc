// Fuzzes the compile pipeline with arbitrary bytes, under "." and "," as the decimal
// separator. A compile either gives a token list or fails with one of the compile's kinds of
// failure. The solve's reading of the same bytes drops blanks only: blanks added beside every
// operator and parenthesis change nothing of it, and it reads the same when read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"
#include "m_tree_compile/compile_expression.h"
#include "solve/read_side.h"

namespace {

// Whether a compile may fail with this kind: the language's own failures and the limits of
// the tree store and the parser, none of the solver's.
bool IsCompileFailure(boolequ::ErrorKind kind) {
  using boolequ::ErrorKind;
  switch (kind) {
    case ErrorKind::kListIndex:
    case ErrorKind::kInvalidFloat:
    case ErrorKind::kInvalidInteger:
    case ErrorKind::kDivisionByZero:
    case ErrorKind::kInvalidOperation:
    case ErrorKind::kOverflow:
    case ErrorKind::kTooManyNodes:
    case ErrorKind::kTextTooLong:
      return true;
    case ErrorKind::kTooManyVariables:
    case ErrorKind::kTooComplex:
    case ErrorKind::kRowOutOfRange:
    case ErrorKind::kEquationLine:
    case ErrorKind::kUnknownNotUsed:
    case ErrorKind::kDontCare:
    case ErrorKind::kTable:
    case ErrorKind::kTextFile:
    case ErrorKind::kNoReading:
      return false;
  }
  return false;
}

// The text with a blank, or a tab, on both sides of every operator, parenthesis and separator.
std::string WithBlanks(std::string_view text) {
  constexpr std::string_view kParts = "+-*/^=:<>()[];!&\\|~'";
  std::string out;
  for (const char c : text) {
    const bool part = kParts.find(c) != std::string_view::npos;
    if (part) out += (c & 1) ? ' ' : '\t';
    out += c;
    if (part) out += ' ';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A smaller node limit than the program's keeps each run fast; the limit's path is the same.
  boolequ::TreeStore store(200'000);
  for (char separator : {'.', ','}) {
    const boolequ::CompileOptions options{.decimal_separator = separator};
    try {
      const boolequ::TokenList tokens = boolequ::CompileExpression(text, store, options);
      if (tokens.empty()) std::abort();  // a list holds at least the first root's text
    } catch (const boolequ::EngineError& e) {
      if (!IsCompileFailure(e.Kind()) || *e.what() == '\0') std::abort();
    }
    if (store.RootCount() == 0) std::abort();
    try {
      boolequ::CompileSide(text, store, options);
    } catch (const boolequ::EngineError& e) {
      if (!IsCompileFailure(e.Kind()) || *e.what() == '\0') std::abort();
    }
  }
  const std::string read = boolequ::SideAsRead(text);
  if (boolequ::SideAsRead(read) != read || boolequ::SideAsRead(WithBlanks(text)) != read) {
    std::abort();
  }
  return 0;
}
