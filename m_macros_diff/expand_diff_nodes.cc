#include "m_macros_diff/expand_diff_nodes.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <unordered_map>

#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"

namespace boolequ {

namespace {

// Which operands a rule reads, in the order it reads them; an operand is the child as it is
// when the rule starts.
enum class Reads {
  kChild0,         // A
  kChildren01,     // A, then B
  kExponentFirst,  // G (child 1) for the number test, then F (child 0)
};

// Which exponents a power row takes.
enum class Exponent { kAny, kNumber, kOther };

// One row of the table. The shape is the node's result in our tree notation: "text"(children),
// with A and B (F and G in the power rows: base and exponent) for copies of the operands, A'
// and B' (F', G') for copies that are then differentiated, T for the node's own text and E for
// the number text of the exponent minus one. An empty shape marks a rule that builds nothing
// and differentiates the listed children in place. `order` lists what is differentiated, in
// order: primed copies, or child indices for the in-place rules.
struct DiffRow {
  std::vector<std::string_view> names;
  Reads reads;
  Exponent exponent;
  std::string_view shape;
  std::string_view order;
};

const std::vector<DiffRow>& Table() {
  using enum Reads;
  using enum Exponent;
  static const std::vector<DiffRow> table = {
      {{"neg @F"}, kChild0, kAny, "", "0"},
      {{"rad @F"}, kChild0, kAny, "", "0"},
      {{"+", "-"}, kChildren01, kAny, "", "0, 1"},
      {{"*"}, kChildren01, kAny, R"("+"("*"(A', B), "*"(A, B')))", "A', B'"},
      {{"/", "\\"}, kChildren01, kAny, R"(T("-"("*"(A', B), "*"(A, B')), "sqr @F"(B)))", "A', B'"},
      {{"sin @F"}, kChild0, kAny, R"("*"("cos @F"(A), A'))", "A'"},
      {{"cos @F"}, kChild0, kAny, R"("*"("neg @F"("sin @F"(A)), A'))", "A'"},
      {{"tan @F", "tg @F"}, kChild0, kAny, R"("/"(A', "sqr @F"("cos @F"(A))))", "A'"},
      {{"ctan @F", "ctg @F"}, kChild0, kAny, R"("neg @F"("/"(A', "sqr @F"("sin @F"(A)))))", "A'"},
      {{"asin @F", "arcsin @F"},
       kChild0,
       kAny,
       R"("/"(A', "sqrt @F"("-"("1", "sqr @F"(A)))))",
       "A'"},
      {{"acos @F", "arccos @F"},
       kChild0,
       kAny,
       R"("neg @F"("/"(A', "sqrt @F"("-"("1", "sqr @F"(A))))))",
       "A'"},
      {{"atan @F", "atg @F"}, kChild0, kAny, R"("/"(A', "+"("1", "sqr @F"(A))))", "A'"},
      {{"actan @F", "actg @F"}, kChild0, kAny, R"("neg @F"("/"(A', "+"("1", "sqr @F"(A)))))", "A'"},
      {{"power @F", "pow @F"}, kExponentFirst, kNumber, R"("*"(G, "*"("pow @F"(F, E), F')))", "F'"},
      {{"power @F", "pow @F"},
       kExponentFirst,
       kOther,
       R"("*"("pow @F"(F, G), "+"("*"(G', "ln @F"(F)), "/"("*"(G, F'), F))))",
       "G', F'"},
      {{"abs @F"}, kChild0, kAny, R"("*"(A', "sgn @F"(A)))", "A'"},
      {{"sqr @F"}, kChild0, kAny, R"("*"(A', "*"("2", A)))", "A'"},
      {{"sqr2 @F"}, kChild0, kAny, R"("*"(A', "*"("4", "*"(A, "sqr @F"(A)))))", "A'"},
      {{"sqrt @F"}, kChild0, kAny, R"("/"(A', "*"("2", "sqrt @F"(A))))", "A'"},
      {{"sqrt3 @F"}, kChild0, kAny, R"("/"(A', "*"("3", "sqrt3 @F"("sqr @F"(A)))))", "A'"},
      {{"sh @F"}, kChild0, kAny, R"("*"("ch @F"(A), A'))", "A'"},
      {{"ch @F"}, kChild0, kAny, R"("*"("sh @F"(A), A'))", "A'"},
      {{"th @F"}, kChild0, kAny, R"("/"(A', "sqr @F"("ch @F"(A))))", "A'"},
      {{"exp @F"}, kChild0, kAny, R"("*"(A', "exp @F"(A)))", "A'"},
      {{"ln @F"}, kChild0, kAny, R"("/"(A', A))", "A'"},
      {{"lg @F"}, kChild0, kAny, R"("/"(A', "*"(A, "ln @F"("10"))))", "A'"},
      {{"log2 @F", "lg2 @F"}, kChild0, kAny, R"("/"(A', "*"(A, "ln @F"("2"))))", "A'"},
  };
  return table;
}

// A parsed shape node.
struct Shape {
  enum class Kind { kText, kOwnText, kCopy, kPrimed, kExponentMinusOne };
  Kind kind = Kind::kText;
  std::string text;  // kText
  int operand = 0;   // kCopy, kPrimed: 0 for A or F, 1 for B or G
  std::vector<Shape> children;
};

// A row ready for the builder.
struct Rule {
  const DiffRow* row;
  Shape shape;             // unused for the in-place rules
  std::vector<int> order;  // operands of primed copies, or child indices
};

int OperandOf(char letter) {
  return (letter == 'A' || letter == 'F') ? 0 : 1;
}

// Parses the shape notation of the table; the table is fixed, so a malformed entry is a
// programming error.
class ShapeParser {
 public:
  explicit ShapeParser(std::string_view text) : text_(text) {}

  Shape Parse() {
    Shape shape = Node();
    Skip();
    assert(pos_ == text_.size() && "a shape of the table is one node with its children");
    return shape;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  Shape Node() {
    Skip();
    Shape shape;
    const char c = text_[pos_++];
    if (c == '"') {
      const std::size_t end = text_.find('"', pos_);
      shape.text = std::string(text_.substr(pos_, end - pos_));
      pos_ = end + 1;
    } else if (c == 'T') {
      shape.kind = Shape::Kind::kOwnText;
    } else if (c == 'E') {
      shape.kind = Shape::Kind::kExponentMinusOne;
    } else {
      assert((c == 'A' || c == 'B' || c == 'F' || c == 'G') &&
             "a shape names only texts, T, E and the operands A, B, F, G");
      shape.operand = OperandOf(c);
      shape.kind = Shape::Kind::kCopy;
      if (pos_ < text_.size() && text_[pos_] == '\'') {
        shape.kind = Shape::Kind::kPrimed;
        ++pos_;
      }
    }
    Skip();
    if (pos_ < text_.size() && text_[pos_] == '(') {
      ++pos_;
      do {
        shape.children.push_back(Node());
        Skip();
      } while (text_[pos_++] == ',');
    }
    return shape;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::vector<int> ParseOrder(std::string_view order) {
  std::vector<int> result;
  for (char c : order) {
    if (c >= '0' && c <= '9') result.push_back(c - '0');
    if (c == 'A' || c == 'B' || c == 'F' || c == 'G') result.push_back(OperandOf(c));
  }
  return result;
}

// The parsed rules by node text; the power texts have two, number exponent first.
const std::unordered_map<std::string_view, std::vector<Rule>>& Rules() {
  static const auto rules = [] {
    std::unordered_map<std::string_view, std::vector<Rule>> map;
    for (const DiffRow& row : Table()) {
      Rule rule{&row, row.shape.empty() ? Shape{} : ShapeParser(row.shape).Parse(),
                ParseOrder(row.order)};
      for (std::string_view name : row.names) map[name].push_back(rule);
    }
    return map;
  }();
  return rules;
}

// A pending call of Differentiate: on `node`, or on the child `index` of `parent`, fetched
// when the call's turn comes (as a recursive walk would fetch it).
struct Job {
  TreeNode* node;
  TreeNode* parent;
  int index;
};

// The nodes that the builder made and that play a part after building.
struct Built {
  TreeNode* primed[2] = {nullptr, nullptr};
  TreeNode* exponent_minus_one = nullptr;
};

// Appends the children of `shape` under `under`, in order, each with its own subtree.
void BuildChildren(TreeStore& store, const Shape& shape, TreeNode* under,
                   TreeNode* const operands[2], const std::string& own_text, Built& built) {
  for (const Shape& child : shape.children) {
    TreeNode* made = store.AddChild(under, child.text);
    switch (child.kind) {
      case Shape::Kind::kText:
        break;
      case Shape::Kind::kOwnText:
        made->SetText(own_text);
        break;
      case Shape::Kind::kCopy:
        CopySubtree(store, operands[child.operand], made);
        break;
      case Shape::Kind::kPrimed:
        CopySubtree(store, operands[child.operand], made);
        built.primed[child.operand] = made;
        break;
      case Shape::Kind::kExponentMinusOne:
        built.exponent_minus_one = made;
        break;
    }
    BuildChildren(store, child, made, operands, own_text, built);
  }
}

// "f_" followed by an integer: the integer, or "'%s' is not a valid integer value".
std::int64_t ReadIndex(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  if (i == text.size()) throw InvalidIntegerError(text);
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') throw InvalidIntegerError(text);
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > std::int64_t{2147483648}) throw InvalidIntegerError(text);
  }
  const std::int64_t value = text.starts_with('-') ? -magnitude : magnitude;
  if (value > std::int64_t{2147483647}) throw InvalidIntegerError(text);
  return value;
}

// The four leading tests of a step: an "f_" index is counted up, the variable becomes "1", a
// plain name or a number "0". Returns whether one of them applied.
bool DifferentiateAtom(TreeNode* node, const std::string& name) {
  const std::string& text = node->Text();
  if (text.starts_with("f_")) {
    const std::string_view rest = std::string_view(text).substr(2);
    if (IsNumberText(rest)) node->SetText("f_" + std::to_string(ReadIndex(rest) + 1));
    return true;
  }
  if (text == name) {
    node->SetText("1");
    return true;
  }
  if (IsPlainName(text) || IsNumberText(text)) {
    node->SetText("0");
    return true;
  }
  return false;
}

// Reads the operands into `operands` in the order that the node's rules read them and returns
// the rule that applies: the first, or for the power texts the second when the exponent is no
// number. The in-place rules read nothing.
const Rule& ReadOperands(TreeNode* node, const std::vector<Rule>& rules, TreeNode* operands[2]) {
  const Rule& first = rules.front();
  switch (first.row->reads) {
    case Reads::kChild0:
      if (!first.row->shape.empty()) operands[0] = node->Item(0);
      return first;
    case Reads::kChildren01:
      if (!first.row->shape.empty()) {
        operands[0] = node->Item(0);
        operands[1] = node->Item(1);
      }
      return first;
    case Reads::kExponentFirst: {
      operands[1] = node->Item(1);
      const Rule& rule = IsNumberText(operands[1]->Text()) ? first : rules.back();
      operands[0] = node->Item(0);
      return rule;
    }
  }
  return first;
}

// Replaces the node's operands by the rule's shape and pushes the differentiation of the
// primed copies onto `jobs`, the first on top.
void BuildDerivative(TreeStore& store, TreeNode* node, const Rule& rule,
                     TreeNode* const operands[2], char decimal_separator, std::vector<Job>& jobs) {
  const std::string own_text = node->Text();
  Built built;
  BuildChildren(store, rule.shape, node, operands, own_text, built);
  if (built.exponent_minus_one != nullptr) {
    built.exponent_minus_one->SetText(
        FloatToText(TextToFloat(operands[1]->Text(), decimal_separator) - 1, decimal_separator));
  }
  store.Delete(operands[0]);
  if (operands[1] != nullptr) store.Delete(operands[1]);
  if (rule.shape.kind == Shape::Kind::kText) node->SetText(rule.shape.text);
  for (auto it = rule.order.rbegin(); it != rule.order.rend(); ++it) {
    jobs.push_back({built.primed[*it], nullptr, 0});
  }
}

// One step of Differentiate at the node: the four leading tests, or the node's rule. The calls
// that the rule makes on children and primed copies are pushed onto `jobs`, the first on top.
void DifferentiateNode(TreeStore& store, TreeNode* node, const std::string& name,
                       char decimal_separator, std::vector<Job>& jobs) {
  if (DifferentiateAtom(node, name)) return;
  const auto found = Rules().find(node->Text());
  if (found == Rules().end()) return;
  TreeNode* operands[2] = {nullptr, nullptr};
  const Rule& rule = ReadOperands(node, found->second, operands);
  if (!rule.row->shape.empty()) {
    BuildDerivative(store, node, rule, operands, decimal_separator, jobs);
    return;
  }
  // An in-place rule differentiates the listed children where they stand.
  for (auto it = rule.order.rbegin(); it != rule.order.rend(); ++it) {
    jobs.push_back({nullptr, node, *it});
  }
}

}  // namespace

bool IsPlainName(std::string_view text) {
  return text.find_first_of("@+-*/\\><=") == std::string_view::npos && !IsNumberText(text);
}

void Differentiate(TreeStore& store, TreeNode* node, const std::string& name,
                   char decimal_separator) {
  std::vector<Job> jobs{{node, nullptr, 0}};
  while (!jobs.empty()) {
    const Job job = jobs.back();
    jobs.pop_back();
    TreeNode* target = job.node != nullptr ? job.node : job.parent->Item(job.index);
    DifferentiateNode(store, target, name, decimal_separator, jobs);
  }
}

void ExpandDiffNodes(TreeStore& store, TreeNode* node, char decimal_separator) {
  WalkPostOrder(node, [&store, decimal_separator](TreeNode* diff) {
    if (diff->Text() != "diff @F") return;
    const std::string name = diff->Item(1)->Text();
    Differentiate(store, diff->Item(0), name, decimal_separator);
    // The variable goes; then the diff node takes the derivative's text, and its children
    // after the diff node's extra arguments.
    store.Delete(diff->Item(1));
    store.MergeInto(diff->Item(0), diff);
  });
}

std::vector<std::string_view> DiffRuleNames() {
  std::vector<std::string_view> names;
  for (const DiffRow& row : Table()) {
    for (std::string_view name : row.names) {
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  return names;
}

}  // namespace boolequ
