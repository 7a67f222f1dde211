// Fuzzes the rewrite of other tools' notations with arbitrary bytes. Every text gives a
// rewrite, nothing to rewrite, or a message that names a position inside the text (or just
// past it); a rewrite, solved, gives on every assignment what the evaluator of the other
// notation (tests/common/other_notation.h) reads from the text, and a text without a reading
// has none for that evaluator either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "notation/rewrite_notation.h"
#include "tests/common/other_notation.h"

namespace {

// Few enough variables that a run stays fast.
constexpr std::size_t kMaxCheckedVariables = 12;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace other = boolequ::other_notation;
  using Kind = boolequ::NotationRewrite::Kind;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const boolequ::NotationRewrite rewrite = boolequ::RewriteNotation(text);
  other::Formula formula;
  const other::Outcome outcome = other::Reader(text).Read(formula);
  switch (rewrite.kind) {
    case Kind::kNone:
      Check(rewrite.text.empty() && rewrite.message.empty());
      break;
    case Kind::kNoReading:
      Check(rewrite.message.starts_with("No reading at character "));
      Check(rewrite.position >= 1 && rewrite.position <= size + 1);
      Check(outcome != other::Outcome::kRead);
      break;
    case Kind::kRewritten:
      Check(!rewrite.text.empty());
      Check(outcome != other::Outcome::kNoReading);
      if (outcome == other::Outcome::kRead && formula.names.size() <= kMaxCheckedVariables) {
        Check(other::CompareSolved(formula, rewrite.text).empty());
      }
      break;
  }
  return 0;
}
