// The parser works on pieces of the original text instead of copies of it. Every depth test
// of a piece counts from the piece's first byte, and the counters of one scan only ever add
// +1/-1, so the counters at a position relative to a piece are differences of whole-text
// prefix counters. With the bracket counter counted per parenthesis level, "position k is at
// the top level of the piece starting after position s" becomes "key[k] == key[s]" for a key
// computed once per position. Each search of a piece is then a binary search in the sorted
// positions of one (key, kind of split character) group.
#include "m_tree/parse_expression.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "m_tree/engine_error.h"
#include "m_tree/token_tags.h"

namespace boolequ {

std::string StripOuterParens(std::string_view text) {
  if (text.size() <= 2) return std::string(text);
  while (!text.empty() && text.front() == '(' && text.back() == ')') {
    int counter = 1;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      if (text[i] == '(') ++counter;
      if (text[i] == ')') --counter;
      if (counter == 0) return std::string(text);
    }
    text = text.substr(1, text.size() - 2);
  }
  return std::string(text);
}

namespace {

// Kinds of split character, each searched among the top-level positions of a piece.
enum class SplitKind : std::uint8_t {
  kArgument,        // ";"
  kColon,           // ":"
  kAssign,          // "=" not next to another "=", and not after "!", "<" or ">"
  kCompare,         // ">" or "<", or the first byte of "==", "!=", ">=", "<="
  kAdditive,        // "+" or "-"
  kMultiplicative,  // "*" or "/"
  kPower,           // "^"
};
constexpr std::uint64_t kSplitKinds = 7;

// A piece of the text: positions s..e (1-based, inclusive), optionally read with a "0" in
// front of it (the unary minus). The virtual "0" changes no depth and is no split character.
struct Piece {
  std::uint32_t s;
  std::uint32_t e;  // e < s: empty
  bool zero;
};

class PieceParser {
 public:
  PieceParser(std::string_view text, TreeStore& store, std::vector<CutLeaf>* cut_leaves)
      : text_(text), store_(store), cut_leaves_(cut_leaves) {
    if (text.size() > kMaxTextLength) throw TextTooLongError(kMaxTextLength);
    BuildIndex();
  }

  void Run(TreeNode* node) {
    const auto n = static_cast<std::uint32_t>(text_.size());
    jobs_.push_back({JobKind::kParse, node, {1, n, false}});
    while (!jobs_.empty()) {
      const Job job = jobs_.back();
      jobs_.pop_back();
      switch (job.kind) {
        case JobKind::kParse:
          Parse(job.node, job.piece);
          break;
        case JobKind::kAppendChild:
          Push(JobKind::kParse, store_.AddChild(job.node, ""), job.piece);
          break;
      }
    }
  }

 private:
  enum class JobKind : std::uint8_t {
    kParse,        // parse the piece into the node
    kAppendChild,  // append a new empty child to the node (a root when null), parse into it
  };
  struct Job {
    JobKind kind;
    TreeNode* node;
    Piece piece;
  };

  char At(std::uint32_t pos) const { return text_[pos - 1]; }
  void Push(JobKind kind, TreeNode* node, Piece piece) { jobs_.push_back({kind, node, piece}); }

  void BuildIndex() {
    const auto n = static_cast<std::uint32_t>(text_.size());
    key_.resize(n + 1);
    match_.assign(n + 2, 0);
    next_open_.assign(n + 2, n + 1);
    // Bracket counter per parenthesis level; levels run from -n to n.
    std::vector<std::int32_t> bracket_at_level(2 * static_cast<std::size_t>(n) + 1, 0);
    std::unordered_map<std::uint64_t, std::uint32_t> key_ids;
    key_ids.reserve(n / 4 + 16);
    auto key_of = [&](std::int32_t depth, std::int32_t brackets) {
      const std::uint64_t packed =
          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(depth)) << 32) |
          static_cast<std::uint32_t>(brackets);
      return key_ids.try_emplace(packed, static_cast<std::uint32_t>(key_ids.size())).first->second;
    };
    key_[0] = key_of(0, 0);
    std::int32_t depth = 0;
    std::vector<std::uint32_t> open_parens;
    for (std::uint32_t pos = 1; pos <= n; ++pos) {
      const char c = At(pos);
      std::int32_t& brackets = bracket_at_level[static_cast<std::size_t>(depth + std::int32_t(n))];
      if (c == '(') {
        ++depth;
        open_parens.push_back(pos);
      } else if (c == ')') {
        --depth;
        if (!open_parens.empty()) {
          match_[open_parens.back()] = pos;
          open_parens.pop_back();
        }
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      }
      key_[pos] =
          key_of(depth, bracket_at_level[static_cast<std::size_t>(depth + std::int32_t(n))]);
    }
    for (std::uint32_t pos = n; pos >= 1; --pos) {
      next_open_[pos] = (At(pos) == '(' || At(pos) == '[') ? pos : next_open_[pos + 1];
    }
    for (std::uint32_t pos = 1; pos <= n; ++pos) {
      if (auto kind = KindAt(pos)) groups_.push_back(GroupEntry(key_[pos], *kind, pos));
    }
    // Positions arrive in increasing order, so sorting by group keeps them sorted inside it.
    std::stable_sort(groups_.begin(), groups_.end(),
                     [](const Entry& a, const Entry& b) { return a.group < b.group; });
  }

  std::optional<SplitKind> KindAt(std::uint32_t pos) const {
    const auto n = static_cast<std::uint32_t>(text_.size());
    const char c = At(pos);
    const char next = pos < n ? At(pos + 1) : '\0';
    const char prev = pos > 1 ? At(pos - 1) : '\0';
    switch (c) {
      case ';':
        return SplitKind::kArgument;
      case ':':
        return SplitKind::kColon;
      case '=':
        if (next == '=') return SplitKind::kCompare;
        if (prev == '=' || prev == '!' || prev == '<' || prev == '>') return std::nullopt;
        return SplitKind::kAssign;
      case '!':
        if (next == '=') return SplitKind::kCompare;
        return std::nullopt;
      case '<':
      case '>':
        return SplitKind::kCompare;
      case '+':
      case '-':
        return SplitKind::kAdditive;
      case '*':
      case '/':
        return SplitKind::kMultiplicative;
      case '^':
        return SplitKind::kPower;
      default:
        return std::nullopt;
    }
  }

  struct Entry {
    std::uint64_t group;
    std::uint32_t pos;
  };
  static Entry GroupEntry(std::uint32_t key, SplitKind kind, std::uint32_t pos) {
    return {static_cast<std::uint64_t>(key) * kSplitKinds + static_cast<std::uint64_t>(kind), pos};
  }

  // The first (or last) position of the group that lies in lo..hi, or 0.
  std::uint32_t Find(std::uint32_t key, SplitKind kind, std::uint32_t lo, std::uint32_t hi,
                     bool last) const {
    if (lo > hi) return 0;
    const std::uint64_t group = GroupEntry(key, kind, 0).group;
    auto less = [](const Entry& a, const Entry& b) {
      return a.group != b.group ? a.group < b.group : a.pos < b.pos;
    };
    if (last) {
      auto it = std::upper_bound(groups_.begin(), groups_.end(), Entry{group, hi}, less);
      if (it == groups_.begin()) return 0;
      --it;
      return it->group == group && it->pos >= lo ? it->pos : 0;
    }
    auto it = std::lower_bound(groups_.begin(), groups_.end(), Entry{group, lo}, less);
    return it != groups_.end() && it->group == group && it->pos <= hi ? it->pos : 0;
  }

  std::string PieceText(Piece piece, std::uint32_t end, std::size_t limit) const {
    std::string out;
    if (piece.zero) out.push_back('0');
    if (end >= piece.s) {
      out.append(text_.substr(piece.s - 1, std::min<std::size_t>(end - piece.s + 1, limit)));
    }
    if (out.size() > limit) out.resize(limit);
    return out;
  }

  void Parse(TreeNode* node, Piece piece) {
    // Strip the parentheses that enclose the whole piece. A zero piece starts with "0".
    if (!piece.zero && piece.e >= piece.s && piece.e - piece.s + 1 > 2) {
      while (piece.s <= piece.e && At(piece.s) == '(' && At(piece.e) == ')') {
        const std::uint32_t close = match_[piece.s];
        if (close != 0 && close < piece.e) break;  // the first "(" closes before the end
        ++piece.s;
        --piece.e;
      }
    }
    if (!piece.zero && piece.e < piece.s) return;  // empty: the node keeps its text
    if (!piece.zero && At(piece.s) == '-') piece.zero = true;

    node->SetText(PieceText(piece, piece.e, kMaxLeafLength));
    if (piece.e < piece.s) return;  // the lone "0" left of a unary minus

    const std::uint32_t base = key_[piece.s - 1];
    // Pieces with the virtual "0" hold it at position 1, so "positions 2 to n - 1" start at s.
    const std::uint32_t inner_lo = piece.zero ? piece.s : piece.s + 1;
    const std::uint32_t inner_hi = piece.e - 1;

    if (std::uint32_t i = Find(base, SplitKind::kArgument, piece.s, piece.e, false)) {
      Push(JobKind::kAppendChild, node->Parent(), {i + 1, piece.e, false});
      Push(JobKind::kParse, node, {piece.s, i - 1, piece.zero});
      return;
    }

    std::uint32_t p = 0;
    std::uint32_t length = 1;
    if ((p = Find(base, SplitKind::kColon, piece.s, piece.e, true)) == 0 &&
        (p = Find(base, SplitKind::kAssign, inner_lo, inner_hi, true)) == 0) {
      p = Find(base, SplitKind::kCompare, inner_lo, inner_hi, true);
      if (p != 0 && At(p + 1) == '=') length = 2;
      if (p == 0 && (p = Find(base, SplitKind::kAdditive, piece.s, piece.e, true)) == 0 &&
          (p = Find(base, SplitKind::kMultiplicative, piece.s, piece.e, true)) == 0) {
        p = Find(base, SplitKind::kPower, piece.s, piece.e, true);
      }
    }
    if (p != 0) {
      node->SetText(std::string(text_.substr(p - 1, length)));
      Push(JobKind::kAppendChild, node, {p + length, piece.e, false});
      Push(JobKind::kParse, store_.AddChild(node, ""), {piece.s, p - 1, piece.zero});
      return;
    }

    const std::uint32_t open = next_open_[piece.s];
    if (open <= piece.e) {
      std::string name = PieceText(piece, open - 1, std::string::npos);
      name += At(open) == '(' ? kFunctionTag : kArrayTag;
      node->SetText(std::move(name));
      Push(JobKind::kParse, store_.AddChild(node, ""), {open + 1, piece.e - 1, false});
      return;
    }
    const std::size_t typed_length = (piece.zero ? 1 : 0) + (piece.e - piece.s + 1);
    if (cut_leaves_ != nullptr && typed_length > kMaxLeafLength) {
      cut_leaves_->push_back({node, PieceText(piece, piece.e, kMaxCutLeafTyped), typed_length});
    }
  }

  std::string_view text_;
  TreeStore& store_;
  std::vector<CutLeaf>* cut_leaves_;
  std::vector<std::uint32_t> key_;        // key_[k]: the counters after position k, as an id
  std::vector<std::uint32_t> match_;      // match_[k]: the ")" that closes the "(" at k, or 0
  std::vector<std::uint32_t> next_open_;  // next_open_[k]: the first "(" or "[" at k or later
  std::vector<Entry> groups_;
  std::vector<Job> jobs_;
};

}  // namespace

void ParseExpression(std::string_view text, TreeStore& store, TreeNode* node,
                     std::vector<CutLeaf>* cut_leaves) {
  PieceParser(text, store, cut_leaves).Run(node);
}

}  // namespace boolequ
