// The rewrite reads the side with a table-free operator-precedence parser on two explicit
// stacks, so no nesting deepens the call stack, builds Boolean nodes, and writes them in this
// program's syntax.
//
// Writing it safely: the rewritten side, solved, passes through the engine's arithmetic
// simplifier, which folds "+" and "/" on two numbers as sum and quotient (1+1 is 2, 0/1 is 0).
// So the constants are folded away by the Boolean identities as the nodes are built: the
// rewrite is one constant or an expression without constants, which the simplifier leaves
// alone.
#include "texts/rewrite_notation.h"

#include <cstdint>
#include <vector>

#include "m_tree/tree_store.h"
#include "solve/program_syntax.h"
#include "texts/explain_side.h"

namespace boolequ {
namespace {

// The texts of the rewrite's messages.
constexpr std::string_view kNoReadingAt = "No reading at character %1: ";
constexpr std::string_view kOperandMissing = "an operand is missing before this";
constexpr std::string_view kOperandMissingAtEnd = "the text ends where an operand is missing";
constexpr std::string_view kOperatorMissing = "an operator is missing before this";
constexpr std::string_view kUnopened = "this closing parenthesis has no opening one";
constexpr std::string_view kUnclosed = "this opening parenthesis is not closed";
constexpr std::string_view kUnreadableName =
    "this name is longer than this program reads (23 bytes)";
constexpr std::string_view kUnknownCharacter = " is no operator or name of these notations";

std::string Fill(std::string_view pattern, std::size_t number) {
  std::string out(pattern);
  out.replace(out.find("%1"), 2, std::to_string(number));
  return out;
}

enum class TokenKind : std::uint8_t {
  kName,
  kFalse,
  kTrue,
  kNot,      // prefix
  kPostfix,  // a trailing "'"
  kAnd,
  kSlash,  // this program's XOR, bound as tightly as AND, as this program binds it
  kXor,
  kOr,
  kImplies,
  kEquals,
  kOpen,
  kClose,
};

struct Token {
  TokenKind kind;
  std::size_t position;  // from 1
  std::string name;      // a name's normalized text
};

// The spellings of the operators, longest first where one begins another.
struct Symbol {
  std::string_view text;
  TokenKind kind;
  bool ours;  // this program's own spelling
};
constexpr Symbol kSymbols[] = {
    {"&&", TokenKind::kAnd, false},
    {"&", TokenKind::kAnd, false},
    {"\xe2\x88\xa7", TokenKind::kAnd, false},  // U+2227 LOGICAL AND
    {"\xc2\xb7", TokenKind::kAnd, false},      // U+00B7 MIDDLE DOT
    {"*", TokenKind::kAnd, true},
    {"/", TokenKind::kSlash, true},
    {"||", TokenKind::kOr, false},
    {"|", TokenKind::kOr, false},
    {"\xe2\x88\xa8", TokenKind::kOr, false},  // U+2228 LOGICAL OR
    {"+", TokenKind::kOr, true},
    {"!", TokenKind::kNot, false},
    {"~", TokenKind::kNot, false},
    {"\xc2\xac", TokenKind::kNot, false},  // U+00AC NOT SIGN
    {"'", TokenKind::kPostfix, false},
    {"^", TokenKind::kXor, false},
    {"\xe2\x8a\x95", TokenKind::kXor, false},  // U+2295 CIRCLED PLUS
    {"==", TokenKind::kEquals, false},
    {"<->", TokenKind::kEquals, false},
    {"\xe2\x86\x94", TokenKind::kEquals, false},  // U+2194 LEFT RIGHT ARROW
    {"->", TokenKind::kImplies, false},
    {"\xe2\x86\x92", TokenKind::kImplies, false},  // U+2192 RIGHTWARDS ARROW
    {"(", TokenKind::kOpen, true},
    {")", TokenKind::kClose, true},
};

// The operator words, matched whatever their letter case.
struct Word {
  std::string_view upper;
  TokenKind kind;
};
constexpr Word kWords[] = {
    {"AND", TokenKind::kAnd},
    {"OR", TokenKind::kOr},
    {"XOR", TokenKind::kXor},
    {"NOT", TokenKind::kNot},
};

// Whether a symbol may begin with the byte: a quick test before the table.
constexpr bool MayBeginSymbol(char c) {
  constexpr std::string_view kFirstBytes = "&|!~'^=<-*/+()\xc2\xe2";
  return kFirstBytes.find(c) != std::string_view::npos;
}

const Symbol* SymbolAt(std::string_view text, std::size_t pos) {
  if (!MayBeginSymbol(text[pos])) return nullptr;
  for (const Symbol& symbol : kSymbols) {
    if (text.substr(pos, symbol.text.size()) == symbol.text) return &symbol;
  }
  return nullptr;
}

bool IsNameByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || c == '_' || c == '.' || c == '$' || byte >= 128;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// How a byte that nothing reads is shown in a message.
std::string ShownByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 32 && byte < 127) return std::string("\"") + c + "\"";
  constexpr char kHex[] = "0123456789abcdef";
  return std::string("the byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
}

// The tokens of the text, whether any of them is another notation's, and the first problem.
struct Lexed {
  std::vector<Token> tokens;
  bool other = false;
  std::size_t error_position = 0;  // 0: none
  std::string error;
};

// Bytes read, tokens parsed or written between two looks at the cancel flag.
constexpr std::size_t kStepsPerCancelCheck = std::size_t{1} << 16;

Lexed Lex(std::string_view text, const WorkControl* control) {
  Lexed out;
  std::size_t next_check = kStepsPerCancelCheck;
  auto fail = [&out](std::size_t position, std::string why) {
    if (out.error_position == 0) {
      out.error_position = position;
      out.error = std::move(why);
    }
  };
  for (std::size_t pos = 0; pos < text.size();) {
    if (control != nullptr && pos >= next_check) {
      control->CheckCancel();
      next_check = pos + kStepsPerCancelCheck;
    }
    if (static_cast<unsigned char>(text[pos]) <= 32) {
      ++pos;
      continue;
    }
    if (const Symbol* symbol = SymbolAt(text, pos)) {
      out.other = out.other || !symbol->ours;
      out.tokens.push_back({symbol->kind, pos + 1, {}});
      pos += symbol->text.size();
      continue;
    }
    if (!IsNameByte(text[pos])) {
      fail(pos + 1, ShownByte(text[pos]) + std::string(kUnknownCharacter));
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < text.size() && IsNameByte(text[pos]) && SymbolAt(text, pos) == nullptr) ++pos;
    const std::string_view typed = text.substr(start, pos - start);
    std::string name = Upper(typed);
    bool word = false;
    for (const Word& w : kWords) {
      if (name != w.upper) continue;
      // not(...) written without a blank is this program's own call.
      const bool ours = w.kind == TokenKind::kNot && text.substr(pos, 1) == "(";
      out.other = out.other || !ours;
      out.tokens.push_back({w.kind, start + 1, {}});
      word = true;
      break;
    }
    if (word) continue;
    if (typed == kFalseText || typed == kTrueText) {
      out.tokens.push_back(
          {typed == kTrueText ? TokenKind::kTrue : TokenKind::kFalse, start + 1, {}});
      continue;
    }
    if (IsNumberText(typed)) {
      fail(start + 1, std::string(kOtherNumberText));
    } else if (!ReadsBackAsOneName(name)) {
      fail(start + 1, std::string(kUnreadableName));
    }
    out.tokens.push_back({TokenKind::kName, start + 1, std::move(name)});
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Boolean nodes; every node's operands come before it.

constexpr std::uint32_t kFalseNode = 0;
constexpr std::uint32_t kTrueNode = 1;

class Nodes {
 public:
  Nodes() {
    nodes_.push_back({SyntaxKind::kFalse});
    nodes_.push_back({SyntaxKind::kTrue});
  }

  std::uint32_t Variable(std::string name) {
    names_.push_back(std::move(name));
    return Add({SyntaxKind::kVariable, static_cast<std::uint32_t>(names_.size() - 1)});
  }
  static std::uint32_t Constant(bool value) { return value ? kTrueNode : kFalseNode; }
  std::uint32_t Not(std::uint32_t x) {
    if (IsConstant(x)) return Constant(x == kFalseNode);
    return Add({SyntaxKind::kNot, x});
  }
  std::uint32_t Group(std::uint32_t x) { return IsConstant(x) ? x : Add({SyntaxKind::kGroup, x}); }
  // x op y, folded where an operand is constant: the operator's truth table with that operand
  // fixed gives a constant, the other operand, or its negation.
  std::uint32_t Binary(SyntaxKind kind, std::uint32_t x, std::uint32_t y) {
    const BoolOperator op = OperatorOf(kind);
    if (IsConstant(x) && IsConstant(y)) {
      return Constant(Apply(op, x == kTrueNode, y == kTrueNode));
    }
    if (!IsConstant(x) && !IsConstant(y)) return Add({kind, x, y});
    const bool x_constant = IsConstant(x);
    const bool constant = (x_constant ? x : y) == kTrueNode;
    const std::uint32_t other = x_constant ? y : x;
    const bool if_false = x_constant ? Apply(op, constant, false) : Apply(op, false, constant);
    const bool if_true = x_constant ? Apply(op, constant, true) : Apply(op, true, constant);
    if (if_false == if_true) return Constant(if_true);
    return if_false ? Not(other) : other;
  }

  // The node in this program's syntax.
  std::string Write(std::uint32_t root, const WorkControl* control) const {
    return WriteProgramSyntax(nodes_, names_, root, control);
  }

 private:
  bool IsConstant(std::uint32_t x) const { return x == kFalseNode || x == kTrueNode; }
  std::uint32_t Add(SyntaxNode node) {
    nodes_.push_back(node);
    return static_cast<std::uint32_t>(nodes_.size() - 1);
  }
  // How tightly this program's syntax binds the node; groups and leaves bind like calls.

  std::vector<SyntaxNode> nodes_;
  std::vector<std::string> names_;
};

// ---------------------------------------------------------------------------------------
// The parser.

// How tightly an operator binds in the other notations, from the loosest.
int Precedence(TokenKind kind) {
  switch (kind) {
    case TokenKind::kEquals:
      return 1;
    case TokenKind::kImplies:
      return 2;
    case TokenKind::kOr:
      return 3;
    case TokenKind::kXor:
      return 4;
    case TokenKind::kAnd:
    case TokenKind::kSlash:
      return 5;
    case TokenKind::kNot:
      return 6;
    case TokenKind::kName:
    case TokenKind::kFalse:
    case TokenKind::kTrue:
    case TokenKind::kPostfix:
    case TokenKind::kOpen:
    case TokenKind::kClose:
      break;
  }
  return 0;
}

bool IsBinary(TokenKind kind) {
  return kind == TokenKind::kAnd || kind == TokenKind::kSlash || kind == TokenKind::kXor ||
         kind == TokenKind::kOr || kind == TokenKind::kImplies || kind == TokenKind::kEquals;
}

class Parser {
 public:
  // Reads the tokens; false, with the error's position and reason, when they have no reading.
  bool Parse(const std::vector<Token>& tokens, std::size_t end_position,
             const WorkControl* control) {
    bool operand_next = true;
    std::size_t steps = 0;
    for (const Token& token : tokens) {
      if (control != nullptr && ++steps % kStepsPerCancelCheck == 0) control->CheckCancel();
      if (operand_next) {
        switch (token.kind) {
          case TokenKind::kName:
            values_.push_back(nodes_.Variable(token.name));
            operand_next = false;
            break;
          case TokenKind::kFalse:
          case TokenKind::kTrue:
            values_.push_back(Nodes::Constant(token.kind == TokenKind::kTrue));
            operand_next = false;
            break;
          case TokenKind::kNot:
          case TokenKind::kOpen:
            operators_.push_back(token);
            break;
          default:
            return Fail(token.position, kOperandMissing);
        }
        continue;
      }
      if (token.kind == TokenKind::kPostfix) {
        values_.back() = nodes_.Not(values_.back());
      } else if (IsBinary(token.kind)) {
        // Implication groups from the right, the others from the left.
        const int precedence = Precedence(token.kind);
        const bool right = token.kind == TokenKind::kImplies;
        while (!operators_.empty() && operators_.back().kind != TokenKind::kOpen &&
               (Precedence(operators_.back().kind) > precedence ||
                (!right && Precedence(operators_.back().kind) == precedence))) {
          Reduce();
        }
        operators_.push_back(token);
        operand_next = true;
      } else if (token.kind == TokenKind::kClose) {
        while (!operators_.empty() && operators_.back().kind != TokenKind::kOpen) Reduce();
        if (operators_.empty()) return Fail(token.position, kUnopened);
        operators_.pop_back();
        values_.back() = nodes_.Group(values_.back());
      } else {
        return Fail(token.position, kOperatorMissing);
      }
    }
    if (operand_next) return Fail(end_position, kOperandMissingAtEnd);
    while (!operators_.empty()) {
      if (operators_.back().kind == TokenKind::kOpen) {
        return Fail(operators_.back().position, kUnclosed);
      }
      Reduce();
    }
    return true;
  }

  std::string Written(const WorkControl* control) const {
    return nodes_.Write(values_.back(), control);
  }
  std::size_t ErrorPosition() const { return error_position_; }
  std::string_view Error() const { return error_; }

 private:
  bool Fail(std::size_t position, std::string_view why) {
    error_position_ = position;
    error_ = why;
    return false;
  }

  void Reduce() {
    const TokenKind kind = operators_.back().kind;
    operators_.pop_back();
    const std::uint32_t second = values_.back();
    if (kind == TokenKind::kNot) {
      values_.back() = nodes_.Not(second);
      return;
    }
    values_.pop_back();
    const std::uint32_t first = values_.back();
    std::uint32_t result = 0;
    switch (kind) {
      case TokenKind::kAnd:
        result = nodes_.Binary(SyntaxKind::kAnd, first, second);
        break;
      case TokenKind::kSlash:
      case TokenKind::kXor:
        result = nodes_.Binary(SyntaxKind::kXor, first, second);
        break;
      case TokenKind::kOr:
        result = nodes_.Binary(SyntaxKind::kOr, first, second);
        break;
      case TokenKind::kImplies:  // not(first)+second
        result = nodes_.Binary(SyntaxKind::kOr, nodes_.Not(first), second);
        break;
      case TokenKind::kEquals:  // not(first/second)
        result = nodes_.Not(nodes_.Binary(SyntaxKind::kXor, first, second));
        break;
      default:
        break;
    }
    values_.back() = result;
  }

  Nodes nodes_;
  std::vector<std::uint32_t> values_;
  std::vector<Token> operators_;
  std::size_t error_position_ = 0;
  std::string_view error_;
};

}  // namespace

NotationRewrite RewriteNotation(std::string_view text, const WorkControl* control) {
  NotationRewrite out;
  Lexed lexed = Lex(text, control);
  if (!lexed.other) return out;
  // The message counts characters, as the user sees them: UTF-8 continuation bytes do not
  // begin one.
  auto no_reading = [&out, text](std::size_t position, std::string_view why) {
    std::size_t character = 1;
    for (std::size_t i = 0; i + 1 < position && i < text.size(); ++i) {
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++character;
    }
    if (position > text.size()) character += position - 1 - text.size();
    out.kind = NotationRewrite::Kind::kNoReading;
    out.position = position;
    out.message = Fill(kNoReadingAt, character) + std::string(why);
    return out;
  };
  if (lexed.error_position != 0) return no_reading(lexed.error_position, lexed.error);
  Parser parser;
  if (!parser.Parse(lexed.tokens, text.size() + 1, control)) {
    return no_reading(parser.ErrorPosition(), parser.Error());
  }
  out.kind = NotationRewrite::Kind::kRewritten;
  out.text = parser.Written(control);
  return out;
}

}  // namespace boolequ
