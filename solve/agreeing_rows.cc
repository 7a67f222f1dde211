#include "solve/agreeing_rows.h"

#include <utility>

namespace boolequ {

AgreementDiagram::AgreementDiagram(std::size_t variable_count, std::vector<Node> nodes,
                                   std::uint32_t root)
    : variable_count_(variable_count), nodes_(std::move(nodes)), root_(root) {}

bool AgreementDiagram::AnyWithPrefix(const std::vector<bool>& row, std::size_t fixed,
                                     Search& search) const {
  if (root_ <= kTrue) return root_ == kTrue;
  std::vector<std::uint32_t>& seen = search.seen;
  if (seen.size() != nodes_.size() || ++search.mark == 0) {
    // A new search, or the marks wrapped around: every node is unseen.
    seen.assign(nodes_.size(), 0);
    search.mark = 1;
  }
  const std::uint32_t mark = search.mark;
  std::vector<std::uint32_t>& stack = search.stack;
  stack.assign(1, root_);
  seen[root_] = mark;
  while (!stack.empty()) {
    const Node& node = nodes_[stack.back()];
    stack.pop_back();
    // A fixed variable follows its value; a free one may go either way, the levels that an
    // edge skips being free as well.
    const bool is_fixed = node.variable < fixed;
    for (const std::uint32_t child : {node.high, node.low}) {
      if (is_fixed && (child == node.high) != row[node.variable]) continue;
      if (child == kTrue) return true;
      if (child == kFalse || seen[child] == mark) continue;
      seen[child] = mark;
      stack.push_back(child);
    }
  }
  return false;
}

bool AgreementDiagram::Value(const std::vector<bool>& row) const {
  std::uint32_t node = root_;
  while (node > kTrue) node = row[nodes_[node].variable] ? nodes_[node].high : nodes_[node].low;
  return node == kTrue;
}

void AgreeingRowCursor::Complete(std::size_t from) {
  for (std::size_t v = from; v < row_.size(); ++v) {
    row_[v] = false;
    if (!Any(v + 1)) row_[v] = true;
  }
}

const std::vector<bool>* AgreeingRowCursor::Next() {
  if (ended_) return nullptr;
  if (!started_) {
    started_ = true;
    row_.assign(diagram_->VariableCount(), false);
    if (!Any(0)) {
      ended_ = true;
      return nullptr;
    }
    Complete(0);
    return &row_;
  }
  // The next row keeps the longest beginning that still has a later row: the last variable
  // that is false and may become true with the variables before it unchanged.
  for (std::size_t v = row_.size(); v-- > 0;) {
    if (row_[v]) continue;
    row_[v] = true;
    if (Any(v + 1)) {
      Complete(v + 1);
      return &row_;
    }
  }
  ended_ = true;
  return nullptr;
}

}  // namespace boolequ
