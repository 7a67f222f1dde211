// The reading of a side is built by running the evaluator's rules (ReadTokenList) on
// expression nodes instead of truth values, so it says exactly what the solver computes.
//
// Writing it back safely: typed in again, the reading passes through the engine's
// arithmetic simplifier, which folds "+" and "/" on two numbers as sum and quotient (1+1 is
// 2, which the solver passes over; 1/1 is 1; k/0 fails) and products of numbers, and drops
// neutral operands. Products of 0 and 1 agree with AND, and "not(...)" is never rewritten.
// So the reading keeps a constant beside a non-constant operand (A*0, 1+A) only where no
// sum or quotient lies between it and the top of the reading; below an OR or an XOR every
// constant is folded away by the Boolean identities, leaving either one constant or an
// expression without constants, which the simplifier leaves alone. Names that read as
// numbers are written after a blank, which keeps them names.
#include "texts/explain_side.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "m_tree/count_text.h"
#include "m_tree/engine_error.h"
#include "m_tree/parse_expression.h"
#include "m_tree_compile/compile_expression.h"
#include "notation/program_syntax.h"
#include "notation/quote_bytes.h"
#include "solve/evaluate_token_list.h"
#include "solve/read_side.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

// The texts of explanations.
constexpr std::string_view kTitle = "How this side is read";
constexpr std::string_view kParsedCaption = "parsed:";
constexpr std::string_view kDifferentiatedCaption = "differentiated:";
constexpr std::string_view kSimplifiedCaption = "simplified:";
constexpr std::string_view kTokensCaption = "tokens:";
constexpr std::string_view kReadingCaption = "reading: ";
constexpr std::string_view kRewriteCaption = "rewrite: ";
constexpr std::string_view kPassedOverCaption = "passed over: ";
constexpr std::string_view kNoteCaption = "note: ";
constexpr std::string_view kHintCaption = "hint: ";
constexpr std::string_view kPassedOverMark = "  (passed over)";
constexpr std::string_view kMoreLines = "(%1 more lines)";
constexpr std::string_view kLevel = "(level %1) ";
constexpr std::string_view kTimes = " (%1 times)";
constexpr std::string_view kEmptyOperand = ", an empty operand";
constexpr std::string_view kOperator = ", an operator other than +, * and /";
constexpr std::string_view kFunction = ", a function other than not";
constexpr std::string_view kNameWithOperator =
    ", a name that holds one of the characters + = - * / > < ^ ! &";
constexpr std::string_view kUnread = ", a text that the solver does not read";
constexpr std::string_view kFindsOneOfTwo =
    " finds one value of the two it takes; the missing one reads as false";
constexpr std::string_view kFindsNoneOfTwo =
    " finds no value of the two it takes; both read as false";
constexpr std::string_view kFindsNoneOfOne = " finds no value; not of nothing reads as true";
constexpr std::string_view kLeftOver = "values left over and not used: ";
constexpr std::string_view kCut = " is cut to its first %1 bytes: ";
constexpr std::string_view kOneVariable = " are read as one variable, ";
constexpr std::string_view kUnwritableName =
    " holds one of the characters ) ] ; : so the reading, typed in again, may not read it as "
    "one name";
constexpr std::string_view kDivisionSignName =
    " is read as a division sign where it stands alone, so the reading, typed in again, fails";
constexpr std::string_view kTooLongName =
    " is longer than %1 bytes with its array tag, so the reading, typed in again, cuts it";
constexpr std::string_view kNumberName =
    " reads as a number, so the reading, typed in again, reads it as one";
constexpr std::string_view kBlankAtEdgeName =
    " has a blank at its edge or beside an operator, so the reading, typed in again, reads "
    "it without that blank";
constexpr std::string_view kFolded = " is folded by the engine's arithmetic to the number ";
constexpr std::string_view kFoldedPlain = "The engine's arithmetic folds ";
constexpr std::string_view kFoldedTo = " to the number ";
constexpr std::string_view kBooleanGives = ", where the Boolean operators give ";
constexpr std::string_view kRewriteFolds = "; the rewrite folds the constants as Boolean values";
constexpr std::string_view kLettersHint =
    " is one variable; for the product of its letters, write ";
constexpr std::string_view kTypedCaption = "typed: ";
constexpr std::string_view kWithoutBlanksCaption = "read without blanks: ";
constexpr std::string_view kHowReadCaption = "rewrite reads: ";
constexpr std::string_view kHintFor = "for ";
constexpr std::string_view kHintWrite = ", write ";
constexpr std::string_view kHintInstead = " instead of ";
constexpr std::string_view kHintPostfix = "a postfix ";
constexpr std::string_view kMoreDiagnostics = "%1 more diagnostics are not shown";
constexpr std::string_view kMoreSummary = "and %1 more";
// The plain sentences, for the window's plain part and tooltips, without the engine's tags.
constexpr std::string_view kPlainPassedOver = "The solver passes over ";
constexpr std::string_view kPlainEmptyOperand = "an empty operand";
constexpr std::string_view kPlainLeftOver = "These parts of the side are not used: ";
constexpr std::string_view kPlainHint = "Hint: ";
constexpr std::string_view kPlainCall = "(...)";
constexpr std::string_view kReadAs = "This side is read as: ";
constexpr std::string_view kRewriteAs =
    "It uses the notation of other tools; in this program's syntax it is: ";
constexpr std::string_view kFoldedRewriteAs =
    "With its constants folded as Boolean values, in this program's syntax it is: ";
constexpr std::string_view kNoRewrite =
    "It uses the notation of other tools, but cannot be rewritten in this program's syntax. ";
constexpr std::string_view kRewriteButton = "Rewrite in this program's syntax";

// The longest texts shown inside quotes, in trees and token lines and in diagnostics.
constexpr std::size_t kMaxTreeText = 1000;
constexpr std::size_t kMaxDiagnosticText = 80;
// Deeper tree lines are indented as this level and carry their level as a number.
constexpr std::size_t kMaxIndentLevel = 40;
constexpr std::size_t kMaxDiagnostics = 100;
constexpr std::size_t kMaxLeftOversShown = 5;
constexpr std::size_t kMaxSpellingsShown = 6;

std::string Fill(std::string_view pattern, std::size_t number) {
  std::string out(pattern);
  const std::size_t at = out.find("%1");
  out.replace(at, 2, GroupedText(number));
  return out;
}

// Why a variable name, written into a reading, is not read back as the same one name (the
// end of a note about it), or nothing when it is.
std::string ReadBackProblem(std::string_view name) {
  switch (NameProblemOf(name)) {
    case NameProblem::kNone:
      break;
    case NameProblem::kUnwritableByte:
      return std::string(kUnwritableName);
    case NameProblem::kDivisionSign:
      return std::string(kDivisionSignName);
    case NameProblem::kTooLong:
      return Fill(kTooLongName, kMaxLeafLength);
    case NameProblem::kNumber:
      return std::string(kNumberName);
    case NameProblem::kBlankAtEdge:
      return std::string(kBlankAtEdgeName);
  }
  return {};
}

// The text in double quotes, cut to max_bytes.
std::string Quote(std::string_view text, std::size_t max_bytes) {
  return QuoteBytes(text, {.max_bytes = max_bytes});
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

// ---------------------------------------------------------------------------------------
// Trees and token lines.

// Calls line(node, level) for the subtree in pre-order (the order of the token list), the
// node itself at level 1.
template <class Line>
void WalkPreOrder(const TreeNode* root, Line&& line) {
  std::vector<std::pair<const TreeNode*, std::size_t>> pending{{root, 1}};
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    line(node, level);
    const auto& children = node->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      pending.emplace_back(*it, level + 1);
    }
  }
}

// Appends the line to out unless max_lines lines are written; counts the others.
class LineWriter {
 public:
  explicit LineWriter(std::size_t max_lines) : max_lines_(max_lines) {}
  bool Room() const { return max_lines_ == 0 || written_ < max_lines_; }
  void Add(std::string line) {
    if (!Room()) {
      ++skipped_;
      return;
    }
    out_ += line;
    out_ += '\n';
    ++written_;
  }
  void Skip() { ++skipped_; }
  std::string Finish() {
    if (skipped_ > 0) out_.append("  ").append(Fill(kMoreLines, skipped_)).append("\n");
    return std::move(out_);
  }

 private:
  std::size_t max_lines_;
  std::size_t written_ = 0;
  std::size_t skipped_ = 0;
  std::string out_;
};

// Nodes written between two looks at the cancel flag.
constexpr std::size_t kNodesPerCancelCheck = 4096;

std::string TreeText(const TreeNode* root, std::size_t max_lines, const WorkControl& control) {
  LineWriter writer(max_lines);
  std::size_t nodes = 0;
  WalkPreOrder(root, [&](const TreeNode* node, std::size_t level) {
    if (++nodes % kNodesPerCancelCheck == 0) control.CheckCancel();
    if (!writer.Room()) {
      writer.Skip();
      return;
    }
    std::string line(2 * std::min(level, kMaxIndentLevel), ' ');
    if (level > kMaxIndentLevel) line += Fill(kLevel, level);
    line += Quote(node->Text(), kMaxTreeText);
    writer.Add(std::move(line));
  });
  return writer.Finish();
}

// ---------------------------------------------------------------------------------------
// The Boolean reading as expression nodes.

// The reader of ReadTokenList that builds the reading. Constants are two shared nodes; every
// other node has one parent or is a value of the stack, and its operands come before it.
class ReadingBuilder {
 public:
  explicit ReadingBuilder(const TokenList& tokens)
      : tokens_(tokens),
        syntax_(CollectVariableNames(tokens, {})),
        rules_(tokens.size(), TokenRule::kPassedOver) {}

  TokenRule Rule(std::size_t i) {
    TokenRule rule = FixedTokenRule(tokens_[i]);
    if (rule == TokenRule::kVariable) {
      if (const std::optional<std::uint32_t> k = VariableIndex(tokens_[i], syntax_.Names())) {
        variable_ = *k;
      } else {
        rule = TokenRule::kPassedOver;
      }
    }
    rules_[i] = rule;
    return rule;
  }
  std::uint32_t Variable(std::size_t /*i*/) { return syntax_.Variable(variable_); }
  static std::uint32_t Constant(bool b) { return SyntaxBuilder::Constant(b); }
  std::uint32_t Combine(BoolOperator op, std::uint32_t first, std::uint32_t second) {
    return syntax_.Make(KindOf(op), first, second);
  }
  std::uint32_t Negate(std::uint32_t v) { return syntax_.Not(v); }
  static void PassedOver(std::size_t /*i*/) {}
  void Missing(std::size_t i, int found) { missing_.emplace_back(i, found); }

  const std::vector<std::string>& Names() const { return syntax_.Names(); }
  const std::vector<TokenRule>& Rules() const { return rules_; }
  // (token index, values found), in the order the scan met them: from the last token.
  const std::vector<std::pair<std::size_t, int>>& MissingValues() const { return missing_; }

  // Folds the constants below every OR and XOR (see the top of this file); `roots` are the
  // values of the stack, each the top of a reading. Returns the roots' new nodes.
  std::vector<std::uint32_t> FoldForWriting(const std::vector<std::uint32_t>& roots) {
    const std::size_t count = syntax_.Nodes().size();
    std::vector<char> below_sum(count, 0);
    for (std::size_t i = count; i-- > 2;) {
      const SyntaxNode& node = syntax_.Nodes()[i];
      const char inner =
          (node.kind == SyntaxKind::kOr || node.kind == SyntaxKind::kXor) ? char{1} : below_sum[i];
      if (node.kind == SyntaxKind::kNot) below_sum[node.a] = inner;
      if (node.kind >= SyntaxKind::kOr) {
        below_sum[node.a] = inner;
        below_sum[node.b] = inner;
      }
    }
    std::vector<std::uint32_t> now(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const SyntaxNode node = syntax_.Nodes()[i];
      if (node.kind == SyntaxKind::kNot) {
        now[i] = now[node.a] == node.a ? i : syntax_.Not(now[node.a]);
      } else if (node.kind >= SyntaxKind::kOr) {
        const std::uint32_t x = now[node.a];
        const std::uint32_t y = now[node.b];
        if (below_sum[i] && (SyntaxBuilder::IsConstant(x) || SyntaxBuilder::IsConstant(y))) {
          now[i] = syntax_.Binary(node.kind, x, y);
        } else {
          now[i] = (x == node.a && y == node.b) ? i : syntax_.Make(node.kind, x, y);
        }
      } else {
        now[i] = i;
      }
    }
    std::vector<std::uint32_t> out;
    out.reserve(roots.size());
    for (std::uint32_t root : roots) out.push_back(now[root]);
    return out;
  }

  // The reading below the node in the program's syntax; beyond max_bytes (0: no limit) the
  // writing stops and "..." ends it.
  std::string Write(std::uint32_t root, std::size_t max_bytes = 0) const {
    return syntax_.Write(root, {}, max_bytes);
  }

 private:
  const TokenList& tokens_;
  SyntaxBuilder syntax_;
  std::vector<TokenRule> rules_;
  std::vector<std::pair<std::size_t, int>> missing_;
  std::uint32_t variable_ = 0;
};

// ---------------------------------------------------------------------------------------
// Diagnostics.

// The parser's operator texts; ":" is not tagged, and the solver reads it as a name.
constexpr std::string_view kOperatorTexts[] = {
    "-", "^", "=", ">", "<", "==", "!=", ">=", "<=", "+", "*", "/"};

// The token without its function or number tag.
std::string_view Untagged(std::string_view token) {
  static_assert(kFunctionTag.size() == kNumberTag.size());
  const bool tagged = token.ends_with(kFunctionTag) || token.ends_with(kNumberTag);
  return token.substr(0, token.size() - (tagged ? kFunctionTag.size() : 0));
}

// Why the solver passes over a token, from the token and whether its node has children.
std::string PassedOverReason(std::string_view token, bool has_children) {
  const bool function_tagged = token.ends_with(kFunctionTag);
  const std::string_view bare = Untagged(token);
  if (has_children) {
    if (function_tagged && std::find(std::begin(kOperatorTexts), std::end(kOperatorTexts), bare) !=
                               std::end(kOperatorTexts)) {
      return std::string(kOperator);
    }
    return std::string(kFunction);
  }
  if (token.ends_with(kNumberTag) && IsNumberText(bare))
    return bare.empty() ? std::string(kEmptyOperand) : std::string(", ").append(kOtherNumberText);
  if (function_tagged && bare.find_first_of(kOperatorBytes) != std::string_view::npos) {
    return std::string(kNameWithOperator);
  }
  return std::string(kUnread);
}

// Groups equal items in order of first appearance, counting them.
template <class Key>
class Tally {
 public:
  void Add(const Key& key, std::size_t first_index) {
    auto [it, inserted] = index_.try_emplace(key, items_.size());
    if (inserted) items_.push_back({key, first_index, 0});
    ++items_[it->second].count;
  }
  struct Item {
    Key key;
    std::size_t first_index;
    std::size_t count;
  };
  std::vector<Item> Sorted() const {
    std::vector<Item> items = items_;
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.first_index < b.first_index; });
    return items;
  }

 private:
  std::map<Key, std::size_t> index_;
  std::vector<Item> items_;
};

std::string TimesSuffix(std::size_t count) {
  return count > 1 ? Fill(kTimes, count) : std::string();
}

// A sentence: its first letter in upper case and a full stop at its end.
std::string Sentence(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out.front() >= 'a' && out.front() <= 'z') {
    out.front() = static_cast<char>(out.front() - 'a' + 'A');
  }
  out += '.';
  return out;
}

// A token as the user would write it, quoted: without its tag, a call with "(...)".
std::string PlainToken(std::string_view token, bool has_children) {
  const bool function_tagged = token.ends_with(kFunctionTag);
  std::string bare(Untagged(token));
  const bool is_operator = std::find(std::begin(kOperatorTexts), std::end(kOperatorTexts), bare) !=
                           std::end(kOperatorTexts);
  if (function_tagged && has_children && !is_operator) bare += kPlainCall;
  return Quote(bare, kMaxDiagnosticText);
}

class DiagnosticList {
 public:
  // `plain` is the body in plain words without the engine's tags; empty when the body has
  // none.
  void Add(DiagnosticKind kind, std::string_view body, std::string_view plain = {}) {
    const std::string_view caption = kind == DiagnosticKind::kPassedOver ? kPassedOverCaption
                                     : kind == DiagnosticKind::kNote     ? kNoteCaption
                                                                         : kHintCaption;
    std::string line(caption);
    line += body;
    const std::string_view said = plain.empty() ? body : plain;
    std::string sentence = kind == DiagnosticKind::kHint
                               ? std::string(kPlainHint).append(said).append(".")
                               : Sentence(said);
    all_.push_back({kind, std::move(line), std::move(sentence)});
  }
  std::vector<Diagnostic> Finish() {
    if (all_.size() > kMaxDiagnostics) {
      const std::size_t more = all_.size() - kMaxDiagnostics;
      all_.resize(kMaxDiagnostics);
      Add(DiagnosticKind::kNote, Fill(kMoreDiagnostics, more));
    }
    return std::move(all_);
  }

 private:
  std::vector<Diagnostic> all_;
};

// The typed spellings of the names in the parsed tree, by the variable they become.
using Spellings = std::map<std::string, std::vector<std::string>>;

// Also keeps, of the cut leaves, those below the root: the others never reach the solver.
void CollectSpellings(const TreeNode* root, std::vector<CutLeaf>& cuts, Spellings& spellings) {
  std::unordered_map<const TreeNode*, const CutLeaf*> cut_of;
  for (const CutLeaf& cut : cuts) cut_of.emplace(cut.node, &cut);
  std::vector<CutLeaf> cuts_below;
  WalkPreOrder(root, [&](const TreeNode* node, std::size_t /*level*/) {
    if (node->Count() > 0) return;
    const auto cut = cut_of.find(node);
    if (cut != cut_of.end()) cuts_below.push_back(*cut->second);
    const std::string token = TagToken(node->Text());
    std::string name = NormalizeToken(token);
    if (!IsVariableName(name)) return;
    const std::string spelling(
        Trimmed(cut == cut_of.end() ? std::string_view(node->Text()) : cut->second->typed));
    std::vector<std::string>& known = spellings[std::move(name)];
    if (known.size() < kMaxSpellingsShown + 1 &&
        std::find(known.begin(), known.end(), spelling) == known.end()) {
      known.push_back(spelling);
    }
  });
  cuts = std::move(cuts_below);
}

// The token list, one line per token, the passed-over ones marked.
std::string TokenLines(const TokenList& tokens, const std::vector<TokenRule>& rules,
                       std::size_t max_lines) {
  LineWriter lines(max_lines);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!lines.Room()) {
      lines.Skip();
      continue;
    }
    std::string line = "  " + Quote(tokens[i], kMaxTreeText);
    if (rules[i] == TokenRule::kPassedOver) line += kPassedOverMark;
    lines.Add(std::move(line));
  }
  return lines.Finish();
}

// What the diagnostic passes read: the compile seen and the reading built from its tokens;
// and the list that they write.
struct ReadingContext {
  ReadingContext(const TokenList& tokens, const std::vector<char>& has_children,
                 const std::vector<CutLeaf>& cuts, const Spellings& spellings,
                 const ReadingBuilder& builder, const std::vector<std::uint32_t>& roots,
                 const std::vector<ArithmeticFold>& folds, const NotationRewrite& rewrite)
      : tokens(tokens),
        has_children(has_children),
        cuts(cuts),
        spellings(spellings),
        builder(builder),
        roots(roots),
        folds(folds),
        rewrite(rewrite) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (builder.Rules()[i] == TokenRule::kPassedOver) passed_over.Add(tokens[i], i);
    }
  }

  const TokenList& tokens;
  const std::vector<char>& has_children;
  const std::vector<CutLeaf>& cuts;
  const Spellings& spellings;
  const ReadingBuilder& builder;
  // The values of the stack: the reading first, then the values left over.
  const std::vector<std::uint32_t>& roots;
  const std::vector<ArithmeticFold>& folds;
  const NotationRewrite& rewrite;
  // The distinct passed-over tokens, by first appearance.
  Tally<std::string> passed_over;
  DiagnosticList diagnostics;
};

// Each passed-over token, with why the solver passes over it and how often.
void NotePassedOverTokens(ReadingContext& context) {
  for (const auto& item : context.passed_over.Sorted()) {
    const bool children =
        item.first_index < context.has_children.size() && context.has_children[item.first_index];
    const std::string reason = PassedOverReason(item.key, children);
    std::string body = Quote(item.key, kMaxDiagnosticText);
    body.append(reason).append(TimesSuffix(item.count));
    std::string plain(kPlainPassedOver);
    if (reason == kEmptyOperand) {
      plain.append(kPlainEmptyOperand);
    } else {
      plain.append(PlainToken(item.key, children)).append(reason);
    }
    plain += TimesSuffix(item.count);
    context.diagnostics.Add(DiagnosticKind::kPassedOver, body, plain);
  }
}

// Each operator that finds fewer values than it takes, and what it reads instead.
void NoteMissingValues(ReadingContext& context) {
  Tally<std::pair<std::string, int>> missing;
  for (const auto& [index, found] : context.builder.MissingValues()) {
    missing.Add({context.tokens[index], found}, index);
  }
  for (const auto& item : missing.Sorted()) {
    const auto& [token, found] = item.key;
    const bool one_operand = OperandCount(FixedTokenRule(token)) == 1;
    const std::string_view finds = one_operand  ? kFindsNoneOfOne
                                   : found == 1 ? kFindsOneOfTwo
                                                : kFindsNoneOfTwo;
    std::string body = Quote(token, kMaxDiagnosticText);
    body.append(finds).append(TimesSuffix(item.count));
    std::string plain = PlainToken(token, one_operand);
    plain.append(finds).append(TimesSuffix(item.count));
    context.diagnostics.Add(DiagnosticKind::kNote, body, plain);
  }
}

// The values that the reading leaves on the stack unused.
void NoteLeftOverValues(ReadingContext& context) {
  const std::vector<std::uint32_t>& roots = context.roots;
  if (roots.size() <= 1) return;
  std::string values;
  for (std::size_t k = 1; k < roots.size() && k <= kMaxLeftOversShown; ++k) {
    if (k > 1) values += ", ";
    values += context.builder.Write(roots[k], kMaxDiagnosticText);
  }
  if (roots.size() - 1 > kMaxLeftOversShown) values += ", ...";
  context.diagnostics.Add(DiagnosticKind::kNote, std::string(kLeftOver) + values,
                          std::string(kPlainLeftOver) + values);
}

// Each leaf that the parser cut, with what it kept.
void NoteCutNames(ReadingContext& context) {
  const std::vector<CutLeaf>& cuts = context.cuts;
  Tally<std::string> cut_texts;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    cut_texts.Add(Quote(cuts[k].typed, kMaxDiagnosticText), k);
  }
  for (const auto& item : cut_texts.Sorted()) {
    const std::string_view kept =
        std::string_view(cuts[item.first_index].typed).substr(0, kMaxLeafLength);
    context.diagnostics.Add(DiagnosticKind::kNote, item.key + Fill(kCut, kMaxLeafLength) +
                                                       Quote(kept, kMaxDiagnosticText) +
                                                       TimesSuffix(item.count));
  }
}

// Spellings that differ but name one variable (case, blanks, cut names).
void NoteMergedSpellings(ReadingContext& context) {
  for (const auto& [name, typed] : context.spellings) {
    if (typed.size() < 2) continue;
    std::vector<std::string> sorted = typed;
    std::sort(sorted.begin(), sorted.end());
    std::string body;
    for (std::size_t k = 0; k < sorted.size() && k < kMaxSpellingsShown; ++k) {
      if (k > 0) body += ", ";
      body += Quote(sorted[k], kMaxDiagnosticText);
    }
    if (sorted.size() > kMaxSpellingsShown) body += ", ...";
    body += kOneVariable;
    body += Quote(name, kMaxDiagnosticText);
    context.diagnostics.Add(DiagnosticKind::kNote, body);
  }
}

// Names that the reading, typed in again, would not read as the same one name.
void NoteNamesThatDoNotReadBack(ReadingContext& context) {
  for (const std::string& name : context.builder.Names()) {
    const std::string problem = ReadBackProblem(name);
    if (!problem.empty()) {
      context.diagnostics.Add(DiagnosticKind::kNote, Quote(name, kMaxDiagnosticText) + problem);
    }
  }
}

// Each part of constants that the engine folds as numbers to another value than the Boolean
// operators give.
void NoteArithmeticFolds(ReadingContext& context) {
  for (const ArithmeticFold& fold : context.folds) {
    const std::string part = Quote(fold.text, kMaxDiagnosticText);
    const std::string boolean(fold.boolean ? kTrueText : kFalseText);
    std::string body = part;
    body.append(kFolded).append(fold.number).append(kBooleanGives).append(boolean);
    std::string plain(kFoldedPlain);
    plain.append(part).append(kFoldedTo).append(fold.number).append(kBooleanGives).append(boolean);
    if (context.rewrite.kind == NotationRewrite::Kind::kRewritten) {
      body.append(kRewriteFolds);
      plain.append(kRewriteFolds);
    }
    context.diagnostics.Add(DiagnosticKind::kNote, body, plain);
  }
}

// Other tools' spellings that the side uses, with this program's, from the rewrite's reading
// of the one table of notations.
void HintOtherSyntaxes(ReadingContext& context) {
  for (const std::size_t row : context.rewrite.spellings) {
    const NotationSpelling& spelling = kNotations[row];
    const NotationMeaningRow& meaning = MeaningRowOf(spelling.meaning);
    std::string body(kHintFor);
    body.append(meaning.name).append(kHintWrite).append(Quote(meaning.ours, kMaxDiagnosticText));
    body.append(kHintInstead);
    if (spelling.meaning == NotationMeaning::kPostfixNot) body.append(kHintPostfix);
    body.append(Quote(spelling.text, kMaxDiagnosticText));
    context.diagnostics.Add(DiagnosticKind::kHint, body);
  }
}

// Names of two to four capital letters, as typed, may be products written side by side.
void HintLetterProducts(ReadingContext& context) {
  if (context.spellings.empty() || context.rewrite.kind != NotationRewrite::Kind::kNone) return;
  auto capitals = [](std::string_view typed) {
    return typed.size() >= 2 && typed.size() <= 4 &&
           std::all_of(typed.begin(), typed.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  };
  for (const auto& [name, typed] : context.spellings) {
    if (!std::all_of(typed.begin(), typed.end(), capitals)) return;
  }
  const std::string& name = context.spellings.begin()->first;
  std::string product;
  for (const char letter : name) {
    if (!product.empty()) product += RowOf(BoolOperator::kAnd).syntax;
    product += letter;
  }
  context.diagnostics.Add(DiagnosticKind::kHint, Quote(name, kMaxDiagnosticText) +
                                                     std::string(kLettersHint) +
                                                     Quote(product, kMaxDiagnosticText));
}

// The diagnostics, in the order they are listed: one pass per kind.
using DiagnosticPass = void (*)(ReadingContext&);
constexpr DiagnosticPass kDiagnosticPasses[] = {
    NotePassedOverTokens, NoteMissingValues,   NoteLeftOverValues,
    NoteCutNames,         NoteMergedSpellings, NoteNamesThatDoNotReadBack,
    NoteArithmeticFolds,  HintOtherSyntaxes,   HintLetterProducts,
};

}  // namespace

std::string_view ExplainTitle() {
  return kTitle;
}

std::string ReadAsSentence(const SideExplanation& explanation) {
  return std::string(kReadAs) + explanation.reading;
}

// How the rewrite read the text, as a sentence after the one before; nothing when it says
// nothing.
std::string HowReadSentence(const NotationRewrite& rewrite) {
  if (rewrite.how_read.empty()) return {};
  return ". " + rewrite.how_read + ".";
}

std::string RewriteSentence(const SideExplanation& explanation) {
  switch (explanation.rewrite.kind) {
    case NotationRewrite::Kind::kRewritten:
      return std::string(explanation.rewrite.spellings.empty() ? kFoldedRewriteAs : kRewriteAs) +
             explanation.rewrite.text + HowReadSentence(explanation.rewrite);
    case NotationRewrite::Kind::kNoReading:
      return std::string(kNoRewrite) + explanation.rewrite.message +
             HowReadSentence(explanation.rewrite);
    case NotationRewrite::Kind::kNone:
      break;
  }
  return {};
}

std::string_view RewriteButtonText() {
  return kRewriteButton;
}

NotationRewrite RewriteSide(std::string_view text, char decimal_separator,
                            const WorkControl& control) {
  RewriteOptions options(control);
  options.fold_constants = !ArithmeticFoldsOf(text, decimal_separator).empty();
  return RewriteNotation(text, options);
}

std::string BooleanReading(const TokenList& tokens) {
  ReadingBuilder builder(tokens);
  const std::vector<std::uint32_t> stack = ReadTokenList<std::uint32_t>(tokens.size(), builder);
  return builder.Write(builder.FoldForWriting({stack.front()}).front());
}

// What a compile showed of a side, kept while it ran: the store holds another tree after it.
struct SideExplainer::Seen {
  WorkControl control;  // the explanation's, for the compile's watches
  SideExplanation out;  // the trees so far
  std::vector<CutLeaf> cuts;
  Spellings spellings;
  std::vector<char> has_children;  // per node of the simplified tree, in token order
  std::vector<ArithmeticFold> folds;
  TokenList tokens;
  bool compiled = false;
};

SideExplainer::SideExplainer(const ExplainOptions& options)
    : options_(options), seen_(std::make_shared<Seen>()) {
  Seen* seen = seen_.get();
  const std::size_t max_lines = options_.max_lines;
  const char decimal_separator = options_.decimal_separator;
  seen->control = options_;
  watch_.cut_leaves = &seen->cuts;
  watch_.parsed = [seen, max_lines, decimal_separator](const TreeNode* root) {
    seen->out.parsed = TreeText(root, max_lines, seen->control);
    CollectSpellings(root, seen->cuts, seen->spellings);
    seen->folds = ArithmeticFolds(root, decimal_separator);
  };
  watch_.differentiated = [seen, max_lines](const TreeNode* root) {
    seen->out.differentiated = TreeText(root, max_lines, seen->control);
  };
  watch_.simplified = [seen, max_lines](const TreeNode* root) {
    seen->out.simplified = TreeText(root, max_lines, seen->control);
    WalkPreOrder(root, [seen](const TreeNode* node, std::size_t /*level*/) {
      seen->has_children.push_back(node->Count() > 0 ? 1 : 0);
    });
  };
  watch_.serialized = [seen](const TokenList& tokens) {
    seen->tokens = tokens;
    seen->compiled = true;
  };
}

bool SideExplainer::Compiled() const {
  return seen_->compiled;
}

SideExplanation SideExplainer::Explain(std::string_view text) {
  assert(seen_->compiled && "a side is explained after its compile");
  Seen& seen = *seen_;
  SideExplanation out = std::move(seen.out);
  const TokenList& tokens = seen.tokens;
  ReadingBuilder builder(tokens);
  const std::vector<std::uint32_t> stack = ReadTokenList<std::uint32_t>(tokens.size(), builder);
  const std::vector<std::uint32_t> roots = builder.FoldForWriting(stack);
  out.reading = builder.Write(roots.front());
  out.tokens = TokenLines(tokens, builder.Rules(), options_.max_lines);

  out.typed = std::string(text);
  out.as_read = SideAsRead(text);
  RewriteOptions rewrite_options(options_);
  rewrite_options.fold_constants = !seen.folds.empty();
  out.rewrite = RewriteNotation(text, rewrite_options);

  ReadingContext context{tokens, seen.has_children, seen.cuts,  seen.spellings, builder,
                         roots,  seen.folds,        out.rewrite};
  for (const DiagnosticPass pass : kDiagnosticPasses) {
    options_.CheckCancel();
    pass(context);
  }
  out.diagnostics = context.diagnostics.Finish();
  return out;
}

SideExplanation ExplainSide(std::string_view text, TreeStore& store,
                            const ExplainOptions& options) {
  SideExplainer explainer(options);
  try {
    CompileSide(text, store, explainer.Watch(), {.decimal_separator = options.decimal_separator});
  } catch (const EngineError& failure) {
    // Another tool's notation often fails in the engine ("a<->b" subtracts from nothing): the
    // failure then says what the side is in this program's syntax.
    const NotationRewrite rewrite = RewriteNotation(text, RewriteOptions(options));
    if (rewrite.kind != NotationRewrite::Kind::kRewritten) throw;
    throw EngineError(failure.Kind(),
                      std::string(failure.what()) + ". " + std::string(kRewriteAs) + rewrite.text);
  }
  return explainer.Explain(text);
}

std::string ExplanationText(const SideExplanation& explanation) {
  std::string out;
  if (explanation.as_read != explanation.typed) {
    // Quoted, so that a line break or a tab typed shows as such, and cut as the trees' texts.
    out.append(kTypedCaption).append(Quote(explanation.typed, kMaxTreeText)).append("\n");
    out.append(kWithoutBlanksCaption).append(Quote(explanation.as_read, kMaxTreeText)).append("\n");
  }
  for (const auto& [caption, section] :
       {std::pair{kParsedCaption, &explanation.parsed},
        std::pair{kDifferentiatedCaption, &explanation.differentiated},
        std::pair{kSimplifiedCaption, &explanation.simplified},
        std::pair{kTokensCaption, &explanation.tokens}}) {
    out.append(caption).append("\n").append(*section);
  }
  out.append(kReadingCaption).append(explanation.reading).append("\n");
  if (explanation.rewrite.kind == NotationRewrite::Kind::kRewritten) {
    out.append(kRewriteCaption).append(explanation.rewrite.text).append("\n");
    if (!explanation.rewrite.how_read.empty()) {
      out.append(kHowReadCaption).append(explanation.rewrite.how_read).append("\n");
    }
  }
  for (const Diagnostic& diagnostic : explanation.diagnostics) {
    out.append(diagnostic.line).append("\n");
  }
  return out;
}

std::string DiagnosticSummary(const SideExplanation& explanation, std::size_t max_lines) {
  std::string out;
  const std::size_t count = explanation.diagnostics.size();
  const std::size_t shown = count > max_lines ? max_lines : count;
  for (std::size_t k = 0; k < shown; ++k) {
    if (k > 0) out += '\n';
    out += explanation.diagnostics[k].plain;
  }
  if (shown < count) out.append("\n").append(Fill(kMoreSummary, count - shown));
  return out;
}

}  // namespace boolequ
