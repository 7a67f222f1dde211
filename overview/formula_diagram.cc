#include "overview/formula_diagram.h"

#include <algorithm>

#include "m_tree/engine_error.h"
#include "solve/solve_types.h"

namespace boolequ {

FormulaDiagram::FormulaDiagram(std::size_t variable_count, std::size_t node_limit,
                               const WorkControl& control,
                               const std::vector<std::uint32_t>& level_variable)
    : variable_count_(variable_count),
      node_limit_(node_limit),
      control_(control),
      level_variable_(level_variable),
      level_of_(variable_count),
      unique_(variable_count) {
  const auto n = static_cast<std::uint32_t>(variable_count);
  if (level_variable_.size() != variable_count) {
    level_variable_.resize(variable_count);
    for (std::uint32_t v = 0; v < n; ++v) level_variable_[v] = v;
  }
  for (std::uint32_t level = 0; level < n; ++level) level_of_[level_variable_[level]] = level;
  nodes_ = {{n, kFalse, kFalse}, {n, kTrue, kTrue}};
}

void FormulaDiagram::Step() {
  if ((++steps_ & 0xFFF) != 0) return;
  control_.CheckCancel();
}

// The caches only save work: emptied when they hold more entries than the node limit.
void FormulaDiagram::TrimCaches() {
  if (and_cache_.size() + or_cache_.size() + not_cache_.size() + isop_cache_.size() <=
      node_limit_) {
    return;
  }
  and_cache_.clear();
  or_cache_.clear();
  not_cache_.clear();
  isop_cache_.clear();
}

FormulaDiagram::Ref FormulaDiagram::MakeAt(std::uint32_t level, Ref low, Ref high) {
  if (low == high) return low;
  const auto [it, inserted] =
      unique_[level].try_emplace(Key(low, high), static_cast<Ref>(nodes_.size()));
  if (!inserted) return it->second;
  if (nodes_.size() >= node_limit_) {
    unique_[level].erase(it);
    throw TooComplexError(variable_count_, node_limit_);
  }
  nodes_.push_back({level, low, high});
  return it->second;
}

FormulaDiagram::Ref FormulaDiagram::Branch(std::size_t variable, Ref low, Ref high) {
  const std::uint32_t level = level_of_[variable];
  if (level < LevelOf(low) && level < LevelOf(high)) return MakeAt(level, low, high);
  const Ref x = Variable(variable);
  return Or(And(x, high), And(Not(x), low));
}

FormulaDiagram::Ref FormulaDiagram::Not(Ref a) {
  if (a <= kTrue) return a ^ 1;
  if (const auto it = not_cache_.find(a); it != not_cache_.end()) return it->second;
  Step();
  const Ref result = MakeAt(LevelOf(a), Not(nodes_[a].low), Not(nodes_[a].high));
  TrimCaches();
  not_cache_.emplace(a, result);
  return result;
}

FormulaDiagram::Ref FormulaDiagram::Apply(bool is_and, Ref a, Ref b) {
  // The absorbing and the neutral constant.
  const Ref absorbing = is_and ? kFalse : kTrue;
  const Ref neutral = is_and ? kTrue : kFalse;
  if (a == absorbing || b == absorbing) return absorbing;
  if (a == neutral || a == b) return b;
  if (b == neutral) return a;
  if (a > b) std::swap(a, b);
  auto& cache = is_and ? and_cache_ : or_cache_;
  if (const auto it = cache.find(Key(a, b)); it != cache.end()) return it->second;
  Step();
  const std::uint32_t level = std::min(LevelOf(a), LevelOf(b));
  const Ref low = Apply(is_and, Low(a, level), Low(b, level));
  const Ref high = Apply(is_and, High(a, level), High(b, level));
  const Ref result = MakeAt(level, low, high);
  TrimCaches();
  cache.emplace(Key(a, b), result);
  return result;
}

FormulaDiagram::Ref FormulaDiagram::And(Ref a, Ref b) {
  return Apply(true, a, b);
}
FormulaDiagram::Ref FormulaDiagram::Or(Ref a, Ref b) {
  return Apply(false, a, b);
}

FormulaDiagram::Ref FormulaDiagram::FromFrozen(const FrozenDiagram& diagram, DiagramNode root) {
  // Children have smaller ids than their parents; only the nodes below the root are taken
  // (the frozen arrays hold both sides too).
  std::vector<char> below(static_cast<std::size_t>(root) + 1, 0);
  below[root] = 1;
  for (DiagramNode id = root; id >= 2; --id) {
    if (!below[id]) continue;
    below[diagram.At(id).low] = 1;
    below[diagram.At(id).high] = 1;
  }
  bool same_order = diagram.VariableCount() == variable_count_;
  for (std::size_t level = 0; same_order && level < variable_count_; ++level) {
    same_order = diagram.VariableAt(level) == level_variable_[level];
  }
  std::vector<Ref> ours(static_cast<std::size_t>(root) + 1, kFalse);
  if (root >= kTrueNode) ours[kTrueNode] = kTrue;
  for (DiagramNode id = 2; id <= root; ++id) {
    if (!below[id]) continue;
    const FrozenDiagram::Node& at = diagram.At(id);
    const Ref low = ours[at.low];
    const Ref high = ours[at.high];
    ours[id] = same_order ? MakeAt(at.level, low, high) : Branch(at.variable, low, high);
    Step();
  }
  return ours[root];
}

FormulaDiagram::Ref FormulaDiagram::FromRows(const std::function<bool(std::uint64_t)>& value,
                                             std::size_t count) {
  const std::size_t n = std::min(count, variable_count_);
  // Depth-first over the rows in order; `pending[v]` holds the finished low half of the
  // node being built at variable v. Branch builds straight in name order, and puts each
  // node in its place in any other.
  std::vector<Ref> pending(n + 1, kFalse);
  const std::uint64_t rows = std::uint64_t{1} << n;
  for (std::uint64_t row = 0; row < rows; ++row) {
    Step();
    Ref node = value(row) ? kTrue : kFalse;
    // Close the nodes whose high half ends with this row: one per trailing one bit.
    std::size_t v = n;
    std::uint64_t bits = row;
    while (v > 0 && (bits & 1)) {
      --v;
      node = Branch(v, pending[v], node);
      bits >>= 1;
    }
    if (v == 0) return node;
    pending[v - 1] = node;
  }
  return pending[0];  // no variables: the one row's value
}

FormulaDiagram::Ref FormulaDiagram::Cofactor(Ref f, std::size_t variable, bool value) {
  // Only the nodes above the variable's level change; each is rebuilt once.
  const std::uint32_t level = level_of_[variable];
  std::unordered_map<Ref, Ref> done;
  const auto cofactor = [&](const auto& self, Ref g) -> Ref {
    const std::uint32_t at = LevelOf(g);
    if (at > level) return g;
    if (at == level) return value ? nodes_[g].high : nodes_[g].low;
    if (const auto it = done.find(g); it != done.end()) return it->second;
    Step();
    const Ref low = self(self, nodes_[g].low);
    const Ref high = self(self, nodes_[g].high);
    const Ref result = MakeAt(at, low, high);
    done.emplace(g, result);
    return result;
  };
  return cofactor(cofactor, f);
}

bool FormulaDiagram::Value(Ref f, std::uint64_t row) const {
  while (f > kTrue) {
    const Node& at = nodes_[f];
    f = (row >> (variable_count_ - 1 - level_variable_[at.level])) & 1 ? at.high : at.low;
  }
  return f == kTrue;
}

std::pair<CoverNode, FormulaDiagram::Ref> FormulaDiagram::Isop(Ref lower, Ref upper,
                                                               CoverGraph& graph) {
  if (lower == kFalse) return {kNoProducts, kFalse};
  if (upper == kTrue) return {kOneProduct, kTrue};
  if (const auto it = isop_cache_.find(Key(lower, upper)); it != isop_cache_.end()) {
    return it->second;
  }
  Step();
  const std::uint32_t level = std::min(LevelOf(lower), LevelOf(upper));
  const Ref lower0 = Low(lower, level);
  const Ref lower1 = High(lower, level);
  const Ref upper0 = Low(upper, level);
  const Ref upper1 = High(upper, level);
  // Products that need not(X): the rows of lower0 that upper1 does not allow; likewise X.
  const auto [cover0, f0] = Isop(And(lower0, Not(upper1)), upper0, graph);
  const auto [cover1, f1] = Isop(And(lower1, Not(upper0)), upper1, graph);
  // What remains is covered by products without X.
  const Ref rest = Or(And(lower0, Not(f0)), And(lower1, Not(f1)));
  const auto [cover_free, f_free] = Isop(rest, And(upper0, upper1), graph);
  const Ref f = Or(MakeAt(level, f0, f1), f_free);
  const std::pair<CoverNode, Ref> result{
      graph.Make(level_variable_[level], cover0, cover1, cover_free), f};
  if (graph.NodeCount() > node_limit_) throw TooComplexError(variable_count_, node_limit_);
  TrimCaches();
  isop_cache_.emplace(Key(lower, upper), result);
  return result;
}

CoverNode FormulaDiagram::IrredundantCover(Ref lower, Ref upper, CoverGraph& graph) {
  return Isop(lower, upper, graph).first;
}

}  // namespace boolequ
