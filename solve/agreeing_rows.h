// The agreeing rows of an equation over any number of variables, in row order, as far as they
// are read: from the agreement's decision diagram, copied out of the library into node arrays
// of our own. The diagram may test the variables in another order than the names'; the next
// row is found by fixing the variables in row order and asking whether the rest can still be
// satisfied, so each row costs at most about (variables x nodes) and the first comes at once
// however many there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace boolequ {

// A reduced ordered decision diagram of one function over `variable_count` variables,
// variable 0 being the most significant in row order (the first name).
class AgreementDiagram {
 public:
  // Node ids: 0 is the constant false, 1 the constant true.
  static constexpr std::uint32_t kFalse = 0;
  static constexpr std::uint32_t kTrue = 1;
  struct Node {
    std::uint32_t low;       // the variable false
    std::uint32_t high;      // the variable true
    std::uint32_t variable;  // of the two constants: none
  };

  // `nodes` begins with the two constants; `root` is one of them or a node.
  AgreementDiagram(std::size_t variable_count, std::vector<Node> nodes, std::uint32_t root);

  std::size_t VariableCount() const { return variable_count_; }
  std::size_t NodeCount() const { return nodes_.size(); }

  // What a search keeps between calls, one for each thread that searches.
  struct Search {
    std::vector<std::uint32_t> seen;  // by node: the mark of the last search that saw it
    std::uint32_t mark = 0;
    std::vector<std::uint32_t> stack;
  };
  // Whether the function is true in some row whose first `fixed` variables (in row order)
  // have the values of `row`: one search from the root that stops at the first way to true.
  bool AnyWithPrefix(const std::vector<bool>& row, std::size_t fixed, Search& search) const;
  // The function's value in `row`.
  bool Value(const std::vector<bool>& row) const;

 private:
  std::size_t variable_count_;
  std::vector<Node> nodes_;
  std::uint32_t root_;
};

// Reads the rows in which a diagram is true, from the first in row order, one value per
// variable. The diagram is never changed, so cursors on several threads may share it; one
// cursor is used by one thread at a time.
class AgreeingRowCursor {
 public:
  explicit AgreeingRowCursor(std::shared_ptr<const AgreementDiagram> diagram)
      : diagram_(std::move(diagram)) {}

  // The next row; null past the last (and at every later call).
  const std::vector<bool>* Next();

 private:
  // Gives the variables from `from` on the smallest values that keep the function
  // satisfiable; the first `from` values must leave it so.
  void Complete(std::size_t from);

  bool Any(std::size_t fixed) { return diagram_->AnyWithPrefix(row_, fixed, search_); }

  std::shared_ptr<const AgreementDiagram> diagram_;
  AgreementDiagram::Search search_;
  std::vector<bool> row_;
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace boolequ
