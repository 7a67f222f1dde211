// A small evaluator of the notations of other tools that the rewrite reads (texts/
// rewrite_notation.h), written apart from the rewrite as a recursive descent over the grammar,
// and the check that a rewrite, solved, gives the truth table that this evaluator reads from
// the original text. Shared by the rewrite's tests and its fuzz target; no test framework.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "m_tree/engine_error.h"
#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"

namespace boolequ::other_notation {

// The grammar, from the loosest:
//   equivalence := implication { ("==" | "<->" | "↔") implication }
//   implication := or [ ("->" | "→") implication ]
//   or          := xor { ("|" | "||" | "∨" | "+" | "or") xor }
//   xor         := and { ("^" | "⊕" | "xor") and }
//   and         := not { ("&" | "&&" | "∧" | "·" | "*" | "and") not  |  "/" not }   ("/" is XOR)
//   not         := ("!" | "~" | "¬" | "not") not  |  primary { "'" }
//   primary     := name | "0" | "1" | "(" equivalence ")"
// Names: runs of letters, digits, "_", ".", "$" and bytes above 127 (not starting a symbol),
// equal when equal after a-z are upper-cased; none may read as a number other than 0 and 1,
// nor be longer than 23 bytes. Blanks and control bytes separate.

enum class Op { kName, kConst, kNot, kAnd, kOr, kXor, kImplies, kEquals };

struct Node {
  Op op;
  int a = -1;  // operand, or name index
  int b = -1;
  bool value = false;  // of a constant
};

struct Formula {
  std::vector<std::string> names;  // distinct, by first appearance
  std::vector<Node> nodes;
  int root = -1;

  bool Value(const std::vector<bool>& values, int node = -2) const {
    const Node& n = nodes[static_cast<std::size_t>(node == -2 ? root : node)];
    switch (n.op) {
      case Op::kName:
        return values[static_cast<std::size_t>(n.a)];
      case Op::kConst:
        return n.value;
      case Op::kNot:
        return !Value(values, n.a);
      case Op::kAnd:
        return Value(values, n.a) && Value(values, n.b);
      case Op::kOr:
        return Value(values, n.a) || Value(values, n.b);
      case Op::kXor:
        return Value(values, n.a) != Value(values, n.b);
      case Op::kImplies:
        return !Value(values, n.a) || Value(values, n.b);
      case Op::kEquals:
        return Value(values, n.a) == Value(values, n.b);
    }
    return false;
  }
};

enum class Outcome { kRead, kNoReading, kTooDeep };

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Outcome Read(Formula& out) {
    out_ = &out;
    const int root = Equivalence();
    if (too_deep_) return Outcome::kTooDeep;
    Blanks();
    if (root < 0 || pos_ != text_.size()) return Outcome::kNoReading;
    out.root = root;
    return Outcome::kRead;
  }

 private:
  static constexpr int kMaxDepth = 400;

  void Blanks() {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= 32) ++pos_;
  }
  // Takes one of the spellings when the text continues with it.
  bool Take(std::initializer_list<std::string_view> spellings) {
    Blanks();
    for (std::string_view s : spellings) {
      if (text_.substr(pos_, s.size()) == s) {
        pos_ += s.size();
        return true;
      }
    }
    return false;
  }
  static bool Symbolic(std::string_view rest) {
    for (std::string_view s : {"\xe2\x88\xa7", "\xc2\xb7", "\xe2\x88\xa8", "\xc2\xac",
                               "\xe2\x8a\x95", "\xe2\x86\x94", "\xe2\x86\x92"}) {
      if (rest.starts_with(s)) return true;
    }
    return false;
  }
  static bool NameByte(unsigned char c) {
    return std::isalnum(c) != 0 || c == '_' || c == '.' || c == '$' || c >= 128;
  }
  std::string PeekName() {
    Blanks();
    std::size_t end = pos_;
    while (end < text_.size() && NameByte(static_cast<unsigned char>(text_[end])) &&
           !Symbolic(text_.substr(end))) {
      ++end;
    }
    std::string name(text_.substr(pos_, end - pos_));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }
  bool TakeWord(std::string_view upper) {
    if (PeekName() != upper) return false;
    pos_ += upper.size();
    return true;
  }
  int Add(Node node) {
    out_->nodes.push_back(node);
    return static_cast<int>(out_->nodes.size() - 1);
  }
  int Binary(Op op, int a, int b) { return a < 0 || b < 0 ? -1 : Add({op, a, b}); }

  // Each level counts towards the depth, so a text nested too deeply is given up on.
  struct Deeper {
    explicit Deeper(Reader& r) : r(r) {
      if (++r.depth_ > kMaxDepth) r.too_deep_ = true;
    }
    ~Deeper() { --r.depth_; }
    Reader& r;
  };

  int Equivalence() {
    Deeper d(*this);
    if (too_deep_) return -1;
    int left = Implication();
    while (left >= 0 && Take({"==", "<->", "\xe2\x86\x94"}))
      left = Binary(Op::kEquals, left, Implication());
    return left;
  }
  int Implication() {
    Deeper d(*this);
    if (too_deep_) return -1;
    const int left = Or();
    if (left >= 0 && Take({"->", "\xe2\x86\x92"})) return Binary(Op::kImplies, left, Implication());
    return left;
  }
  int Or() {
    int left = Xor();
    while (left >= 0 && (Take({"||", "|", "\xe2\x88\xa8", "+"}) || TakeWord("OR"))) {
      left = Binary(Op::kOr, left, Xor());
    }
    return left;
  }
  int Xor() {
    int left = And();
    while (left >= 0 && (Take({"^", "\xe2\x8a\x95"}) || TakeWord("XOR"))) {
      left = Binary(Op::kXor, left, And());
    }
    return left;
  }
  int And() {
    int left = Not();
    while (left >= 0) {
      if (Take({"&&", "&", "\xe2\x88\xa7", "\xc2\xb7", "*"}) || TakeWord("AND")) {
        left = Binary(Op::kAnd, left, Not());
      } else if (Take({"/"})) {
        left = Binary(Op::kXor, left, Not());
      } else {
        break;
      }
    }
    return left;
  }
  int Not() {
    Deeper d(*this);
    if (too_deep_) return -1;
    if (Take({"!", "~", "\xc2\xac"}) || TakeWord("NOT")) {
      const int operand = Not();
      return operand < 0 ? -1 : Add({Op::kNot, operand});
    }
    int operand = Primary();
    while (operand >= 0 && Take({"'"})) operand = Add({Op::kNot, operand});
    return operand;
  }
  int Primary() {
    Deeper d(*this);
    if (too_deep_) return -1;
    if (Take({"("})) {
      const int inner = Equivalence();
      return inner >= 0 && Take({")"}) ? inner : -1;
    }
    const std::string name = PeekName();
    if (name.empty() || name == "AND" || name == "OR" || name == "XOR" || name == "NOT") return -1;
    pos_ += name.size();
    if (name == "0" || name == "1") return Add({Op::kConst, -1, -1, name == "1"});
    if (IsNumberText(name) || name.size() > 23) return -1;
    auto& names = out_->names;
    const auto at = std::find(names.begin(), names.end(), name);
    const int index = static_cast<int>(at - names.begin());
    if (at == names.end()) names.push_back(name);
    return Add({Op::kName, index});
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  bool too_deep_ = false;
  Formula* out_ = nullptr;
};

// Compares the rewrite, solved, with the formula on every assignment of its names. Returns an
// empty text when they agree, else what differs.
inline std::string CompareSolved(const Formula& formula, std::string_view rewritten) {
  TreeStore store;
  std::shared_ptr<const SolveResult> result;
  try {
    result = SolveEquation(rewritten, "1", store);
  } catch (const EngineError& e) {
    return std::string("the rewrite fails to solve: ") + e.what();
  }
  std::vector<std::size_t> position;
  for (const std::string& name : result->Names()) {
    const auto at = std::find(formula.names.begin(), formula.names.end(), name);
    if (at == formula.names.end()) return "the rewrite reads the variable " + name;
    position.push_back(static_cast<std::size_t>(at - formula.names.begin()));
  }
  const std::size_t n = formula.names.size();
  std::vector<bool> values(n);
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    for (std::size_t i = 0; i < n; ++i) values[i] = ((row >> i) & 1) != 0;
    std::uint64_t sub_row = 0;
    for (const std::size_t p : position) sub_row = (sub_row << 1) | (values[p] ? 1 : 0);
    if (result->Value(Side::kLeft, sub_row) != formula.Value(values)) {
      std::string which;
      for (std::size_t i = 0; i < n; ++i) {
        which += formula.names[i] + "=" + (values[i] ? "1 " : "0 ");
      }
      return "the rewrite differs at " + which;
    }
  }
  return {};
}

}  // namespace boolequ::other_notation
