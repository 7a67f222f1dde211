#include "solve/read_side.h"

#include <optional>
#include <unordered_map>
#include <utility>

#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"
#include "m_tree/parse_expression.h"
#include "solve/bool_operators.h"

namespace boolequ {
namespace {

// The bytes that end a name wherever they stand.
constexpr std::string_view kDelimiters = "+-*/^=:<>()[];!&\\|~'";

// The no-break space in UTF-8, which text copied from documents often holds.
constexpr std::string_view kNoBreakSpace = "\xc2\xa0";

bool IsNameByte(char c) {
  return kDelimiters.find(c) == std::string_view::npos;
}

// Calls keep(begin, end) for each piece of the text that stays, in order.
template <class Keep>
void ForEachKeptPiece(std::string_view text, Keep&& keep) {
  std::size_t pos = 0;
  std::size_t piece = 0;  // where the piece being kept begins
  while (pos < text.size()) {
    std::size_t length = BlankLength(text, pos);
    if (length == 0) {
      ++pos;
      continue;
    }
    const std::size_t begin = pos;
    while (pos < text.size() && (length = BlankLength(text, pos)) != 0) pos += length;
    const bool inside_name =
        begin > 0 && pos < text.size() && IsNameByte(text[begin - 1]) && IsNameByte(text[pos]);
    if (inside_name) continue;
    keep(piece, begin);
    piece = pos;
  }
  keep(piece, text.size());
}

// The Boolean operator of a node that the simplifier folds on two numbers.
std::optional<BoolOperator> FoldedOperator(std::string_view text) {
  if (text == "+") return BoolOperator::kOr;
  if (text == "*") return BoolOperator::kAnd;
  if (text == "/") return BoolOperator::kXor;
  return std::nullopt;
}

FoldOp FoldOpOf(BoolOperator op) {
  switch (op) {
    case BoolOperator::kOr:
      return FoldOp::kSum;
    case BoolOperator::kAnd:
      return FoldOp::kProduct;
    case BoolOperator::kXor:
    case BoolOperator::kNot:
      break;
  }
  return FoldOp::kQuotient;
}

// A part of constants in our syntax, with the parentheses that keep its grouping: the parser
// splits at the last top-level operator, "+" before "*" and "/".
std::string PartText(const TreeNode* root) {
  auto binding = [](const TreeNode* node) {
    if (node->Children().empty()) return 3;
    return node->Text() == "+" ? 1 : 2;
  };
  struct Item {
    const TreeNode* node;
    std::string_view literal;
  };
  std::string out;
  std::vector<Item> pending{{root, {}}};
  while (!pending.empty()) {
    const Item item = pending.back();
    pending.pop_back();
    if (item.node == nullptr) {
      out += item.literal;
      continue;
    }
    const auto& children = item.node->Children();
    if (children.empty()) {
      out += item.node->Text();
      continue;
    }
    const TreeNode* first = children[0];
    const TreeNode* second = children[1];
    const bool first_parens = binding(first) < binding(item.node);
    const bool second_parens = binding(second) <= binding(item.node);
    if (second_parens) pending.push_back({nullptr, ")"});
    pending.push_back({second, {}});
    if (second_parens) pending.push_back({nullptr, "("});
    pending.push_back({nullptr, item.node->Text()});
    if (first_parens) pending.push_back({nullptr, ")"});
    pending.push_back({first, {}});
    if (first_parens) pending.push_back({nullptr, "("});
  }
  return out;
}

// The engine's message of a failed fold, followed by where it divided and what XOR gives.
std::string FailedFoldMessage(const EngineError& failure, const ArithmeticFold& fold) {
  std::string out(failure.what());
  out.append(": the engine divides the numbers in ").append(fold.text);
  out.append(", where the Boolean operators give ").append(fold.boolean ? kTrueText : kFalseText);
  return out;
}

}  // namespace

std::size_t BlankLength(std::string_view text, std::size_t pos) {
  if (static_cast<unsigned char>(text[pos]) <= 32) return 1;
  if (text.substr(pos, kNoBreakSpace.size()) == kNoBreakSpace) return kNoBreakSpace.size();
  return 0;
}

std::string SideAsRead(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  ForEachKeptPiece(typed, [&](std::size_t begin, std::size_t end) {
    out.append(typed.substr(begin, end - begin));
  });
  return out;
}

bool HasBlanksToDrop(std::string_view typed) {
  std::size_t kept = 0;
  ForEachKeptPiece(typed, [&](std::size_t begin, std::size_t end) { kept += end - begin; });
  return kept != typed.size();
}

TokenList CompileSide(std::string_view typed, TreeStore& store, const CompileOptions& options) {
  return CompileSide(typed, store, CompileWatch{}, options);
}

TokenList CompileSide(std::string_view typed, TreeStore& store, const CompileWatch& watch,
                      const CompileOptions& options) {
  const std::string text = SideAsRead(typed);
  try {
    return CompileExpression(text, store, watch, options);
  } catch (const EngineError& failure) {
    if (failure.Kind() != ErrorKind::kDivisionByZero &&
        failure.Kind() != ErrorKind::kInvalidOperation) {
      throw;
    }
    // Rare: the text is parsed once more to find the division among constants.
    for (const ArithmeticFold& fold : ArithmeticFoldsOf(text, options.decimal_separator)) {
      if (fold.number.empty()) throw EngineError(failure.Kind(), FailedFoldMessage(failure, fold));
    }
    throw;
  }
}

std::vector<ArithmeticFold> ArithmeticFoldsOf(std::string_view typed, char decimal_separator) {
  try {
    TreeStore parsed;
    TreeNode* root = parsed.AddFirst("");
    ParseExpression(SideAsRead(typed), parsed, root);
    return ArithmeticFolds(root, decimal_separator);
  } catch (const EngineError&) {
    return {};  // a text too long or too large to parse
  }
}

std::vector<ArithmeticFold> ArithmeticFolds(const TreeNode* parsed_root, char decimal_separator) {
  // The value of each part of constants, found bottom-up as the simplifier folds.
  struct Value {
    std::string number;  // empty: the fold fails
    bool boolean;
  };
  std::unordered_map<const TreeNode*, Value> values;
  auto value_of = [&values](const TreeNode* node) -> const Value* {
    const auto it = values.find(node);
    return it == values.end() ? nullptr : &it->second;
  };
  struct Frame {
    const TreeNode* node;
    std::size_t next;
  };
  std::vector<Frame> path{{parsed_root, 0}};
  while (!path.empty()) {
    Frame& top = path.back();
    if (top.next < top.node->Children().size()) {
      path.push_back({top.node->Children()[top.next++], 0});
      continue;
    }
    const TreeNode* node = top.node;
    path.pop_back();
    const std::string& text = node->Text();
    if (node->Children().empty()) {
      if (text == kFalseText || text == kTrueText) {
        values.emplace(node, Value{text, text == kTrueText});
      }
      continue;
    }
    const std::optional<BoolOperator> op = FoldedOperator(text);
    if (!op || node->Children().size() != 2) continue;
    const Value* first = value_of(node->Children()[0]);
    const Value* second = value_of(node->Children()[1]);
    if (first == nullptr || second == nullptr || first->number.empty() || second->number.empty()) {
      continue;
    }
    Value value{{}, Apply(*op, first->boolean, second->boolean)};
    try {
      value.number =
          FoldResult(FoldOpOf(*op), ReadFoldOperand(first->number, decimal_separator),
                     ReadFoldOperand(second->number, decimal_separator), decimal_separator);
    } catch (const EngineError&) {
      value.number.clear();
    }
    values.emplace(node, std::move(value));
  }

  // The largest parts, from the top: a part is not looked into.
  std::vector<ArithmeticFold> folds;
  std::vector<const TreeNode*> pending{parsed_root};
  while (!pending.empty()) {
    const TreeNode* node = pending.back();
    pending.pop_back();
    if (const Value* value = value_of(node)) {
      if (!node->Children().empty() && value->number != (value->boolean ? kTrueText : kFalseText)) {
        folds.push_back({PartText(node), value->number, value->boolean});
      }
      continue;
    }
    const auto& children = node->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
  return folds;
}

}  // namespace boolequ
