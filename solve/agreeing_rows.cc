#include "solve/agreeing_rows.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace boolequ {

AgreementDiagram::AgreementDiagram(std::size_t variable_count, std::vector<Node> nodes,
                                   std::uint32_t root)
    : variable_count_(variable_count),
      nodes_(std::move(nodes)),
      root_(root),
      seen_(nodes_.size(), 0) {}

bool AgreementDiagram::AnyWithPrefix(const std::vector<bool>& row, std::size_t fixed) const {
  if (root_ <= kTrue) return root_ == kTrue;
  if (++mark_ == 0) {
    // The marks wrapped around: every node is unseen again.
    std::fill(seen_.begin(), seen_.end(), 0);
    mark_ = 1;
  }
  stack_.assign(1, root_);
  seen_[root_] = mark_;
  while (!stack_.empty()) {
    const Node& node = nodes_[stack_.back()];
    stack_.pop_back();
    // A fixed variable follows its value; a free one may go either way, the levels that an
    // edge skips being free as well.
    const bool is_fixed = node.variable < fixed;
    for (const std::uint32_t child : {node.high, node.low}) {
      if (is_fixed && (child == node.high) != row[node.variable]) continue;
      if (child == kTrue) return true;
      if (child == kFalse || seen_[child] == mark_) continue;
      seen_[child] = mark_;
      stack_.push_back(child);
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
    if (!diagram_->AnyWithPrefix(row_, v + 1)) row_[v] = true;
  }
}

const std::vector<bool>* AgreeingRowCursor::Next() {
  if (ended_) return nullptr;
  if (!started_) {
    started_ = true;
    row_.assign(diagram_->VariableCount(), false);
    if (!diagram_->AnyWithPrefix(row_, 0)) {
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
    if (diagram_->AnyWithPrefix(row_, v + 1)) {
      Complete(v + 1);
      return &row_;
    }
  }
  ended_ = true;
  return nullptr;
}

}  // namespace boolequ
