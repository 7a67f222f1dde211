// Fuzzes the compile pipeline with arbitrary bytes, under "." and "," as the decimal
// separator. A compile either gives a token list or fails with one of the system's messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "m_tree/compile_expression.h"
#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"

namespace {

bool IsKnownMessage(std::string_view message) {
  const std::string_view exact[] = {"Floating point division by zero",
                                    "Invalid floating point operation", "Floating point overflow"};
  for (std::string_view known : exact) {
    if (message == known) return true;
  }
  const std::string_view prefixes[] = {"List index out of bounds (",
                                       "Expression too large: ", "Expression text too long: "};
  for (std::string_view prefix : prefixes) {
    if (message.starts_with(prefix)) return true;
  }
  return message.starts_with("'") && (message.ends_with("' is not a valid floating point value") ||
                                      message.ends_with("' is not a valid integer value"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A smaller node limit than the program's keeps each run fast; the limit's path is the same.
  boolequ::TreeStore store(200'000);
  for (char separator : {'.', ','}) {
    boolequ::SetDecimalSeparator(separator);
    try {
      const boolequ::TokenList tokens = boolequ::CompileExpression(text, store);
      if (tokens.empty()) std::abort();  // a list holds at least the first root's text
    } catch (const boolequ::EngineError& e) {
      if (!IsKnownMessage(e.what())) std::abort();
    }
    if (store.RootCount() == 0) std::abort();
  }
  return 0;
}
