// A small reduced ordered decision diagram of our own, made for writing formulas: it takes the
// agreement of a solve (from the solve's frozen diagram or from its rows) and gives an
// irredundant sum of products by the Minato-Morreale recursion. The variables stand in a level
// order fixed at construction: by default name order (variable 0 on top, as the first digit
// of a row number), or the order of the solve's diagram, which copies in without a rebuild.
// Every operation takes variables by their index and works in any order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "overview/cover_graph.h"
#include "solve/decision_diagram.h"
#include "solve/word_buffer.h"
#include "solve/work_control.h"

namespace boolequ {

class FormulaDiagram {
 public:
  using Ref = std::uint32_t;
  static constexpr Ref kFalse = 0;
  static constexpr Ref kTrue = 1;

  // Fails with TooComplexError when the diagram would pass `node_limit` nodes; throws
  // SolveCancelled soon after the control's cancel flag is raised. `level_variable` names the
  // variable at each level, top first (empty: name order).
  FormulaDiagram(std::size_t variable_count, std::size_t node_limit,
                 const WorkControl& control = {},
                 const std::vector<std::uint32_t>& level_variable = {});

  std::size_t VariableCount() const { return variable_count_; }
  // The nodes in use, the two constants included.
  std::size_t NodeCount() const { return nodes_.size() - free_.size(); }

  // Lets the irredundant covers collect the nodes that no kept function (and no cover at
  // work) needs: first at `first` nodes in use, then each time they have doubled. A caller
  // that allows it holds only kept functions across a cover: any other may be collected.
  void Keep(Ref f) { roots_.push_back(f); }
  void AllowCollection(std::size_t first = std::size_t{1} << 18);

  // The node that tests `variable` (low: false, high: true); children test variables of
  // later levels.
  Ref Make(std::size_t variable, Ref low, Ref high) {
    return MakeAt(level_of_[variable], low, high);
  }
  // The same for children of any levels: if variable then high else low.
  Ref Branch(std::size_t variable, Ref low, Ref high);
  Ref Variable(std::size_t variable) { return Make(variable, kFalse, kTrue); }
  Ref Not(Ref a);
  Ref And(Ref a, Ref b);
  Ref Or(Ref a, Ref b);
  // a * not(b), without building not(b).
  Ref AndNot(Ref a, Ref b);

  // The function below `root` of a solve's diagram, in any variable order: a copy node by
  // node when the orders are the same, else rebuilt in this diagram's order.
  Ref FromFrozen(const FrozenDiagram& diagram, DiagramNode root);
  // The function whose value in row r is value(r), for all 2^n rows (n up to 30).
  Ref FromRows(const std::function<bool(std::uint64_t)>& value) {
    return FromRows(value, variable_count_);
  }
  // The same for a function of the first `count` variables only: value(r) for the 2^count
  // rows r of those variables.
  Ref FromRows(const std::function<bool(std::uint64_t)>& value, std::size_t count);

  // f with `variable` set to `value` (the cofactor).
  Ref Cofactor(Ref f, std::size_t variable, bool value);
  // exists variable: f, the OR of both cofactors.
  Ref Exists(Ref f, std::size_t variable) {
    return Or(Cofactor(f, variable, false), Cofactor(f, variable, true));
  }
  // f with g put in for `variable`: g * f|variable=1 + not(g) * f|variable=0.
  Ref Compose(Ref f, std::size_t variable, Ref g) {
    const Ref low = Cofactor(f, variable, false);
    const Ref high = Cofactor(f, variable, true);
    return Or(And(g, high), And(Not(g), low));
  }

  bool Value(Ref f, std::uint64_t row) const;
  // The truth table of f: bit r of word r / 64 for row r (the form MinimumCover takes; up to
  // 30 variables).
  std::vector<std::uint64_t> TruthTable(Ref f) const;

  // The product of the cube's literals (a cube of this diagram's variables).
  Ref CubeOf(const Cube& cube);
  // f with the cube's variables set to the cube's values.
  Ref Restrict(Ref f, const Cube& cube);
  // Whether f holds every row of the cube, without building a node.
  bool HoldsCube(Ref f, const Cube& cube);
  // The smallest cube that holds every row of f (f not false).
  Cube SupercubeOf(Ref f);
  // Collects, when collection is allowed and due, what no kept function and none of `held`
  // needs (for work on the kept functions between covers).
  void CollectBeside(const std::vector<Ref>& held);

  // An irredundant sum of products of f (no product and no literal can be dropped), written
  // into `graph` (which has the same variables in the same level order). Fails with TooComplexError
  // when the graph would pass the node limit.
  CoverNode IrredundantCover(Ref f, CoverGraph& graph) { return IrredundantCover(f, f, graph); }
  // The same for any function between `lower` and `upper` (lower implies upper; the rows
  // of upper * not(lower) are free to be covered or not): no product and no literal can be
  // dropped without leaving the interval.
  CoverNode IrredundantCover(Ref lower, Ref upper, CoverGraph& graph);
  // The same cover with the function it covers (some function of the interval).
  std::pair<CoverNode, Ref> IrredundantCoverOf(Ref lower, Ref upper, CoverGraph& graph) {
    return Isop(lower, upper, graph);
  }
  // The same cover when it has at most `max_products` products; nothing when it has more,
  // which the recursion finds as soon as the products it has finished pass that number, so a
  // large cover costs about as much as its first `max_products` products.
  std::optional<CoverNode> IrredundantCoverWithin(Ref lower, Ref upper, CoverGraph& graph,
                                                  BigCount max_products);

 private:
  struct Node {
    std::uint32_t level;  // variable_count_ for the constants, all ones for a collected slot
    Ref low;
    Ref high;
  };
  // The operations of the computed table.
  enum Operation : std::uint32_t { kNone, kAnd, kOr, kAndNot, kNot };
  struct CacheEntry {
    Ref a = 0;
    Ref b = 0;
    Ref result = 0;
    std::uint32_t operation = kNone;
  };

  Ref MakeAt(std::uint32_t level, Ref low, Ref high);
  std::uint32_t LevelOf(Ref f) const { return nodes_[f].level; }
  Ref Low(Ref f, std::uint32_t level) const { return nodes_[f].level == level ? nodes_[f].low : f; }
  Ref High(Ref f, std::uint32_t level) const {
    return nodes_[f].level == level ? nodes_[f].high : f;
  }
  Ref Apply(Operation operation, Ref a, Ref b);
  std::pair<CoverNode, Ref> Isop(Ref lower, Ref upper, CoverGraph& graph);
  void Step();
  void NewWalk();
  // The deepest level of the cube's literals (0 for a cube of none, which asks nothing).
  std::uint32_t DeepestLevel(const Cube& cube) const;
  Ref RestrictSeen(Ref f, const Cube& cube, std::uint32_t deepest);
  void Rehash(std::size_t slots);
  void Collect();
  CacheEntry& CacheSlot(Operation operation, Ref a, Ref b);

  static std::uint64_t Key(Ref a, Ref b) { return (std::uint64_t{a} << 32) | b; }
  // The node and computed tables are read at random: on huge pages where large.
  template <typename T>
  using Table = std::vector<T, LargeAllocator<T>>;

  std::size_t variable_count_;
  std::size_t node_limit_;
  WorkControl control_;
  std::size_t steps_ = 0;
  // While a cover is bounded: the most products it may have, and the products that the
  // recursion has finished so far and that the whole cover holds beside the call at work.
  std::optional<BigCount> max_products_;
  BigCount finished_products_ = 0;
  std::vector<std::uint32_t> level_variable_;  // the variable at each level
  std::vector<std::uint32_t> level_of_;        // the level of each variable
  Table<Node> nodes_;
  // The nodes by (level, low, high): open addressing, a power of two of slots, at most half
  // full; 0 marks a free slot (the constant false is never stored).
  Table<Ref> unique_;
  // The results of the operations, a slot per hash: an entry may be overwritten at any time,
  // which costs only work again. Grows with the nodes up to kMaxCacheEntries.
  Table<CacheEntry> cache_;
  std::unordered_map<std::uint64_t, std::pair<CoverNode, Ref>> isop_cache_;
  // Collection: the functions it keeps (the kept ones, then the bounds and parts of the covers
  // at work), the slots of collected nodes, and when it runs next.
  std::vector<Ref> roots_;
  std::vector<Ref> free_;
  // The nodes a walk has seen: those marked with the walk's stamp.
  std::vector<std::uint32_t> seen_;
  std::uint32_t stamp_ = 0;
  std::vector<Ref> walk_;
  std::vector<Ref> restricted_;  // by node, for the nodes seen by the walk
  bool collect_ = false;
  std::size_t first_collection_ = 0;
  std::size_t collect_at_ = 0;
};

}  // namespace boolequ
