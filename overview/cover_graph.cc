/*
 * Holds a sum of products as a graph in which equal parts are stored once, and turns that graph
 * into text. Make is where nodes are added after the two terminals, and it records the product and
 * literal counts beside each node, so totals are known without visiting products. FromCubes builds
 * a graph from a list of cubes; Cubes walks it back into one. The style functions gather the words
 * of a syntax into a FormulaStyle, which WriteFormula applies during a walk of the products and
 * FormulaLength applies to the stored counts. Those two must follow the same rules for separators
 * and parentheses, or the length no longer matches the text.
 */
#include "overview/cover_graph.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "notation/program_syntax.h"
#include "notation/quote_bytes.h"

namespace boolequ {

CoverGraph::CoverGraph(std::size_t variable_count, const std::vector<std::uint32_t>& level_variable)
    : variable_count_(variable_count), level_variable_(level_variable) {
  const auto n = static_cast<std::uint32_t>(variable_count);
  // A list of any other length than the variable count, such as the empty one, stands for name
  // order: level v decides variable v.
  if (level_variable_.size() != variable_count) {
    level_variable_.resize(variable_count);
    for (std::uint32_t v = 0; v < n; ++v) level_variable_[v] = v;
  }
  for (std::uint32_t level = 0; level < n; ++level) {
    // One level out of place makes the flag false, and the later levels cannot set it again.
    name_order_ = name_order_ && level_variable_[level] == level;
  }
  // The two terminals take ids 0 (no products) and 1 (the one product without literals). The three
  // vectors are indexed by node id and so must always grow together. The terminals carry n as
  // their variable, one past the last real one.
  nodes_ = {{n, kNoProducts, kNoProducts, kNoProducts}, {n, kNoProducts, kNoProducts, kNoProducts}};
  products_ = {0, 1};
  literals_ = {0, 0};
}

// The hash takes in the same four fields that make up a node's identity. The final shift folds
// high bits into the low ones, which the multiplications alone leave poorly mixed.
std::size_t CoverGraph::NodeHash::operator()(const Node& node) const {
  std::uint64_t h = node.variable;
  h = h * 0x9E3779B97F4A7C15ull + node.negative;
  h = h * 0x9E3779B97F4A7C15ull + node.positive;
  h = h * 0x9E3779B97F4A7C15ull + node.free;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// Equal arguments give the same id, so equal subgraphs are shared and can be compared by id. With
// no product under either literal the node would say nothing about its variable, and the free part
// stands for itself. The children must exist already, which gives every node a higher id than its
// children; BodyLength relies on that order.
CoverNode CoverGraph::Make(std::size_t variable, CoverNode negative, CoverNode positive,
                           CoverNode free) {
  if (negative == kNoProducts && positive == kNoProducts) return free;
  const Node node{static_cast<std::uint32_t>(variable), negative, positive, free};
  // The id offered here is the index that the push_back below fills; when the node is already
  // known, the table keeps the old id and nothing is appended.
  const auto [it, inserted] = unique_.try_emplace(node, static_cast<CoverNode>(nodes_.size()));
  if (!inserted) return it->second;
  nodes_.push_back(node);
  products_.push_back(products_[negative] + products_[positive] + products_[free]);
  // Each product below a literal branch gains one literal here, hence the added product counts.
  // With one literal-free product under negative, two products of three literals in all under
  // positive and nothing free, the node has 1 + 2 = 3 products and (0 + 1) + (3 + 2) = 6 literals.
  literals_.push_back(literals_[negative] + products_[negative] + literals_[positive] +
                      products_[positive] + literals_[free]);
  return it->second;
}

// The list is taken by value because the recursion reorders it in place.
CoverNode CoverGraph::FromCubes(std::vector<Cube> cubes) {
  return FromCubes(cubes, 0, cubes.size(), 0);
}

// Builds the graph of the cubes in [first, last), which agree on all levels above this one. Equal
// cubes stay together down to the last level and become a single product there, so duplicates
// vanish.
CoverNode CoverGraph::FromCubes(std::vector<Cube>& cubes, std::size_t first, std::size_t last,
                                std::size_t level) {
  if (first == last) return kNoProducts;
  if (level == variable_count_) return kOneProduct;
  const std::size_t variable = level_variable_[level];
  // Variable 0 has the highest of the n bits: with n = 4, variable 1 has the mask 1 << 2 = 4. The
  // shift limits cubes to 64 variables.
  const std::uint64_t bit = std::uint64_t{1} << (variable_count_ - 1 - variable);
  const auto begin = cubes.begin();
  // Two partitions leave the range as negated, positive, then free of this variable. The order
  // within a part may change, which is harmless because the graph depends only on which cubes are
  // in it.
  const auto positive_at =
      std::partition(begin + first, begin + last,
                     [bit](const Cube& c) { return (c.care & bit) && !(c.value & bit); }) -
      begin;
  const auto free_at = std::partition(begin + positive_at, begin + last,
                                      [bit](const Cube& c) { return (c.care & bit) != 0; }) -
                       begin;
  const std::size_t p = static_cast<std::size_t>(positive_at);
  const std::size_t f = static_cast<std::size_t>(free_at);
  const CoverNode negative = FromCubes(cubes, first, p, level + 1);
  const CoverNode positive = FromCubes(cubes, p, f, level + 1);
  const CoverNode free = FromCubes(cubes, f, last, level + 1);
  return Make(variable, negative, positive, free);
}

namespace {

// A literal of a product that a walk visits.
struct Literal {
  // The index into the names, not the level at which the walk met it.
  std::uint32_t variable;
  bool negated;
};

// Walks the products of a cover in the writing order, the literals of the current product
// on a stack (in level order); `visit` returns false to stop the walk.
template <typename Visit>
bool WalkLevelProducts(const CoverGraph& graph, CoverNode root, Visit&& visit) {
  // The stack is explicit, with one frame for each node whose literal branches are still being
  // walked.
  struct Frame {
    CoverNode node;
    int stage;  // 0: negative next, 1: positive next, 2: free next, 3: done
  };
  std::vector<Frame> frames;
  std::vector<Literal> literals;
  // An empty branch adds nothing, while the one-product terminal ends a path: the literals on the
  // stack are then a complete product.
  auto enter = [&](CoverNode node) -> bool {
    if (node == kNoProducts) return true;
    if (node == kOneProduct) return visit(literals);
    frames.push_back({node, 0});
    return true;
  };
  if (!enter(root)) return false;
  while (!frames.empty()) {
    // This reference must not be used after enter, whose push_back may move the frames; the stage
    // is therefore copied and advanced beforehand.
    Frame& frame = frames.back();
    const CoverGraph::Node& at = graph.At(frame.node);
    // Takes back the literal that the previous stage pushed, the negated one before stage 1 and
    // the positive one before stage 2, once the walk of that branch has returned here.
    if (frame.stage > 0 && frame.stage < 3) literals.pop_back();
    const int stage = frame.stage++;
    if (stage == 0) {
      literals.push_back({at.variable, true});
      if (!enter(at.negative)) return false;
    } else if (stage == 1) {
      literals.push_back({at.variable, false});
      if (!enter(at.positive)) return false;
    } else if (stage == 2) {
      // The free part replaces this frame: its products carry none of this node's literals.
      frames.pop_back();
      // The node is still readable after its frame is gone, since it lives in the graph and not on
      // the stack.
      if (!enter(at.free)) return false;
    }
  }
  return true;
}

// The same with each product's literals in name order.
template <typename Visit>
bool WalkProducts(const CoverGraph& graph, CoverNode root, Visit&& visit) {
  if (graph.InNameOrder()) return WalkLevelProducts(graph, root, visit);
  std::vector<Literal> sorted;
  return WalkLevelProducts(graph, root, [&](const std::vector<Literal>& literals) {
    // The sort works on a copy: the walk goes on popping its own stack in level order. The copy is
    // declared outside the visitor so that its storage is reused from product to product.
    sorted.assign(literals.begin(), literals.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const Literal& a, const Literal& b) { return a.variable < b.variable; });
    return visit(sorted);
  });
}

// The result is for math mode, inside \mathrm, where commands such as \backslash and \sim are
// allowed. Bytes not listed pass through unchanged.
std::string EscapeLatexName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    switch (c) {
      case '_':
      case '#':
      case '%':
      case '&':
      case '$':
      case '{':
      case '}':
        out += '\\';
        out += c;
        break;
      case '\\':
        out += "\\backslash{}";
        break;
      case '^':
        out += "\\hat{}";
        break;
      case '~':
        out += "\\sim{}";
        break;
      // Math mode drops plain blanks, so a blank in a name needs the escaped form to show.
      case ' ':
        out += "\\ ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// The inverse of FromCubes, with the same bit order. For n = 3, variable 0 positive and variable 2
// negated give care 101 and value 100 in binary. A cover without products gives an empty list, the
// literal-free product one cube with no care bits.
std::vector<Cube> CoverGraph::Cubes(CoverNode root) const {
  std::vector<Cube> cubes;
  const std::size_t n = variable_count_;
  WalkProducts(*this, root, [&](const auto& literals) {
    Cube cube;
    for (const auto& literal : literals) {
      const std::uint64_t bit = std::uint64_t{1} << (n - 1 - literal.variable);
      cube.care |= bit;
      if (!literal.negated) cube.value |= bit;
    }
    cubes.push_back(cube);
    return true;
  });
  return cubes;
}

FormulaStyle ProgramStyle(const std::vector<std::string>& names, bool product_of_sums) {
  FormulaStyle style;
  for (const std::string& name : names) {
    style.positive.push_back(ProgramName(name));
    // Negation is written as a call around the name, so the negative text needs no parentheses of
    // its own.
    std::string& negative = style.negative.emplace_back(CallOpening(BoolOperator::kNot));
    negative += style.positive.back();
    negative += kCallClosing;
  }
  style.and_text = std::string(RowOf(BoolOperator::kAnd).syntax);
  style.or_text = std::string(RowOf(BoolOperator::kOr).syntax);
  style.true_text = std::string(kTrueText);
  style.false_text = std::string(kFalseText);
  style.open_text = std::string(kGroupOpening);
  style.close_text = std::string(kGroupClosing);
  style.product_of_sums = product_of_sums;
  return style;
}

FormulaStyle LatexStyle(const std::vector<std::string>& names, bool product_of_sums) {
  FormulaStyle style;
  for (const std::string& name : names) {
    std::string text = "\\mathrm{";
    text.append(EscapeLatexName(name)).append("}");
    // The bar spans the whole name, so a negated literal needs no further grouping.
    std::string negative = "\\overline{";
    negative.append(text).append("}");
    style.positive.push_back(std::move(text));
    style.negative.push_back(std::move(negative));
  }
  style.and_text = " \\cdot ";
  style.or_text = " + ";
  style.true_text = std::string("1");
  style.false_text = std::string("0");
  style.open_text = "\\left(";
  style.close_text = "\\right)";
  style.product_of_sums = product_of_sums;
  return style;
}

namespace {

// What a language writes around and inside a formula.
struct CodeLanguageRow {
  CodeLanguage language;
  std::string_view not_text;
  std::string_view and_text;
  std::string_view or_text;
  std::string_view true_text;
  std::string_view false_text;
  std::string_view assign;  // between the target and the formula
  std::string_view end;     // after the formula
  std::string_view comment;
  // VHDL gives "and" and "or" the same precedence and does not accept them mixed without
  // parentheses; in the other three languages "and" binds tighter than "or".
  bool group_products;
};
// The rows must stand in the order of the CodeLanguage enumerators, because RowOf uses the
// enumerator as the index.
constexpr CodeLanguageRow kCodeLanguages[] = {
    {CodeLanguage::kVerilog, "~", " & ", " | ", "1'b1", "1'b0", " = ", ";", "  // ", false},
    {CodeLanguage::kVhdl, "not ", " and ", " or ", "'1'", "'0'", " <= ", ";", "  -- ", true},
    {CodeLanguage::kC, "!", " && ", " || ", "1", "0", " = ", ";", "  // ", false},
    {CodeLanguage::kPython, "not ", " and ", " or ", "True", "False", " = ", "", "  # ", false},
};

const CodeLanguageRow& RowOf(CodeLanguage language) {
  return kCodeLanguages[static_cast<std::size_t>(language)];
}

// VHDL's reserved words, and the statement's targets, which VHDL would not tell apart from
// a variable of the same letters (it ignores letter case; names are upper case); each
// between blanks.
constexpr std::string_view kVhdlReserved =
    " "
    "ABS ACCESS AFTER ALIAS ALL AND ARCHITECTURE ARRAY ASSERT ASSUME ATTRIBUTE BEGIN BLOCK "
    "BODY BUFFER BUS CASE COMPONENT CONFIGURATION CONSTANT CONTEXT COVER DEFAULT DISCONNECT "
    "DOWNTO ELSE ELSIF END ENTITY EXIT FAIRNESS FILE FOR FORCE FUNCTION GENERATE GENERIC "
    "GROUP GUARDED IF IMPURE IN INERTIAL INOUT IS LABEL LIBRARY LINKAGE LITERAL LOOP MAP MOD "
    "NAND NEW NEXT NOR NOT NULL OF ON OPEN OR OTHERS OUT PACKAGE PARAMETER PORT POSTPONED "
    "PROCEDURE PROCESS PROPERTY PROTECTED PURE RANGE RECORD REGISTER REJECT RELEASE REM "
    "REPORT RESTRICT RETURN ROL ROR SELECT SEQUENCE SEVERITY SHARED SIGNAL SLA SLL SRA SRL "
    "STRONG SUBTYPE THEN TO TRANSPORT TYPE UNAFFECTED UNITS UNTIL USE VARIABLE VMODE VPROP "
    "VUNIT WAIT WHEN WHILE WITH XNOR XOR AGREE DIFFER ";

// Plain ASCII ranges, independent of the locale; a byte of a multi-byte character is neither
// letter nor digit.
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether the name is a legal identifier of the language as it is.
bool IsLegalIdentifier(CodeLanguage language, std::string_view name) {
  if (name.empty() || !IsLetter(name.front())) return false;
  for (const char c : name) {
    if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
  }
  if (language == CodeLanguage::kVhdl) {
    std::string upper(name);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (name.find("__") != std::string_view::npos || name.back() == '_') return false;
    // The blanks on both sides make this a whole-word search: " OR " is not found inside " XOR ".
    // The name holds only letters, digits and underscores by now, so it cannot match across two
    // words.
    if (kVhdlReserved.find(" " + upper + " ") != std::string_view::npos) return false;
  }
  return true;
}

// The name with every byte that an identifier cannot hold made "_", behind a "V" when it
// does not begin with a letter; in VHDL without "__", a final "_" or a keyword's spelling.
std::string LegalIdentifier(CodeLanguage language, std::string_view name) {
  std::string out;
  // An empty name becomes "V", "1x" becomes "V1x" and "_x" becomes "V_x".
  if (name.empty() || !IsLetter(name.front())) out += 'V';
  for (const char c : name) {
    const char kept = IsLetter(c) || IsDigit(c) ? c : '_';
    if (language == CodeLanguage::kVhdl && kept == '_' && !out.empty() && out.back() == '_') {
      continue;
    }
    out += kept;
  }
  if (language == CodeLanguage::kVhdl) {
    while (out.size() > 1 && out.back() == '_') out.pop_back();
    // The steps above have settled the first letter and the underscores, so only a reserved word
    // can still fail here: "OR" becomes "OR_V".
    if (!IsLegalIdentifier(language, out)) out += "_V";
  }
  return out;
}

// The name in double quotes for a comment: printable ASCII as it is, every other byte as
// \xNN, so the comment stays on one line in every language's encoding.
std::string CommentQuote(std::string_view name) {
  return QuoteBytes(name, {.ascii_only = true});
}

}  // namespace

// Legal names are settled in a first pass so that a rewritten name never takes the spelling of a
// legal one, wherever it stands in the list. In C, "a-b" and "a_b" become "a_b_2" and "a_b".
std::vector<std::string> CodeNames(CodeLanguage language, const std::vector<std::string>& names) {
  std::vector<std::string> out(names.size());
  std::unordered_set<std::string> taken;
  // Names that are legal keep their spelling; the others take what is left.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (IsLegalIdentifier(language, names[i])) {
      out[i] = names[i];
      taken.insert(out[i]);
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    // An empty entry marks a name that the first pass left open; a legal identifier is never
    // empty.
    if (!out[i].empty()) continue;
    const std::string base = LegalIdentifier(language, names[i]);
    std::string candidate = base;
    for (std::size_t k = 2; taken.contains(candidate); ++k) {
      candidate = base + "_" + std::to_string(k);
    }
    out[i] = candidate;
    taken.insert(candidate);
  }
  return out;
}

FormulaStyle CodeStyle(CodeLanguage language, const std::vector<std::string>& names,
                       bool product_of_sums, std::string_view target) {
  const CodeLanguageRow& row = RowOf(language);
  const std::vector<std::string> identifiers = CodeNames(language, names);
  FormulaStyle style;
  std::string comment;
  for (std::size_t i = 0; i < names.size(); ++i) {
    style.positive.push_back(identifiers[i]);
    style.negative.push_back(std::string(row.not_text) + identifiers[i]);
    // Only renamed variables are listed in the trailing comment, so a reader can trace an
    // identifier back to its name; without renamed ones there is no comment.
    if (identifiers[i] == names[i]) continue;
    comment += comment.empty() ? row.comment : std::string_view(", ");
    comment += identifiers[i] + ": " + CommentQuote(names[i]);
  }
  style.and_text = std::string(row.and_text);
  style.or_text = std::string(row.or_text);
  style.true_text = std::string(row.true_text);
  style.false_text = std::string(row.false_text);
  style.open_text = "(";
  style.close_text = ")";
  style.product_of_sums = product_of_sums;
  style.group_products = row.group_products;
  style.before = std::string(target) + std::string(row.assign);
  if (language == CodeLanguage::kVerilog) style.before.insert(0, "assign ");
  // The end of the statement comes before the comment, which would swallow it otherwise.
  style.after = std::string(row.end) + comment;
  return style;
}

namespace {

// The length of the formula without the texts before and after it.
BigCount BodyLength(const CoverGraph& graph, CoverNode root, const FormulaStyle& style) {
  // For a product of sums the cover is that of the complement. Negating every literal and swapping
  // "and" with "or" gives the formula itself: a and not b, or c, turns into (not a or b) and not
  // c. The constants swap likewise, so an empty cover reads as true.
  const bool pos = style.product_of_sums;
  if (root == kNoProducts) return (pos ? style.true_text : style.false_text).size();
  if (root == kOneProduct) return (pos ? style.false_text : style.true_text).size();
  // The bytes of all literal texts of all products below each node, and the number of its
  // products without literals (the free part's) and with one literal.
  std::vector<BigCount> chars(root + 1, 0);
  std::vector<BigCount> empty(root + 1, 0);
  std::vector<BigCount> single(root + 1, 0);
  empty[kOneProduct] = 1;
  for (CoverNode id = 2; id <= root; ++id) {
    const CoverGraph::Node& at = graph.At(id);
    empty[id] = empty[at.free];
    // A literal-free product below a literal branch gets its only literal from this node; one in
    // the free part keeps the count it had.
    single[id] = empty[at.negative] + empty[at.positive] + single[at.free];
    const std::size_t negative = (pos ? style.positive : style.negative)[at.variable].size();
    const std::size_t positive = (pos ? style.negative : style.positive)[at.variable].size();
    chars[id] = chars[at.negative] + graph.Products(at.negative) * negative + chars[at.positive] +
                graph.Products(at.positive) * positive + chars[at.free];
  }
  const BigCount products = graph.Products(root);
  const BigCount literals = graph.Literals(root);
  const std::size_t inner = (pos ? style.or_text : style.and_text).size();
  const std::size_t outer = (pos ? style.and_text : style.or_text).size();
  // A product of k literals has k - 1 inner separators, which add up to literals - products. In C,
  // "a && b || !c" has 4 bytes of literals, (3 - 2) * 4 for " && " and (2 - 1) * 4 for " || ", 12
  // in all.
  BigCount length = chars[root] + (literals - products) * inner + (products - 1) * outer;
  if (pos || style.group_products) {
    // Single literals stand without parentheses, the same rule as in WriteFormula.
    length += (products - single[root]) * (style.open_text.size() + style.close_text.size());
  }
  return length;
}

}  // namespace

BigCount FormulaLength(const CoverGraph& graph, CoverNode root, const FormulaStyle& style) {
  return style.before.size() + BodyLength(graph, root, style) + style.after.size();
}

bool WriteFormula(const CoverGraph& graph, CoverNode root, const FormulaStyle& style,
                  const std::function<bool(std::string_view)>& sink) {
  // The size at which the buffer is handed on. It is checked only after a whole product, so a
  // piece may be longer.
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  const bool pos = style.product_of_sums;
  // Empty texts are skipped rather than sent, because FormulaPrefix counts on pieces that are
  // never empty.
  if (!style.before.empty() && !sink(style.before)) return false;
  if (root == kNoProducts) {
    return sink(pos ? style.true_text : style.false_text) &&
           (style.after.empty() || sink(style.after));
  }
  std::string buffer;
  buffer.reserve(kPiece + 256);
  bool first_product = true;
  const bool done = WalkProducts(graph, root, [&](const auto& literals) {
    if (!first_product) buffer += pos ? style.and_text : style.or_text;
    first_product = false;
    // The literal-free product is the constant true, or false once it is read as a sum.
    if (literals.empty()) {
      buffer += pos ? style.false_text : style.true_text;
    } else {
      const bool parenthesised = (pos || style.group_products) && literals.size() > 1;
      if (parenthesised) buffer += style.open_text;
      bool first_literal = true;
      for (const auto& literal : literals) {
        if (!first_literal) buffer += pos ? style.or_text : style.and_text;
        first_literal = false;
        // A product of sums writes each literal negated.
        buffer += literal.negated != pos ? style.negative[literal.variable]
                                         : style.positive[literal.variable];
      }
      if (parenthesised) buffer += style.close_text;
    }
    if (buffer.size() < kPiece) return true;
    const bool go_on = sink(buffer);
    // The sink must be done with its piece when it returns, since the view points into this
    // buffer.
    buffer.clear();
    return go_on;
  });
  if (!done) return false;
  // The closing text travels with the last products, so it is written only when the walk was not
  // stopped.
  buffer += style.after;
  return buffer.empty() || sink(buffer);
}

// The cut is made by bytes and can fall inside a name or a literal.
std::string FormulaPrefix(const CoverGraph& graph, CoverNode root, const FormulaStyle& style,
                          std::size_t limit, bool* complete) {
  std::string text;
  // Pieces are never empty: the writing stops at the first byte past the limit, so a formula
  // of exactly `limit` bytes is whole.
  const bool whole = WriteFormula(graph, root, style, [&](std::string_view piece) {
    // Cannot wrap below zero, since no call appends more than the room left. With a limit of 10, a
    // first piece of 10 bytes fits and the writing goes on; a further piece finds room 0 and stops
    // it, so the text is reported as incomplete.
    const std::size_t room = limit - text.size();
    text.append(piece.substr(0, room));
    return piece.size() <= room;
  });
  if (complete != nullptr) *complete = whole;
  return text;
}

}  // namespace boolequ
