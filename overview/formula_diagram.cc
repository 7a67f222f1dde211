#include "overview/formula_diagram.h"

#include <algorithm>
#include <bit>

#include "m_tree/engine_error.h"
#include "solve/solve_types.h"
#include "solve/word_buffer.h"

namespace boolequ {
namespace {

// Ends a bounded cover whose finished products have passed its bound.
struct ProductLimitPassed {};

constexpr std::size_t kFirstUniqueSlots = std::size_t{1} << 12;
constexpr std::size_t kFirstCacheEntries = std::size_t{1} << 12;
// 16 bytes an entry: at most 16 MiB of computed table.
constexpr std::size_t kMaxCacheEntries = std::size_t{1} << 20;
// The level of a collected node's slot.
constexpr std::uint32_t kFreeLevel = 0xFFFFFFFFu;

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

std::uint64_t Mix(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return Mix((a << 32 | b) + c * 0x9E3779B97F4A7C15ull);
}

}  // namespace

FormulaDiagram::FormulaDiagram(std::size_t variable_count, std::size_t node_limit,
                               const WorkControl& control,
                               const std::vector<std::uint32_t>& level_variable)
    : variable_count_(variable_count),
      node_limit_(node_limit),
      control_(control),
      level_variable_(level_variable),
      level_of_(variable_count),
      unique_(kFirstUniqueSlots, 0),
      cache_(kFirstCacheEntries) {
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

FormulaDiagram::CacheEntry& FormulaDiagram::CacheSlot(Operation operation, Ref a, Ref b) {
  const std::uint64_t h = Mix(a, b, operation);
  return cache_[h & (cache_.size() - 1)];
}

// The unique table with `slots` slots, of the nodes in use.
void FormulaDiagram::Rehash(std::size_t slots) {
  Table<Ref>(slots, 0).swap(unique_);
  const std::size_t mask = unique_.size() - 1;
  for (Ref id = 2; id < nodes_.size(); ++id) {
    const Node& node = nodes_[id];
    if (node.level == kFreeLevel) continue;
    std::size_t slot = Mix(node.low, node.high, node.level) & mask;
    while (unique_[slot] != 0) slot = (slot + 1) & mask;
    unique_[slot] = id;
  }
}

void FormulaDiagram::AllowCollection(std::size_t first) {
  collect_ = true;
  first_collection_ = first;
  collect_at_ = std::max(first, 2 * NodeCount());
}

// Marks what the roots reach, keeps the remembered covers whose bounds survive (with their
// functions), and frees the rest; the computed table keeps only the entries of nodes that stay.
void FormulaDiagram::Collect() {
  std::vector<char> marked(nodes_.size(), 0);
  marked[kFalse] = 1;
  marked[kTrue] = 1;
  std::vector<Ref> stack;
  const auto mark = [&](Ref f) {
    if (marked[f]) return;
    marked[f] = 1;
    stack.push_back(f);
  };
  const auto reach = [&] {
    while (!stack.empty()) {
      const Node& node = nodes_[stack.back()];
      stack.pop_back();
      mark(node.low);
      mark(node.high);
    }
  };
  for (const Ref f : roots_) mark(f);
  reach();
  for (auto it = isop_cache_.begin(); it != isop_cache_.end();) {
    const auto lower = static_cast<Ref>(it->first >> 32);
    const auto upper = static_cast<Ref>(it->first & 0xFFFFFFFFu);
    if (marked[lower] && marked[upper]) {
      mark(it->second.second);
      ++it;
    } else {
      it = isop_cache_.erase(it);
    }
  }
  reach();
  free_.clear();
  for (Ref id = static_cast<Ref>(nodes_.size()); id-- > 2;) {
    if (marked[id]) continue;
    nodes_[id].level = kFreeLevel;
    free_.push_back(id);
  }
  Rehash(unique_.size());
  for (CacheEntry& entry : cache_) {
    if (entry.operation == kNone) continue;
    if (!marked[entry.a] || !marked[entry.b] || !marked[entry.result]) entry = CacheEntry{};
  }
  collect_at_ = std::max(first_collection_, 2 * NodeCount());
}

FormulaDiagram::Ref FormulaDiagram::MakeAt(std::uint32_t level, Ref low, Ref high) {
  if (low == high) return low;
  const std::size_t mask = unique_.size() - 1;
  std::size_t slot = Mix(low, high, level) & mask;
  for (; unique_[slot] != 0; slot = (slot + 1) & mask) {
    const Node& node = nodes_[unique_[slot]];
    if (node.low == low && node.high == high && node.level == level) return unique_[slot];
  }
  if (NodeCount() >= node_limit_) throw TooComplexError(variable_count_, node_limit_);
  Ref id = static_cast<Ref>(nodes_.size());
  if (free_.empty()) {
    nodes_.push_back({level, low, high});
  } else {
    id = free_.back();
    free_.pop_back();
    nodes_[id] = {level, low, high};
  }
  unique_[slot] = id;
  if (NodeCount() * 2 > unique_.size()) {
    // Twice the slots; the computed table grows along up to its most (its entries go).
    Rehash(unique_.size() * 2);
    if (cache_.size() < kMaxCacheEntries) Table<CacheEntry>(cache_.size() * 2).swap(cache_);
  }
  return id;
}

FormulaDiagram::Ref FormulaDiagram::Branch(std::size_t variable, Ref low, Ref high) {
  const std::uint32_t level = level_of_[variable];
  if (level < LevelOf(low) && level < LevelOf(high)) return MakeAt(level, low, high);
  const Ref x = Variable(variable);
  return Or(And(x, high), And(Not(x), low));
}

FormulaDiagram::Ref FormulaDiagram::Not(Ref a) {
  if (a <= kTrue) return a ^ 1;
  if (const CacheEntry& hit = CacheSlot(kNot, a, 0); hit.operation == kNot && hit.a == a) {
    return hit.result;
  }
  Step();
  const Ref result = MakeAt(LevelOf(a), Not(nodes_[a].low), Not(nodes_[a].high));
  // Looked up again: the table may have grown meanwhile.
  CacheSlot(kNot, a, 0) = {a, 0, result, kNot};
  return result;
}

FormulaDiagram::Ref FormulaDiagram::Apply(Operation operation, Ref a, Ref b) {
  if (operation == kAndNot) {
    if (a == kFalse || b == kTrue || a == b) return kFalse;
    if (b == kFalse) return a;
    if (a == kTrue) return Not(b);
  } else {
    // The absorbing and the neutral constant.
    const Ref absorbing = operation == kAnd ? kFalse : kTrue;
    const Ref neutral = operation == kAnd ? kTrue : kFalse;
    if (a == absorbing || b == absorbing) return absorbing;
    if (a == neutral || a == b) return b;
    if (b == neutral) return a;
    if (a > b) std::swap(a, b);
  }
  if (const CacheEntry& hit = CacheSlot(operation, a, b);
      hit.operation == operation && hit.a == a && hit.b == b) {
    return hit.result;
  }
  Step();
  const std::uint32_t level = std::min(LevelOf(a), LevelOf(b));
  const Ref low = Apply(operation, Low(a, level), Low(b, level));
  const Ref high = Apply(operation, High(a, level), High(b, level));
  const Ref result = MakeAt(level, low, high);
  CacheSlot(operation, a, b) = {a, b, result, operation};
  return result;
}

FormulaDiagram::Ref FormulaDiagram::And(Ref a, Ref b) {
  return Apply(kAnd, a, b);
}
FormulaDiagram::Ref FormulaDiagram::Or(Ref a, Ref b) {
  return Apply(kOr, a, b);
}
FormulaDiagram::Ref FormulaDiagram::AndNot(Ref a, Ref b) {
  return Apply(kAndNot, a, b);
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

std::vector<std::uint64_t> FormulaDiagram::TruthTable(Ref f) const {
  const std::uint64_t rows = std::uint64_t{1} << variable_count_;
  std::vector<std::uint64_t> table(TableWords(variable_count_), 0);
  for (std::uint64_t row = 0; row < rows; ++row) {
    if (Value(f, row)) table[row / 64] |= std::uint64_t{1} << (row % 64);
  }
  return table;
}

bool FormulaDiagram::Value(Ref f, std::uint64_t row) const {
  while (f > kTrue) {
    const Node& at = nodes_[f];
    f = (row >> (variable_count_ - 1 - level_variable_[at.level])) & 1 ? at.high : at.low;
  }
  return f == kTrue;
}

FormulaDiagram::Ref FormulaDiagram::CubeOf(const Cube& cube) {
  // The literals from the lowest level up.
  Ref f = kTrue;
  for (std::size_t level = variable_count_; level-- > 0;) {
    const std::uint64_t bit = std::uint64_t{1} << (variable_count_ - 1 - level_variable_[level]);
    if ((cube.care & bit) == 0) continue;
    f = (cube.value & bit) != 0 ? MakeAt(static_cast<std::uint32_t>(level), kFalse, f)
                                : MakeAt(static_cast<std::uint32_t>(level), f, kFalse);
  }
  return f;
}

void FormulaDiagram::NewWalk() {
  if (seen_.size() < nodes_.size()) seen_.resize(nodes_.size(), 0);
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
}

std::uint32_t FormulaDiagram::DeepestLevel(const Cube& cube) const {
  std::uint32_t deepest = 0;
  for (std::uint64_t care = cube.care; care != 0; care &= care - 1) {
    const auto bit = static_cast<std::size_t>(std::countr_zero(care));
    deepest = std::max(deepest, level_of_[variable_count_ - 1 - bit]);
  }
  return deepest;
}

FormulaDiagram::Ref FormulaDiagram::Restrict(Ref f, const Cube& cube) {
  if (cube.care == 0) return f;
  NewWalk();
  return RestrictSeen(f, cube, DeepestLevel(cube));
}

FormulaDiagram::Ref FormulaDiagram::RestrictSeen(Ref f, const Cube& cube, std::uint32_t deepest) {
  if (f <= kTrue) return f;
  // Below the cube's literals the function stays as it is.
  if (nodes_[f].level > deepest) return f;
  if (f < seen_.size() && seen_[f] == stamp_) return restricted_[f];
  const Node node = nodes_[f];
  const std::uint64_t bit = std::uint64_t{1} << (variable_count_ - 1 - level_variable_[node.level]);
  Ref result = kFalse;
  if ((cube.care & bit) != 0) {
    result = RestrictSeen((cube.value & bit) != 0 ? node.high : node.low, cube, deepest);
  } else {
    const Ref low = RestrictSeen(node.low, cube, deepest);
    const Ref high = RestrictSeen(node.high, cube, deepest);
    result = MakeAt(node.level, low, high);
  }
  // New nodes may have grown the tables.
  if (seen_.size() < nodes_.size()) seen_.resize(nodes_.size(), 0);
  if (restricted_.size() < nodes_.size()) restricted_.resize(nodes_.size(), 0);
  seen_[f] = stamp_;
  restricted_[f] = result;
  return result;
}

bool FormulaDiagram::HoldsCube(Ref f, const Cube& cube) {
  if (cube.care == 0) return f == kTrue;
  const std::uint32_t deepest = DeepestLevel(cube);
  NewWalk();
  std::vector<Ref>& stack = walk_;
  stack.assign(1, f);
  while (!stack.empty()) {
    const Ref at = stack.back();
    stack.pop_back();
    if (at == kTrue || seen_[at] == stamp_) continue;
    if (at == kFalse) return false;
    // Below the cube's literals a node is a function that is not constant: not always true.
    if (nodes_[at].level > deepest) return false;
    seen_[at] = stamp_;
    const Node& node = nodes_[at];
    const std::uint64_t bit = std::uint64_t{1}
                              << (variable_count_ - 1 - level_variable_[node.level]);
    if ((cube.care & bit) == 0) {
      stack.push_back(node.low);
      stack.push_back(node.high);
    } else {
      stack.push_back((cube.value & bit) != 0 ? node.high : node.low);
    }
  }
  return true;
}

Cube FormulaDiagram::SupercubeOf(Ref f) {
  // The values each variable takes in some true row: a node's branch that is not false, and
  // both for the levels that an edge to a node that is not false skips.
  std::vector<std::uint64_t> can(2, 0);
  const auto bit_of = [&](std::size_t level) {
    return std::uint64_t{1} << (variable_count_ - 1 - level_variable_[level]);
  };
  const auto skip = [&](std::size_t from, std::size_t to) {
    for (std::size_t level = from; level < to; ++level) {
      can[0] |= bit_of(level);
      can[1] |= bit_of(level);
    }
  };
  NewWalk();
  skip(0, LevelOf(f));
  std::vector<Ref>& stack = walk_;
  stack.assign(1, f);
  while (!stack.empty()) {
    const Ref at = stack.back();
    stack.pop_back();
    if (at <= kTrue || seen_[at] == stamp_) continue;
    seen_[at] = stamp_;
    const Node& node = nodes_[at];
    for (const bool value : {false, true}) {
      const Ref child = value ? node.high : node.low;
      if (child == kFalse) continue;
      can[value ? 1 : 0] |= bit_of(node.level);
      skip(node.level + 1, LevelOf(child));
      stack.push_back(child);
    }
  }
  const std::uint64_t full =
      variable_count_ == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << variable_count_) - 1;
  const std::uint64_t care = full & ~(can[0] & can[1]);
  return {care, can[1] & care};
}

void FormulaDiagram::CollectBeside(const std::vector<Ref>& held) {
  if (!collect_ || NodeCount() < collect_at_) return;
  const std::size_t kept = roots_.size();
  roots_.insert(roots_.end(), held.begin(), held.end());
  Collect();
  roots_.resize(kept);
}

std::pair<CoverNode, FormulaDiagram::Ref> FormulaDiagram::Isop(Ref lower, Ref upper,
                                                               CoverGraph& graph) {
  if (lower == kFalse) return {kNoProducts, kFalse};
  if (upper == kTrue) return {kOneProduct, kTrue};
  if (const auto it = isop_cache_.find(Key(lower, upper)); it != isop_cache_.end()) {
    return it->second;
  }
  Step();
  // The bounds, and below the parts found, are kept by a collection while this cover works.
  struct Rooted {
    std::vector<Ref>& roots;
    std::size_t size;
    ~Rooted() { roots.resize(size); }
  } rooted{roots_, roots_.size()};
  roots_.push_back(lower);
  roots_.push_back(upper);
  if (collect_ && NodeCount() >= collect_at_) Collect();
  const std::uint32_t level = std::min(LevelOf(lower), LevelOf(upper));
  const Ref lower0 = Low(lower, level);
  const Ref lower1 = High(lower, level);
  const Ref upper0 = Low(upper, level);
  const Ref upper1 = High(upper, level);
  // The cover holds every part that the recursion makes, so the products of the parts
  // finished so far are a lower bound of its products.
  const BigCount finished_before = finished_products_;
  const auto finished = [&](CoverNode part) {
    if (!max_products_) return;
    finished_products_ += graph.Products(part);
    if (finished_products_ > *max_products_) throw ProductLimitPassed{};
  };
  // Products that need not(X): the rows of lower0 that upper1 does not allow; likewise X.
  const auto [cover0, f0] = Isop(AndNot(lower0, upper1), upper0, graph);
  finished(cover0);
  roots_.push_back(f0);
  const auto [cover1, f1] = Isop(AndNot(lower1, upper0), upper1, graph);
  finished(cover1);
  roots_.push_back(f1);
  // What remains is covered by products without X.
  const Ref rest = Or(AndNot(lower0, f0), AndNot(lower1, f1));
  const auto [cover_free, f_free] = Isop(rest, And(upper0, upper1), graph);
  // The caller counts this call's cover as one part.
  finished_products_ = finished_before;
  const Ref f = Or(MakeAt(level, f0, f1), f_free);
  const std::pair<CoverNode, Ref> result{
      graph.Make(level_variable_[level], cover0, cover1, cover_free), f};
  if (graph.NodeCount() > node_limit_) throw TooComplexError(variable_count_, node_limit_);
  // Kept whole (a lost entry could cost the recursion again), emptied past the node limit.
  if (isop_cache_.size() > node_limit_) isop_cache_.clear();
  isop_cache_.emplace(Key(lower, upper), result);
  return result;
}

CoverNode FormulaDiagram::IrredundantCover(Ref lower, Ref upper, CoverGraph& graph) {
  return Isop(lower, upper, graph).first;
}

std::optional<CoverNode> FormulaDiagram::IrredundantCoverWithin(Ref lower, Ref upper,
                                                                CoverGraph& graph,
                                                                BigCount max_products) {
  struct Bounded {
    FormulaDiagram& diagram;
    ~Bounded() {
      diagram.max_products_.reset();
      diagram.finished_products_ = 0;
    }
  } bounded{*this};
  max_products_ = max_products;
  finished_products_ = 0;
  try {
    const CoverNode cover = Isop(lower, upper, graph).first;
    if (graph.Products(cover) > max_products) return std::nullopt;
    return cover;
  } catch (const ProductLimitPassed&) {
    return std::nullopt;
  }
}

}  // namespace boolequ
