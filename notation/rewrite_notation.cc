// The rewrite reads the side with a table-free operator-precedence parser on two explicit
// stacks, so no nesting deepens the call stack, builds Boolean nodes, and writes them in this
// program's syntax.
//
// Writing it safely: the rewritten side, solved, passes through the engine's arithmetic
// simplifier, which folds "+" and "/" on two numbers as sum and quotient (1+1 is 2, 0/1 is 0).
// So the constants are folded away by the Boolean identities as the nodes are built
// (SyntaxBuilder::Binary): the rewrite is one constant or an expression without constants,
// which the simplifier leaves alone.
#include "notation/rewrite_notation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "m_tree/count_text.h"
#include "m_tree/parse_expression.h"
#include "m_tree/tree_store.h"
#include "notation/program_syntax.h"
#include "notation/quote_bytes.h"
#include "solve/read_side.h"

namespace boolequ {
namespace {

static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kNotationMeanings); ++i) {
        if (static_cast<std::size_t>(kNotationMeanings[i].meaning) != i) return false;
      }
      return true;
    }(),
    "kNotationMeanings holds one row per meaning, in the order of NotationMeaning");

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
constexpr std::string_view kTextbookReading =
    "Read as textbook notation: a prime or an overbar negates what it follows, each letter "
    "(with the digits after it) is one variable, and operands written side by side are "
    "multiplied (AND)";

std::string Fill(std::string_view pattern, std::size_t number) {
  std::string out(pattern);
  out.replace(out.find("%1"), 2, GroupedText(number));
  return out;
}

struct Token {
  NotationMeaning meaning;
  bool operand;          // a name or a constant: `meaning` is then kFalse, kTrue or (name) kOpen
  bool ours;             // this program's own spelling
  std::size_t position;  // from 1
  bool word;             // an operator or constant written as a word
  std::string name;      // a name's normalized text; empty for constants
};

// The bytes that may begin a symbol of the table: a quick test before it.
constexpr std::array<bool, 256> kFirstBytes = [] {
  std::array<bool, 256> first{};
  for (const NotationSpelling& spelling : kNotations) {
    if (!spelling.word) first[static_cast<unsigned char>(spelling.text[0])] = true;
  }
  return first;
}();

// The row of the symbol at `pos`, or kNotationCount.
std::size_t SymbolAt(std::string_view text, std::size_t pos) {
  if (!kFirstBytes[static_cast<unsigned char>(text[pos])]) return kNotationCount;
  for (std::size_t k = 0; k < kNotationCount; ++k) {
    const NotationSpelling& spelling = kNotations[k];
    if (!spelling.word && text.substr(pos, spelling.text.size()) == spelling.text) return k;
  }
  return kNotationCount;
}

// The row of the word, or kNotationCount.
std::size_t WordRow(std::string_view upper) {
  for (std::size_t k = 0; k < kNotationCount; ++k) {
    if (kNotations[k].word && kNotations[k].text == upper) return k;
  }
  return kNotationCount;
}

bool IsNameByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || c == '_' || c == '.' || c == '$' || byte >= 128;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Bytes read, tokens parsed or written between two looks at the cancel flag.
constexpr std::size_t kStepsPerCancelCheck = std::size_t{1} << 16;

// The tokens of the text, the rows of the table it uses, and the first problem.
class Lexer {
 public:
  Lexer(std::string_view text, const WorkControl& control) : text_(text), control_(control) {}

  void Run() {
    textbook_ = UsesPostfixNot();
    std::vector<char> used(kNotationCount, 0);
    std::size_t next_check = kStepsPerCancelCheck;
    for (std::size_t pos = 0; pos < text_.size();) {
      if (pos >= next_check) {
        control_.CheckCancel();
        next_check = pos + kStepsPerCancelCheck;
      }
      if (const std::size_t blank = BlankLength(text_, pos); blank != 0) {
        pos += blank;
        continue;
      }
      if (const std::size_t row = SymbolAt(text_, pos); row != kNotationCount) {
        Add(row, pos, used);
        pos += kNotations[row].text.size();
        continue;
      }
      if (!IsNameByte(text_[pos])) {
        Fail(pos + 1, ShownByte(text_[pos]) + std::string(kUnknownCharacter));
        ++pos;
        continue;
      }
      const std::size_t start = pos;
      while (pos < text_.size() && IsNameByte(text_[pos]) && BlankLength(text_, pos) == 0 &&
             SymbolAt(text_, pos) == kNotationCount) {
        ++pos;
      }
      Run(start, pos, used);
    }
    for (std::size_t k = 0; k < kNotationCount; ++k) {
      if (used[k]) spellings_.push_back(k);
    }
  }

  const std::vector<Token>& Tokens() const { return tokens_; }
  bool Other() const { return other_; }
  bool Textbook() const { return textbook_; }
  const std::vector<std::size_t>& Spellings() const { return spellings_; }
  std::size_t ErrorPosition() const { return error_position_; }
  const std::string& Error() const { return error_; }

 private:
  bool UsesPostfixNot() const {
    for (std::size_t pos = 0; pos < text_.size(); ++pos) {
      const std::size_t row = SymbolAt(text_, pos);
      if (row != kNotationCount && kNotations[row].meaning == NotationMeaning::kPostfixNot) {
        return true;
      }
    }
    return false;
  }

  void Fail(std::size_t position, std::string why) {
    if (error_position_ == 0) {
      error_position_ = position;
      error_ = std::move(why);
    }
  }

  void Add(std::size_t row, std::size_t pos, std::vector<char>& used) {
    const NotationSpelling& spelling = kNotations[row];
    if (!spelling.ours) {
      other_ = true;
      used[row] = 1;
    }
    const bool constant =
        spelling.meaning == NotationMeaning::kFalse || spelling.meaning == NotationMeaning::kTrue;
    tokens_.push_back({spelling.meaning, constant, spelling.ours, pos + 1, spelling.word, {}});
  }

  // A run of name bytes from `start` to `end`: a word, a constant, or names.
  void Run(std::size_t start, std::size_t end, std::vector<char>& used) {
    const std::string_view typed = text_.substr(start, end - start);
    const std::string upper = Upper(typed);
    if (const std::size_t row = WordRow(upper); row != kNotationCount) {
      // not(...) written without a blank is this program's own call.
      if (kNotations[row].meaning == NotationMeaning::kNot && text_.substr(end, 1) == "(") {
        tokens_.push_back({NotationMeaning::kNot, false, true, start + 1, true, {}});
      } else {
        Add(row, start, used);
      }
      return;
    }
    if (!textbook_) {
      Operand(typed, upper, start);
      return;
    }
    // Textbook notation: each letter with the digits after it is one name.
    for (std::size_t pos = 0; pos < typed.size();) {
      std::size_t next = pos + 1;
      if (IsLetter(typed[pos]) || IsDigit(typed[pos])) {
        while (next < typed.size() && IsDigit(typed[next])) ++next;
      } else {
        while (next < typed.size() && !IsLetter(typed[next])) ++next;
      }
      Operand(typed.substr(pos, next - pos), upper.substr(pos, next - pos), start + pos);
      pos = next;
    }
  }

  void Operand(std::string_view typed, std::string name, std::size_t start) {
    if (typed == kFalseText || typed == kTrueText) {
      const NotationMeaning meaning =
          typed == kTrueText ? NotationMeaning::kTrue : NotationMeaning::kFalse;
      tokens_.push_back({meaning, true, true, start + 1, false, {}});
      return;
    }
    if (IsNumberText(typed)) {
      Fail(start + 1, std::string(kOtherNumberText));
    } else if (!ReadsBackAsOneName(name)) {
      Fail(start + 1, std::string(kUnreadableName));
    }
    tokens_.push_back({NotationMeaning::kOpen, true, false, start + 1, false, std::move(name)});
  }

  std::string_view text_;
  const WorkControl& control_;
  std::vector<Token> tokens_;
  std::vector<std::size_t> spellings_;
  bool other_ = false;
  bool textbook_ = false;
  std::size_t error_position_ = 0;
  std::string error_;
};

// ---------------------------------------------------------------------------------------
// The parser.

int Precedence(NotationMeaning meaning) {
  return MeaningRowOf(meaning).precedence;
}

bool IsBinary(NotationMeaning meaning) {
  return Precedence(meaning) > 0 && meaning != NotationMeaning::kNot;
}

class Parser {
 public:
  explicit Parser(bool juxtaposition) : juxtaposition_(juxtaposition) {}

  // Reads the tokens; false, with the error's position and reason, when they have no reading.
  bool Parse(const std::vector<Token>& tokens, std::size_t end_position,
             const WorkControl& control) {
    bool operand_next = true;
    std::size_t steps = 0;
    for (const Token& token : tokens) {
      if (++steps % kStepsPerCancelCheck == 0) control.CheckCancel();
      if (!operand_next && juxtaposition_ && BeginsOperand(token)) {
        // Side by side: an AND between them.
        PushBinary({NotationMeaning::kAnd, false, false, token.position, false, {}});
        operand_next = true;
      }
      if (operand_next) {
        if (token.operand) {
          values_.push_back(Operand(token));
          operand_next = false;
        } else if (token.meaning == NotationMeaning::kNot ||
                   token.meaning == NotationMeaning::kOpen) {
          operators_.push_back(token);
        } else {
          return Fail(token.position, kOperandMissing);
        }
        continue;
      }
      if (token.meaning == NotationMeaning::kPostfixNot) {
        values_.back() = nodes_.Not(values_.back());
      } else if (IsBinary(token.meaning)) {
        PushBinary(token);
        operand_next = true;
      } else if (token.meaning == NotationMeaning::kClose) {
        while (!operators_.empty() && operators_.back().meaning != NotationMeaning::kOpen) {
          Reduce();
        }
        if (operators_.empty()) return Fail(token.position, kUnopened);
        operators_.pop_back();
        values_.back() = nodes_.Group(values_.back());
      } else {
        return Fail(token.position, kOperatorMissing);
      }
    }
    if (operand_next) return Fail(end_position, kOperandMissingAtEnd);
    while (!operators_.empty()) {
      if (operators_.back().meaning == NotationMeaning::kOpen) {
        return Fail(operators_.back().position, kUnclosed);
      }
      Reduce();
    }
    return true;
  }

  std::string Written(const WorkControl& control) const {
    return nodes_.Write(values_.back(), control);
  }
  std::size_t ErrorPosition() const { return error_position_; }
  std::string_view Error() const { return error_; }

 private:
  static bool BeginsOperand(const Token& token) {
    return token.operand || token.meaning == NotationMeaning::kNot ||
           token.meaning == NotationMeaning::kOpen;
  }

  std::uint32_t Operand(const Token& token) {
    if (token.name.empty()) {
      return SyntaxBuilder::Constant(token.meaning == NotationMeaning::kTrue);
    }
    return nodes_.Variable(nodes_.AddName(token.name));
  }

  // Implication groups from the right, the others from the left.
  void PushBinary(const Token& token) {
    const int precedence = Precedence(token.meaning);
    const bool right = token.meaning == NotationMeaning::kImplies;
    while (!operators_.empty() && operators_.back().meaning != NotationMeaning::kOpen &&
           (Precedence(operators_.back().meaning) > precedence ||
            (!right && Precedence(operators_.back().meaning) == precedence))) {
      Reduce();
    }
    operators_.push_back(token);
  }

  bool Fail(std::size_t position, std::string_view why) {
    error_position_ = position;
    error_ = why;
    return false;
  }

  void Reduce() {
    const NotationMeaning meaning = operators_.back().meaning;
    operators_.pop_back();
    const std::uint32_t second = values_.back();
    if (meaning == NotationMeaning::kNot) {
      values_.back() = nodes_.Not(second);
      return;
    }
    values_.pop_back();
    const std::uint32_t first = values_.back();
    std::uint32_t result = 0;
    switch (meaning) {
      case NotationMeaning::kAnd:
        result = nodes_.Binary(SyntaxKind::kAnd, first, second);
        break;
      case NotationMeaning::kSlash:
      case NotationMeaning::kXor:
        result = nodes_.Binary(SyntaxKind::kXor, first, second);
        break;
      case NotationMeaning::kOr:
        result = nodes_.Binary(SyntaxKind::kOr, first, second);
        break;
      case NotationMeaning::kNand:  // not(first*second)
        result = nodes_.Not(nodes_.Binary(SyntaxKind::kAnd, first, second));
        break;
      case NotationMeaning::kNor:  // not(first+second)
        result = nodes_.Not(nodes_.Binary(SyntaxKind::kOr, first, second));
        break;
      case NotationMeaning::kImplies:  // not(first)+second
        result = nodes_.Binary(SyntaxKind::kOr, nodes_.Not(first), second);
        break;
      case NotationMeaning::kEquivalent:  // not(first/second)
        result = nodes_.Not(nodes_.Binary(SyntaxKind::kXor, first, second));
        break;
      case NotationMeaning::kFalse:
      case NotationMeaning::kTrue:
      case NotationMeaning::kNot:
      case NotationMeaning::kPostfixNot:
      case NotationMeaning::kOpen:
      case NotationMeaning::kClose:
        break;
    }
    values_.back() = result;
  }

  bool juxtaposition_;
  SyntaxBuilder nodes_;
  std::vector<std::uint32_t> values_;
  std::vector<Token> operators_;
  std::size_t error_position_ = 0;
  std::string_view error_;
};

// T and F are the constants of a text that writes its operators as words.
void ReadWordConstants(std::vector<Token>& tokens) {
  const bool words = std::any_of(tokens.begin(), tokens.end(), [](const Token& token) {
    return token.word && !token.operand && !token.ours;
  });
  if (!words) return;
  for (Token& token : tokens) {
    if (token.name == "T" || token.name == "F") {
      token.meaning = token.name == "T" ? NotationMeaning::kTrue : NotationMeaning::kFalse;
      token.name.clear();
    }
  }
}

}  // namespace

NotationRewrite RewriteNotation(std::string_view text, const RewriteOptions& options) {
  NotationRewrite out;
  Lexer lexer(text, options);
  lexer.Run();
  out.spellings = lexer.Spellings();
  if (!lexer.Other() && !options.fold_constants) return out;
  // The message counts characters, as the user sees them: UTF-8 continuation bytes do not
  // begin one.
  auto no_reading = [&out, text, &lexer](std::size_t position, std::string_view why) {
    if (!lexer.Other()) return out;  // folding in our own syntax is an offer only
    std::size_t character = 1;
    for (std::size_t i = 0; i + 1 < position && i < text.size(); ++i) {
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++character;
    }
    if (position > text.size()) character += position - 1 - text.size();
    out.kind = NotationRewrite::Kind::kNoReading;
    out.position = position;
    if (lexer.Textbook()) out.how_read = kTextbookReading;
    out.message = Fill(kNoReadingAt, character) + std::string(why);
    return out;
  };
  if (lexer.ErrorPosition() != 0) return no_reading(lexer.ErrorPosition(), lexer.Error());
  std::vector<Token> tokens = lexer.Tokens();
  ReadWordConstants(tokens);
  Parser parser(lexer.Textbook());
  if (!parser.Parse(tokens, text.size() + 1, options)) {
    return no_reading(parser.ErrorPosition(), parser.Error());
  }
  out.kind = NotationRewrite::Kind::kRewritten;
  out.text = parser.Written(options);
  if (lexer.Textbook()) out.how_read = kTextbookReading;
  return out;
}

}  // namespace boolequ
