// A small evaluator of the notations of other tools that the rewrite reads (notation/
// rewrite_notation.h), written apart from the rewrite as a recursive descent over the grammar,
// and the check that a rewrite, solved, gives the truth table that this evaluator reads from
// the original text. Shared by the rewrite's tests and its fuzz target; no test framework.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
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
//   equivalence := implication { ("==" | "<->" | "<=>" | "↔" | "⇔" | "≡" | "xnor") implication }
//   implication := or [ ("->" | "=>" | "→" | "⇒") implication ]
//   or          := xor { ("|" | "||" | "∨" | "+" | "or") xor  |  ("↓" | "⊽" | "nor") xor }
//   xor         := and { ("^" | "⊕" | "!=" | "↮" | "xor") and }
//   and         := not { ("&" | "&&" | "∧" | "·" | "⋅" | "*" | "and") not  |  "/" not
//                        |  ("↑" | "⊼" | "nand") not  |  not }
//   not         := ("!" | "~" | "¬" | "not") not  |  primary { "'" | "’" | "′" | U+0305 | U+0304 }
//   primary     := name | constant | "(" equivalence ")"
// "/" is XOR, "nand" is not(a*b), "nor" not(a+b), "xnor" the equivalence. The last choice of
// `and`, an operand right after another, is AND and is there in textbook texts only.
//
// The text is cut into symbols (the longest one the text continues with), runs of name bytes
// (letters, digits, "_", ".", "$" and bytes above 127, up to where a symbol begins) and blanks
// (bytes up to 32); any other byte has no reading. A run that is one of the words above, or
// "true" or "false", in any letter case, is that word; "not" right before "(" is this
// program's not(...). Any other run is a name, equal to another when equal after a-z are
// upper-cased; "0" and "1" are the constants; a name may not read as another number nor be
// longer than 23 bytes. A text with a postfix NOT is a textbook text: there a run that is no
// word is cut into pieces, each a letter or digit with the digits after it, or other name bytes
// up to the next letter. A text with an operator written as a word (not this program's
// not(...)) reads the names T and F as the constants 1 and 0.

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
    if (!Cut()) return Outcome::kNoReading;
    const int root = Equivalence();
    if (too_deep_) return Outcome::kTooDeep;
    if (root < 0 || next_ != tokens_.size()) return Outcome::kNoReading;
    out.root = root;
    return Outcome::kRead;
  }

 private:
  static constexpr int kMaxDepth = 400;

  enum class Tok {
    kName,
    kConst,
    kNot,
    kPostfixNot,
    kAnd,
    kNand,
    kSlash,
    kXor,
    kOr,
    kNor,
    kImplies,
    kEquals,
    kOpen,
    kClose,
    kEnd,
  };
  struct Token {
    Tok tok;
    std::string name;    // of a name, upper-cased
    bool value = false;  // of a constant
  };
  struct Spelling {
    std::string_view text;
    Tok tok;
  };
  static constexpr Spelling kSymbols[] = {
      {"&", Tok::kAnd},
      {"&&", Tok::kAnd},
      {"\xe2\x88\xa7", Tok::kAnd},  // ∧
      {"\xc2\xb7", Tok::kAnd},      // ·
      {"\xe2\x8b\x85", Tok::kAnd},  // ⋅
      {"*", Tok::kAnd},
      {"/", Tok::kSlash},
      {"|", Tok::kOr},
      {"||", Tok::kOr},
      {"\xe2\x88\xa8", Tok::kOr},  // ∨
      {"+", Tok::kOr},
      {"^", Tok::kXor},
      {"\xe2\x8a\x95", Tok::kXor},  // ⊕
      {"!=", Tok::kXor},
      {"\xe2\x86\xae", Tok::kXor},  // ↮
      {"!", Tok::kNot},
      {"~", Tok::kNot},
      {"\xc2\xac", Tok::kNot},  // ¬
      {"'", Tok::kPostfixNot},
      {"\xe2\x80\x99", Tok::kPostfixNot},  // ’
      {"\xe2\x80\xb2", Tok::kPostfixNot},  // ′
      {"\xcc\x85", Tok::kPostfixNot},      // combining overline
      {"\xcc\x84", Tok::kPostfixNot},      // combining macron
      {"\xe2\x86\x91", Tok::kNand},        // ↑
      {"\xe2\x8a\xbc", Tok::kNand},        // ⊼
      {"\xe2\x86\x93", Tok::kNor},         // ↓
      {"\xe2\x8a\xbd", Tok::kNor},         // ⊽
      {"==", Tok::kEquals},
      {"<->", Tok::kEquals},
      {"<=>", Tok::kEquals},
      {"\xe2\x86\x94", Tok::kEquals},  // ↔
      {"\xe2\x87\x94", Tok::kEquals},  // ⇔
      {"\xe2\x89\xa1", Tok::kEquals},  // ≡
      {"->", Tok::kImplies},
      {"=>", Tok::kImplies},
      {"\xe2\x86\x92", Tok::kImplies},  // →
      {"\xe2\x87\x92", Tok::kImplies},  // ⇒
      {"(", Tok::kOpen},
      {")", Tok::kClose},
  };
  // The operators written as words; "true" and "false" are read apart.
  static constexpr Spelling kWords[] = {
      {"AND", Tok::kAnd},   {"OR", Tok::kOr},   {"XOR", Tok::kXor},     {"NOT", Tok::kNot},
      {"NAND", Tok::kNand}, {"NOR", Tok::kNor}, {"XNOR", Tok::kEquals},
  };

  // The length of the longest symbol at `at`, 0 when none begins there.
  std::size_t SymbolLength(std::size_t at, Tok* tok = nullptr) const {
    std::size_t longest = 0;
    for (const Spelling& s : kSymbols) {
      if (s.text.size() > longest && text_.substr(at, s.text.size()) == s.text) {
        longest = s.text.size();
        if (tok != nullptr) *tok = s.tok;
      }
    }
    return longest;
  }
  static bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }
  static bool NameByte(char c) {
    return Letter(c) || Digit(c) || c == '_' || c == '.' || c == '$' ||
           static_cast<unsigned char>(c) >= 128;
  }
  static std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }

  // A piece of a run as an operand: a constant or a name; false when it can be neither.
  bool Operand(std::string_view piece) {
    if (piece == "0" || piece == "1") {
      tokens_.push_back({Tok::kConst, {}, piece == "1"});
      return true;
    }
    if (IsNumberText(piece) || piece.size() > 23) return false;
    tokens_.push_back({Tok::kName, Upper(piece)});
    return true;
  }

  // Cuts the text into tokens; false when a byte or a name has no reading.
  bool Cut() {
    // The symbols and the runs of name bytes, in their order.
    struct Item {
      Tok symbol;  // kEnd for a run
      std::size_t begin, end;
    };
    std::vector<Item> items;
    bool textbook = false;
    for (std::size_t at = 0; at < text_.size();) {
      Tok tok{};
      if (static_cast<unsigned char>(text_[at]) <= 32) {
        ++at;
      } else if (text_.substr(at, 2) == "\xc2\xa0") {  // the no-break space is a blank too
        at += 2;
      } else if (const std::size_t length = SymbolLength(at, &tok); length > 0) {
        items.push_back({tok, at, at + length});
        textbook = textbook || tok == Tok::kPostfixNot;
        at += length;
      } else if (NameByte(text_[at])) {
        const std::size_t begin = at;
        while (at < text_.size() && NameByte(text_[at]) && SymbolLength(at) == 0 &&
               text_.substr(at, 2) != "\xc2\xa0") {
          ++at;
        }
        items.push_back({Tok::kEnd, begin, at});
      } else {
        return false;
      }
    }
    bool word_operator = false;
    for (const Item& item : items) {
      if (item.symbol != Tok::kEnd) {
        tokens_.push_back({item.symbol, {}});
        continue;
      }
      const std::string_view typed = text_.substr(item.begin, item.end - item.begin);
      const std::string upper = Upper(typed);
      if (upper == "TRUE" || upper == "FALSE") {
        tokens_.push_back({Tok::kConst, {}, upper == "TRUE"});
        continue;
      }
      const auto word = std::find_if(std::begin(kWords), std::end(kWords),
                                     [&](const Spelling& s) { return s.text == upper; });
      if (word != std::end(kWords)) {
        tokens_.push_back({word->tok, {}});
        const bool call = word->tok == Tok::kNot && text_.substr(item.end, 1) == "(";
        word_operator = word_operator || !call;
        continue;
      }
      if (!textbook) {
        if (!Operand(typed)) return false;
        continue;
      }
      for (std::size_t at = 0; at < typed.size();) {
        std::size_t end = at + 1;
        if (Letter(typed[at]) || Digit(typed[at])) {
          while (end < typed.size() && Digit(typed[end])) ++end;
        } else {
          while (end < typed.size() && !Letter(typed[end])) ++end;
        }
        if (!Operand(typed.substr(at, end - at))) return false;
        at = end;
      }
    }
    if (word_operator) {
      for (Token& token : tokens_) {
        if (token.tok == Tok::kName && (token.name == "T" || token.name == "F")) {
          token = {Tok::kConst, {}, token.name == "T"};
        }
      }
    }
    textbook_ = textbook;
    return true;
  }

  Tok Peek() const { return next_ < tokens_.size() ? tokens_[next_].tok : Tok::kEnd; }
  bool Take(std::initializer_list<Tok> toks) {
    if (std::find(toks.begin(), toks.end(), Peek()) == toks.end()) return false;
    ++next_;
    return true;
  }

  int Add(Node node) {
    out_->nodes.push_back(node);
    return static_cast<int>(out_->nodes.size() - 1);
  }
  int Binary(Op op, int a, int b) { return a < 0 || b < 0 ? -1 : Add({op, a, b}); }
  int Negated(int a) { return a < 0 ? -1 : Add({Op::kNot, a}); }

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
    while (left >= 0 && Take({Tok::kEquals})) left = Binary(Op::kEquals, left, Implication());
    return left;
  }
  int Implication() {
    Deeper d(*this);
    if (too_deep_) return -1;
    const int left = Or();
    if (left >= 0 && Take({Tok::kImplies})) return Binary(Op::kImplies, left, Implication());
    return left;
  }
  int Or() {
    int left = Xor();
    while (left >= 0) {
      if (Take({Tok::kOr})) {
        left = Binary(Op::kOr, left, Xor());
      } else if (Take({Tok::kNor})) {
        left = Negated(Binary(Op::kOr, left, Xor()));
      } else {
        break;
      }
    }
    return left;
  }
  int Xor() {
    int left = And();
    while (left >= 0 && Take({Tok::kXor})) left = Binary(Op::kXor, left, And());
    return left;
  }
  int And() {
    int left = Not();
    while (left >= 0) {
      if (Take({Tok::kAnd})) {
        left = Binary(Op::kAnd, left, Not());
      } else if (Take({Tok::kSlash})) {
        left = Binary(Op::kXor, left, Not());
      } else if (Take({Tok::kNand})) {
        left = Negated(Binary(Op::kAnd, left, Not()));
      } else if (textbook_ && (Peek() == Tok::kName || Peek() == Tok::kConst ||
                               Peek() == Tok::kOpen || Peek() == Tok::kNot)) {
        left = Binary(Op::kAnd, left, Not());  // side by side
      } else {
        break;
      }
    }
    return left;
  }
  int Not() {
    Deeper d(*this);
    if (too_deep_) return -1;
    if (Take({Tok::kNot})) return Negated(Not());
    int operand = Primary();
    while (operand >= 0 && Take({Tok::kPostfixNot})) operand = Negated(operand);
    return operand;
  }
  int Primary() {
    Deeper d(*this);
    if (too_deep_) return -1;
    if (Take({Tok::kOpen})) {
      const int inner = Equivalence();
      return inner >= 0 && Take({Tok::kClose}) ? inner : -1;
    }
    if (Peek() == Tok::kConst) return Add({Op::kConst, -1, -1, tokens_[next_++].value});
    if (Peek() != Tok::kName) return -1;
    const std::string& name = tokens_[next_++].name;
    auto& names = out_->names;
    const auto at = std::find(names.begin(), names.end(), name);
    const int index = static_cast<int>(at - names.begin());
    if (at == names.end()) names.push_back(name);
    return Add({Op::kName, index});
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  bool textbook_ = false;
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
