// Sums of products kept as a shared graph, so that a cover of 2^63 products (the parity of 64
// variables) is held in a few hundred nodes and its counts and text length are known without
// writing it. A node reads not(X) * negative + X * positive + free for its variable X; the
// three parts only test variables of later levels. The levels are in name order unless the
// graph is made with another order (that of the diagram its covers come from).
//
// The order of products, used by every writer: level by level, a product with not(X) comes
// before one with X, which comes before one without X, X the variable of the level. (So in
// name order for A, B, C the products not(A)*not(B), A*B and C stand in that order; with the
// levels C, A, B they stand as C, not(A)*not(B), A*B.) The literals of a product always stand
// in name order, whatever the levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "solve/big_count.h"

namespace boolequ {

using CoverNode = std::uint32_t;
inline constexpr CoverNode kNoProducts = 0;  // the empty sum, false
inline constexpr CoverNode kOneProduct = 1;  // the one product without literals, true

// One product over up to 64 variables: variable v is bit n - 1 - v (as in row numbers);
// `care` marks the variables that occur, `value` their required values.
struct Cube {
  std::uint64_t care = 0;
  std::uint64_t value = 0;
  friend bool operator==(const Cube&, const Cube&) = default;
};

// Whether every row of `inner` is a row of `outer`.
inline bool Inside(const Cube& inner, const Cube& outer) {
  return (outer.care & ~inner.care) == 0 && ((inner.value ^ outer.value) & outer.care) == 0;
}

class CoverGraph {
 public:
  struct Node {
    std::uint32_t variable;  // the variable count for the two constants
    CoverNode negative;
    CoverNode positive;
    CoverNode free;
  };

  // `level_variable` names the variable at each level, top first (empty: name order).
  explicit CoverGraph(std::size_t variable_count,
                      const std::vector<std::uint32_t>& level_variable = {});

  std::size_t VariableCount() const { return variable_count_; }
  // Whether variable k is at level k.
  bool InNameOrder() const { return name_order_; }
  std::size_t NodeCount() const { return nodes_.size(); }
  const Node& At(CoverNode node) const { return nodes_[node]; }

  // not(X_variable) * negative + X_variable * positive + free, shared with an equal node.
  // The parts may only test variables of levels after the level of `variable`.
  CoverNode Make(std::size_t variable, CoverNode negative, CoverNode positive, CoverNode free);
  // The sum of distinct products (their order does not matter) as a graph.
  CoverNode FromCubes(std::vector<Cube> cubes);
  // The products below `root`, in the writing order (for small covers only).
  std::vector<Cube> Cubes(CoverNode root) const;

  BigCount Products(CoverNode node) const { return products_[node]; }
  BigCount Literals(CoverNode node) const { return literals_[node]; }

 private:
  CoverNode FromCubes(std::vector<Cube>& cubes, std::size_t first, std::size_t last,
                      std::size_t level);

  struct NodeHash {
    std::size_t operator()(const Node& node) const;
  };
  struct NodeEqual {
    bool operator()(const Node& a, const Node& b) const {
      return a.variable == b.variable && a.negative == b.negative && a.positive == b.positive &&
             a.free == b.free;
    }
  };

  std::size_t variable_count_;
  std::vector<std::uint32_t> level_variable_;
  bool name_order_ = true;
  std::vector<Node> nodes_;
  std::vector<BigCount> products_;
  std::vector<BigCount> literals_;
  std::unordered_map<Node, CoverNode, NodeHash, NodeEqual> unique_;
};

// How a cover is written. A sum of products joins each product's literals with `and_text`
// and the products with `or_text`. A product of sums writes the complement of the cover:
// every product becomes a sum of its negated literals joined with `or_text`, in parentheses
// when it has two or more, and the sums are joined with `and_text`.
struct FormulaStyle {
  std::vector<std::string> positive;  // the text of X_v, by variable
  std::vector<std::string> negative;  // the text of not(X_v), by variable
  std::string and_text;
  std::string or_text;
  std::string true_text;
  std::string false_text;
  std::string open_text;
  std::string close_text;
  bool product_of_sums = false;
  // The products of a sum of products stand in parentheses too when they have two or more
  // literals (for languages in which AND and OR bind alike).
  bool group_products = false;
  // Written before and after the formula: the statement around it, and a comment.
  std::string before;
  std::string after;
};

// This program's syntax (notation/program_syntax.h): names as ProgramName writes them,
// not(NAME), "*", "+".
FormulaStyle ProgramStyle(const std::vector<std::string>& names, bool product_of_sums);
// LaTeX: \mathrm{NAME}, \overline{\mathrm{NAME}}, " \cdot ", " + "; the name's special
// characters escaped.
FormulaStyle LatexStyle(const std::vector<std::string>& names, bool product_of_sums);

// The programming languages that a formula can be written in.
enum class CodeLanguage { kVerilog, kVhdl, kC, kPython };

// The formula as one statement of the language that gives its value to `target` (a legal
// identifier of it, in lower case): Verilog "assign agree = ~A & B | C;", VHDL
// "agree <= (not A and B) or C;", C "agree = !A && B || C;", Python "agree = not A and B or C".
// Names are written as CodeNames gives them; where one had to change, a comment after the
// statement maps each changed identifier back to its name: "  // A_B: \"A.B\"".
FormulaStyle CodeStyle(CodeLanguage language, const std::vector<std::string>& names,
                       bool product_of_sums, std::string_view target);

// The identifiers of the names in the language, distinct, each the name itself where it is a
// legal identifier (letters, digits and "_", beginning with a letter; in VHDL no keyword and
// no "__" or final "_"), else the name with each other byte made "_", behind a "V" when it
// does not begin with a letter, followed by "_2", "_3", ... where it would be taken.
std::vector<std::string> CodeNames(CodeLanguage language, const std::vector<std::string>& names);

// The exact length in bytes of the formula that WriteFormula writes.
BigCount FormulaLength(const CoverGraph& graph, CoverNode root, const FormulaStyle& style);

// Writes the formula in pieces of about 64 KiB to `sink`; stops, returning false, as soon as
// the sink returns false. Memory stays bounded by the graph's depth.
bool WriteFormula(const CoverGraph& graph, CoverNode root, const FormulaStyle& style,
                  const std::function<bool(std::string_view)>& sink);

// At most `limit` bytes of the formula; `complete` tells whether that is the whole.
std::string FormulaPrefix(const CoverGraph& graph, CoverNode root, const FormulaStyle& style,
                          std::size_t limit, bool* complete = nullptr);

}  // namespace boolequ
