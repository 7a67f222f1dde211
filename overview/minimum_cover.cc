#include "overview/minimum_cover.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_set>

#include "overview/overview_limits.h"
#include "solve/solve_types.h"
#include "solve/word_buffer.h"

namespace boolequ {

CoverCost CostOf(const std::vector<Cube>& cubes) {
  CoverCost cost{cubes.size(), 0};
  for (const Cube& cube : cubes)
    cost.literals += static_cast<std::size_t>(std::popcount(cube.care));
  return cost;
}

namespace {

// Primes, and row-prime incidences (also words of the primes' row
// bitsets), that the search holds at most: some tens of MB.
constexpr std::size_t kMaxPrimes = std::size_t{1} << 19;
constexpr std::size_t kMaxIncidences = std::size_t{1} << 22;
// A product outweighs all literals of any cover (at most 16 * 2^16).
constexpr std::uint64_t kProductWeight = std::uint64_t{1} << 24;
// Sort keys of open rows by their number of live primes first, then by the rows they block.
constexpr std::size_t kCountScale = std::size_t{1} << 32;
// Subgradient steps of the Lagrangian bound at the first node and at the others (which start
// from the weights of the node before).
constexpr std::size_t kFirstLagrangianSteps = 200;
constexpr std::size_t kLagrangianSteps = 40;
// Lagrangian bounds a node computes at most (each after the reductions that the last one's
// drops allow).
constexpr std::size_t kLagrangianRuns = 8;
// Literals above those of any cover: the bound of a search for covers of a number of products.
constexpr std::size_t kAnyLiterals = kProductWeight - 1;
// Rounding that the Lagrangian bounds allow for.
constexpr double kBoundSlack = 1e-6;
// The search looks for covers of the fewest products first up to this many words of rows
// (1,024 rows): beyond them it rarely ends within the overview's time, and a search that gives
// up in such a round has found nothing better than its start.
constexpr std::size_t kMaxRoundsWords = 16;
// Row dominance is looked for up to this many words of true rows (1,024 rows).
constexpr std::size_t kMaxRowDominanceWords = 16;

struct GiveUp {};

class Limiter {
 public:
  explicit Limiter(const WorkControl& control) : control_(control) {}
  void Check() {
    if ((++calls_ & 0xFF) != 0) return;
    control_.CheckCancel();
    if (control_.PastDeadline()) throw GiveUp();
  }

 private:
  const WorkControl& control_;
  std::size_t calls_ = 0;
};

// A cube as one key: care in the high half, value in the low half.
std::uint64_t KeyOf(std::uint64_t care, std::uint64_t value) {
  return (care << 32) | value;
}

// A truth table of the variables d..n-1 during the cofactoring: 2^(n-d) bits, variable d the
// highest bit of the row number; below 64 bits in the low bits of one word.
using SubTable = std::vector<std::uint64_t>;

bool IsZero(const SubTable& f) {
  return std::all_of(f.begin(), f.end(), [](std::uint64_t w) { return w == 0; });
}

bool IsFull(const SubTable& f, std::size_t m) {
  if (m < 6) return f[0] == FirstWordMask(m);
  return std::all_of(f.begin(), f.end(), [](std::uint64_t w) { return w == ~std::uint64_t{0}; });
}

// The cofactors of the highest of m variables: its false half and its true half.
std::pair<SubTable, SubTable> Halves(const SubTable& f, std::size_t m) {
  if (m <= 6) {
    const std::size_t half = std::size_t{1} << (m - 1);
    const std::uint64_t mask = (std::uint64_t{1} << half) - 1;
    return {{f[0] & mask}, {(f[0] >> half) & mask}};
  }
  const auto middle = f.begin() + static_cast<std::ptrdiff_t>(f.size() / 2);
  return {SubTable(f.begin(), middle), SubTable(middle, f.end())};
}

// The primes of f over the variables d..n-1 by cofactoring on variable d: the primes of
// f0 * f1 are primes of f, and x'p (xp) for each prime p of f0 (f1) that is not one of
// f0 * f1. A variable that f does not depend on is skipped.
class PrimeFinder {
 public:
  PrimeFinder(std::size_t n, Limiter& limiter, std::size_t max_primes)
      : n_(n), limiter_(limiter), max_primes_(max_primes) {}

  std::vector<Cube> Primes(const SubTable& f, std::size_t d) {
    limiter_.Check();
    const std::size_t m = n_ - d;
    if (IsZero(f)) return {};
    if (IsFull(f, m)) return {Cube{}};
    auto [f0, f1] = Halves(f, m);
    if (f0 == f1) return Primes(f0, d + 1);
    SubTable both(f0.size());
    for (std::size_t w = 0; w < both.size(); ++w) both[w] = f0[w] & f1[w];
    std::vector<Cube> primes = Primes(both, d + 1);
    std::unordered_set<std::uint64_t> shared;
    for (const Cube& p : primes) shared.insert(KeyOf(p.care, p.value));
    const std::uint64_t bit = std::uint64_t{1} << (n_ - 1 - d);
    for (const bool positive : {false, true}) {
      for (const Cube& p : Primes(positive ? f1 : f0, d + 1)) {
        if (shared.contains(KeyOf(p.care, p.value))) continue;
        primes.push_back({p.care | bit, positive ? p.value | bit : p.value});
      }
    }
    if (primes.size() > max_primes_) throw GiveUp();
    return primes;
  }

 private:
  std::size_t n_;
  Limiter& limiter_;
  std::size_t max_primes_;
};

std::vector<Cube> PrimeImplicants(std::size_t n, const std::vector<std::uint64_t>& table,
                                  Limiter& limiter) {
  SubTable f(TableWords(n));
  std::copy_n(table.begin(), std::min(f.size(), table.size()), f.begin());
  ClearPadding(f.data(), n);
  return PrimeFinder(n, limiter, kMaxPrimes).Primes(f, 0);
}

// Branch and bound over the primes. Rows are the true rows of the function (its don't-care
// rows are none), columns the primes, each a bitset of the rows it covers. Every node of the search
// first reduces: it drops primes that cover no open row or whose open rows another prime covers
// with no more literals, closes rows that another open row's primes all cover, and takes the only
// prime left for an open row; then it bounds by a set of open rows no two of which share a prime,
// and by weights given to every open row that no prime's rows exceed, drops the primes that
// cannot beat the best cover by those weights, bounds the products and literals left by
// Lagrangian weights (dropping and taking primes by their reduced costs, and completing the
// choice in their order), and branches on the open row with the fewest primes, excluding each
// tried prime from the later branches. Each step counts what it does in the stats.
class CoverSearch {
 public:
  CoverSearch(std::size_t n, const std::vector<std::uint64_t>& table, std::vector<Cube> primes,
              CoverCost known_cost, Limiter& limiter, MinimumCoverStats& stats)
      : limiter_(limiter), stats_(stats), columns_(std::move(primes)), best_cost_(known_cost) {
    const std::uint64_t full = (std::uint64_t{1} << n) - 1;
    std::vector<std::int32_t> row_of(full + 1, -1);
    std::size_t rows = 0;
    for (std::uint64_t row = 0; row <= full; ++row) {
      if ((table[row / 64] >> (row % 64)) & 1) row_of[row] = static_cast<std::int32_t>(rows++);
    }
    // The primes of each true row.
    std::vector<std::vector<std::uint32_t>> lists(rows);
    std::size_t incidences = 0;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const Cube& prime = columns_[c];
      literals_.push_back(static_cast<std::size_t>(std::popcount(prime.care)));
      const std::uint64_t free = full & ~prime.care;
      incidences += std::size_t{1} << std::popcount(free);
      if (incidences > kMaxIncidences) throw GiveUp();
      std::uint64_t sub = 0;
      do {
        // A don't-care row of the prime is no row of the search.
        if (const std::int32_t at = row_of[prime.value | sub]; at >= 0) {
          lists[static_cast<std::size_t>(at)].push_back(static_cast<std::uint32_t>(c));
        }
        sub = (sub - free) & free;
      } while (sub != 0);
    }
    // Rows that the same primes cover are one row of the search: a cover holds all or none.
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    row_columns_ = std::move(lists);
    rows = row_columns_.size();
    words_ = rows / 64 + 1;
    if (columns_.size() * words_ > kMaxIncidences) throw GiveUp();
    bits_.assign(columns_.size() * words_, 0);
    for (std::size_t r = 0; r < rows; ++r) {
      for (const std::uint32_t c : row_columns_[r]) {
        bits_[c * words_ + r / 64] |= std::uint64_t{1} << (r % 64);
      }
    }
    open_.assign(words_, 0);
    for (std::size_t r = 0; r < rows; ++r) open_[r / 64] |= std::uint64_t{1} << (r % 64);
    alive_.assign(columns_.size(), 1);
  }

  // The best cover strictly cheaper than the known one, if any.
  std::optional<std::vector<Cube>> Run() {
    Prepare();
    Greedy();
    // The search is fastest when it knows the minimum's cost: it looks for covers of as few
    // products as the bound of the first node allows first, then of one more, up to those of
    // the best cover. Covers of fewer products having been ruled out, the first round that
    // finds one finds the minimum.
    const CoverCost best_cost = best_cost_;
    const std::vector<std::int32_t> best = best_;
    const bool found = found_;
    const std::size_t fewest = words_ <= kMaxRoundsWords ? FewestProducts() : best_cost.products;
    for (std::size_t products = fewest; products < best_cost.products; ++products) {
      best_cost_ = CoverCost{products, kAnyLiterals};
      found_ = false;
      try {
        Search();
      } catch (...) {
        // A search that gives up keeps the best cover found before the rounds.
        if (!found_) Restore(best_cost, best, found);
        throw;
      }
      if (found_) return Best();
      Restore(best_cost, best, found);
    }
    Search();
    return Best();
  }

  // The greedy cover after the reductions of the first node, without a search.
  std::optional<std::vector<Cube>> RunGreedy() {
    Prepare();
    Trail trail = NewTrail();
    if (Reduce(trail)) Greedy();
    return Best();
  }

  void Restore(CoverCost cost, const std::vector<std::int32_t>& best, bool found) {
    best_cost_ = cost;
    best_ = best;
    found_ = found;
  }

  // The products that every cover needs by the first node's reductions and its Lagrangian
  // bound (the products of the best cover when no cover is left).
  std::size_t FewestProducts() {
    Trail trail = NewTrail();
    std::size_t products = best_cost_.products;
    if (Reduce(trail)) {
      GatherLiveColumns();
      products = current_.products;
      if (!lag_open_.empty()) {
        lag_cost_.assign(lag_columns_.size(), 1.0);
        const double bound = Subgradient(
            product_weights_, nullptr, 0,
            static_cast<double>(best_cost_.products - current_.products), kFirstLagrangianSteps);
        first_bound_ = false;
        products += static_cast<std::size_t>(std::max(0.0, std::ceil(bound - kBoundSlack)));
      }
    }
    Undo(trail);
    return products;
  }

  // The best cover found so far that is cheaper than the known one, if any.
  std::optional<std::vector<Cube>> Best() const {
    if (!found_) return std::nullopt;
    std::vector<Cube> cubes;
    for (const std::int32_t c : best_) cubes.push_back(columns_[static_cast<std::size_t>(c)]);
    return cubes;
  }

 private:
  void Prepare() {
    owner_.assign(columns_.size(), 0);
    in_set_.assign(words_, 0);
    slack_.assign(columns_.size(), 0);
    open_count_.assign(columns_.size(), 0);
    once_.assign(words_, 0);
    twice_.assign(words_, 0);
    holders_.assign(words_ * 64, 0);
    scratch_.assign(words_, 0);
    product_weights_.assign(row_columns_.size(), 0.0);
    literal_weights_.assign(row_columns_.size(), 0.0);
    lag_hits_.assign(row_columns_.size(), 0);
  }

  bool Open(std::size_t r) const { return (open_[r / 64] >> (r % 64)) & 1; }
  bool InSet(std::size_t r) const { return (in_set_[r / 64] >> (r % 64)) & 1; }
  const std::uint64_t* Bits(std::size_t c) const { return &bits_[c * words_]; }

  // Open rows of column a all covered by column b.
  bool OpenInside(std::size_t a, std::size_t b) const {
    for (std::size_t w = 0; w < words_; ++w) {
      if (Bits(a)[w] & ~Bits(b)[w] & open_[w]) return false;
    }
    return true;
  }
  bool CoversOpen(std::size_t c) const {
    for (std::size_t w = 0; w < words_; ++w) {
      if (Bits(c)[w] & open_[w]) return true;
    }
    return false;
  }

  std::size_t OpenCount(std::size_t c) const {
    std::size_t count = 0;
    for (std::size_t w = 0; w < words_; ++w) {
      count += static_cast<std::size_t>(std::popcount(Bits(c)[w] & open_[w]));
    }
    return count;
  }

  // Drops from cover[first...] each prime whose rows in `open` the rest of the cover holds,
  // the latest first (by how many primes of the cover hold each row).
  void DropRedundant(std::vector<std::size_t>& cover, std::size_t first,
                     const std::vector<std::uint64_t>& open) const {
    std::vector<std::uint32_t>& holders = holders_;
    const auto add = [&](std::size_t c, std::uint32_t by) {
      for (std::size_t w = 0; w < words_; ++w) {
        for (std::uint64_t bits = Bits(c)[w] & open[w]; bits != 0; bits &= bits - 1) {
          holders[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))] += by;
        }
      }
    };
    for (const std::size_t c : cover) add(c, 1);
    for (std::size_t i = cover.size(); i-- > first;) {
      bool redundant = true;
      for (std::size_t w = 0; w < words_ && redundant; ++w) {
        for (std::uint64_t bits = Bits(cover[i])[w] & open[w]; bits != 0 && redundant;
             bits &= bits - 1) {
          redundant = holders[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))] >= 2;
        }
      }
      if (!redundant) continue;
      add(cover[i], ~std::uint32_t{0});  // minus one each
      cover.erase(cover.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The counts go back to zero for the next call.
    for (const std::size_t c : cover) add(c, ~std::uint32_t{0});
  }

  // Completes the current choice greedily (the live prime that covers the most open rows,
  // the fewest literals among equals), drops primes that the others make redundant, and
  // keeps the result when it beats the best cover so far.
  void Greedy() {
    const std::vector<std::uint64_t> saved_open = open_;
    std::vector<std::size_t> picked;
    CoverCost cost = current_;
    // Gains only fall as rows close, so a prime is picked when its gain, counted again, still
    // tops the queue.
    struct Candidate {
      std::size_t gain;
      std::size_t column;
    };
    auto before = [&](const Candidate& a, const Candidate& b) {
      if (a.gain != b.gain) return a.gain < b.gain;
      if (literals_[a.column] != literals_[b.column])
        return literals_[a.column] > literals_[b.column];
      return a.column > b.column;
    };
    std::priority_queue<Candidate, std::vector<Candidate>, decltype(before)> queue(before);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (alive_[c]) queue.push({OpenCount(c), c});
    }
    while (!queue.empty()) {
      limiter_.Check();
      Candidate top = queue.top();
      queue.pop();
      top.gain = OpenCount(top.column);
      if (top.gain == 0) continue;
      if (!queue.empty() && before(top, queue.top())) {
        queue.push(top);
        continue;
      }
      picked.push_back(top.column);
      ++cost.products;
      cost.literals += literals_[top.column];
      for (std::size_t w = 0; w < words_; ++w) open_[w] &= ~Bits(top.column)[w];
    }
    const bool covered =
        std::all_of(open_.begin(), open_.end(), [](std::uint64_t w) { return w == 0; });
    open_ = saved_open;
    if (!covered) return;
    std::vector<std::size_t> cover(chosen_.begin(), chosen_.end());
    cover.insert(cover.end(), picked.begin(), picked.end());
    DropRedundant(cover, chosen_.size(), saved_open);
    cost = current_;
    for (std::size_t i = chosen_.size(); i < cover.size(); ++i) {
      ++cost.products;
      cost.literals += literals_[cover[i]];
    }
    if (!(cost < best_cost_)) return;
    best_cost_ = cost;
    best_.assign(cover.begin(), cover.end());
    found_ = true;
  }

  // Undo records of one search node.
  struct Trail {
    std::vector<std::size_t> killed;
    std::vector<std::size_t> taken;
    std::vector<std::uint64_t> open;
    CoverCost cost;
    // Of the folds: the rows (row, column) given to a column, and the folds made.
    std::vector<std::pair<std::size_t, std::size_t>> joined;
    std::size_t folds = 0;
  };
  Trail NewTrail() const { return Trail{{}, {}, open_, current_, {}, 0}; }

  void Kill(std::size_t c, Trail& trail) {
    alive_[c] = 0;
    trail.killed.push_back(c);
  }
  void Take(std::size_t c, Trail& trail) {
    Kill(c, trail);
    trail.taken.push_back(c);
    chosen_.push_back(static_cast<std::int32_t>(c));
    ++current_.products;
    current_.literals += literals_[c];
    for (std::size_t w = 0; w < words_; ++w) open_[w] &= ~Bits(c)[w];
  }
  void Undo(Trail& trail) {
    for (auto it = trail.joined.rbegin(); it != trail.joined.rend(); ++it) {
      const auto [r, c] = *it;
      bits_[c * words_ + r / 64] &= ~(std::uint64_t{1} << (r % 64));
      row_columns_[r].pop_back();
    }
    folds_.resize(folds_.size() - trail.folds);
    for (const std::size_t c : trail.killed) alive_[c] = 1;
    chosen_.resize(chosen_.size() - trail.taken.size());
    open_ = trail.open;
    current_ = trail.cost;
  }

  // The reductions of a node, pass after pass while a pass takes a prime (or the first closes
  // a row). Returns false when an open row has no prime left.
  bool Reduce(Trail& trail) {
    bool first_pass = true;
    for (bool changed = true; changed; first_pass = false) {
      DropDominatedColumns(DropEmptyColumns(trail), trail);
      // Rows are compared on the first pass only: the rows it would close later are few.
      changed = first_pass && DropDominatedRows();
      CountLivePrimesOfRows();
      if (AnOpenRowHasNoPrime()) return false;
      if (TakeEssentialPrimes(trail)) changed = true;
    }
    return true;
  }

  // column c covers no open row -> drop c. Returns the live columns left.
  std::vector<std::size_t> DropEmptyColumns(Trail& trail) {
    std::vector<std::size_t> alive;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (!alive_[c]) continue;
      if (CoversOpen(c)) {
        alive.push_back(c);
      } else {
        Kill(c, trail);
        ++stats_.empty_columns;
      }
    }
    return alive;
  }

  // column a's open rows all in column b, b of no more literals -> drop a (of columns with the
  // same open rows and literals, the first stays). `columns` cover open rows.
  void DropDominatedColumns(const std::vector<std::size_t>& columns, Trail& trail) {
    for (const std::size_t a : columns) {
      limiter_.Check();
      if (!Dominated(a)) continue;
      Kill(a, trail);
      ++stats_.column_dominance;
    }
  }

  // Whether a live column dominates column a, which covers an open row.
  bool Dominated(std::size_t a) const {
    // A prime that holds a's open rows holds its first open row.
    std::size_t first = 0;
    for (std::size_t w = 0; w < words_; ++w) {
      if (const std::uint64_t bits = Bits(a)[w] & open_[w]; bits != 0) {
        first = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        break;
      }
    }
    for (const std::size_t b : row_columns_[first]) {
      if (a == b || !alive_[b] || literals_[b] > literals_[a]) continue;
      if (!OpenInside(a, b)) continue;
      if (literals_[b] == literals_[a] && OpenInside(b, a) && b > a) continue;
      return true;
    }
    return false;
  }

  // every live prime of open row r covers open row s -> close s (a cover of r covers s; of
  // rows with the same live primes one stays open). Only for tables of few true rows, where
  // it is cheap against the search it saves; returns whether it closed a row.
  bool DropDominatedRows() {
    if (words_ > kMaxRowDominanceWords) return false;
    bool dropped = false;
    std::vector<std::uint64_t>& inside = scratch_;
    for (std::size_t r = 0; r < row_columns_.size(); ++r) {
      if (!Open(r)) continue;
      // The open rows that every live prime of r covers.
      std::copy(open_.begin(), open_.end(), inside.begin());
      for (const std::size_t c : row_columns_[r]) {
        if (!alive_[c]) continue;
        for (std::size_t w = 0; w < words_; ++w) inside[w] &= Bits(c)[w];
      }
      inside[r / 64] &= ~(std::uint64_t{1} << (r % 64));
      for (std::size_t w = 0; w < words_; ++w) {
        if (inside[w] == 0) continue;
        open_[w] &= ~inside[w];
        stats_.row_dominance += static_cast<std::size_t>(std::popcount(inside[w]));
        dropped = true;
      }
    }
    return dropped;
  }

  // The rows (open or not) that one live prime covers, in once_, and that two or more
  // cover, in twice_.
  void CountLivePrimesOfRows() {
    std::fill(once_.begin(), once_.end(), 0);
    std::fill(twice_.begin(), twice_.end(), 0);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (!alive_[c]) continue;
      for (std::size_t w = 0; w < words_; ++w) {
        twice_[w] |= once_[w] & Bits(c)[w];
        once_[w] |= Bits(c)[w];
      }
    }
  }

  // an open row without a live prime -> no cover completes the choice. After
  // CountLivePrimesOfRows.
  bool AnOpenRowHasNoPrime() const {
    for (std::size_t w = 0; w < words_; ++w) {
      if (open_[w] & ~once_[w]) return true;
    }
    return false;
  }

  // an open row with one live prime -> take that prime. After CountLivePrimesOfRows; returns
  // whether it took a prime.
  bool TakeEssentialPrimes(Trail& trail) {
    bool taken = false;
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = once_[w] & ~twice_[w]; bits != 0; bits &= bits - 1) {
        const std::size_t r = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        if (!Open(r)) continue;  // covered by a prime taken just now
        for (const std::size_t c : row_columns_[r]) {
          if (!alive_[c]) continue;
          Take(c, trail);
          ++stats_.essential;
          taken = true;
          break;
        }
      }
    }
    return taken;
  }

  // The bound of the current choice and a set of open rows, picked in the given order, no
  // two of which share a live prime. Keeps the set in independent_ and in_set_, the cheapest
  // prime of each in cheapest_, and which row of the set each of their primes covers in
  // owner_.
  CoverCost IndependentRowsBound(const std::vector<std::pair<std::size_t, std::size_t>>& rows) {
    const std::size_t words = words_;
    // The rows that share a live prime with row r (r among them).
    auto neighbours = [&](std::size_t r, std::uint64_t* out) {
      std::fill(out, out + words, 0);
      for (const std::size_t c : row_columns_[r]) {
        if (!alive_[c]) continue;
        for (std::size_t w = 0; w < words; ++w) out[w] |= Bits(c)[w];
      }
    };
    // Greedily in the given order.
    std::vector<std::size_t> set;
    std::vector<std::uint64_t>& shared = scratch_;
    std::fill(shared.begin(), shared.end(), 0);
    std::vector<std::uint64_t> near(words);
    for (const auto& [key, r] : rows) {
      if ((shared[r / 64] >> (r % 64)) & 1) continue;
      set.push_back(r);
      neighbours(r, near.data());
      for (std::size_t w = 0; w < words; ++w) shared[w] |= near[w];
    }
    // Then, while it can: a row of the set gives way to two rows that only it kept out and
    // that share no live prime with each other.
    std::vector<std::uint64_t> around;  // the neighbours of set[i] at i * words
    std::vector<std::uint64_t> candidates(words);
    for (bool grown = true; grown;) {
      grown = false;
      around.assign(set.size() * words, 0);
      std::fill(once_.begin(), once_.end(), 0);
      std::fill(twice_.begin(), twice_.end(), 0);
      for (std::size_t i = 0; i < set.size(); ++i) {
        neighbours(set[i], &around[i * words]);
        for (std::size_t w = 0; w < words; ++w) {
          twice_[w] |= once_[w] & around[i * words + w];
          once_[w] |= around[i * words + w];
        }
      }
      for (std::size_t i = 0; i < set.size() && !grown; ++i) {
        for (std::size_t w = 0; w < words; ++w) {
          candidates[w] = around[i * words + w] & once_[w] & ~twice_[w] & open_[w];
        }
        candidates[set[i] / 64] &= ~(std::uint64_t{1} << (set[i] % 64));
        for (std::size_t w = 0; w < words && !grown; ++w) {
          for (std::uint64_t bits = candidates[w]; bits != 0 && !grown; bits &= bits - 1) {
            const std::size_t first = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            neighbours(first, near.data());
            for (std::size_t v = 0; v < words; ++v) {
              const std::uint64_t apart = candidates[v] & ~near[v];
              if (apart == 0) continue;
              set[i] = first;
              set.push_back(v * 64 + static_cast<std::size_t>(std::countr_zero(apart)));
              grown = true;
              break;
            }
          }
        }
      }
    }
    CoverCost bound = current_;
    cheapest_.clear();
    std::fill(in_set_.begin(), in_set_.end(), 0);
    for (std::size_t i = 0; i < set.size(); ++i) {
      std::size_t cheapest = std::numeric_limits<std::size_t>::max();
      for (const std::size_t c : row_columns_[set[i]]) {
        if (!alive_[c]) continue;
        owner_[c] = i;
        cheapest = std::min(cheapest, literals_[c]);
      }
      cheapest_.push_back(cheapest);
      in_set_[set[i] / 64] |= std::uint64_t{1} << (set[i] % 64);
      ++bound.products;
      bound.literals += cheapest;
    }
    independent_ = std::move(set);
    return bound;
  }

  // The larger of the bounds of the rows picked in two orders; the last call leaves its set.
  CoverCost LargerIndependentRowsBound(
      const std::vector<std::pair<std::size_t, std::size_t>>& first,
      const std::vector<std::pair<std::size_t, std::size_t>>& second) {
    const CoverCost by_first = IndependentRowsBound(first);
    const CoverCost by_second = IndependentRowsBound(second);
    if (!(by_second < by_first)) return by_second;
    return IndependentRowsBound(first);
  }

  // The weight of a cover: its products, then its literals, as one number.
  static std::uint64_t WeightOf(CoverCost cost) {
    return cost.products * kProductWeight + cost.literals;
  }

  // A lower bound of the weight of any cover that completes the current choice, from weights
  // given to the open rows such that the rows of each live prime weigh no more than the prime
  // (a prime weighs a product and its literals): the rows of the independent set first, each
  // its cheapest prime, then every other open row, in the given order, as much as the primes
  // that cover it have left. Keeps what each live prime has left in slack_.
  std::uint64_t DualBound(const std::vector<std::pair<std::size_t, std::size_t>>& rows) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (alive_[c]) slack_[c] = kProductWeight + literals_[c];
    }
    std::uint64_t total = WeightOf(current_);
    auto give = [&](std::size_t r, std::uint64_t weight) {
      total += weight;
      for (const std::size_t c : row_columns_[r]) {
        if (alive_[c]) slack_[c] -= weight;
      }
    };
    for (std::size_t i = 0; i < independent_.size(); ++i) {
      give(independent_[i], kProductWeight + cheapest_[i]);
    }
    for (const auto& [key, r] : rows) {
      if (InSet(r)) continue;
      std::uint64_t weight = std::numeric_limits<std::uint64_t>::max();
      for (const std::size_t c : row_columns_[r]) {
        if (alive_[c]) weight = std::min(weight, slack_[c]);
      }
      if (weight != 0) give(r, weight);
    }
    return total;
  }

  // The live primes with their open rows (at lag_rows_[lag_start_[i]...]), and the open rows.
  void GatherLiveColumns() {
    lag_columns_.clear();
    lag_start_.clear();
    lag_rows_.clear();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (!alive_[c]) continue;
      lag_columns_.push_back(c);
      lag_start_.push_back(lag_rows_.size());
      for (std::size_t w = 0; w < words_; ++w) {
        for (std::uint64_t bits = Bits(c)[w] & open_[w]; bits != 0; bits &= bits - 1) {
          lag_rows_.push_back(static_cast<std::uint32_t>(
              w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
        }
      }
    }
    lag_start_.push_back(lag_rows_.size());
    lag_open_.clear();
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = open_[w]; bits != 0; bits &= bits - 1) {
        lag_open_.push_back(
            static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
      }
    }
  }

  // Lagrangian bounds of the covers that complete the current choice, from weights u given
  // to the open rows (the multipliers of their rows' constraints): the products such a cover
  // needs, and when those are as many as the best cover has left, the literals of such a
  // cover of that many products. Each bound is the sum of u plus, for each live prime, the
  // part of its cost below the weight of its open rows; the weights climb by steps along the
  // rows left uncovered or covered twice by the primes that they pick (subgradient steps),
  // from those of the node before. A prime is dropped when a cover with it exceeds the bound
  // that a better cover must meet, and taken when one without it does. Returns nothing when
  // no better cover completes the choice, else whether it dropped or took a prime.
  std::optional<bool> LagrangianBound(Trail& trail) {
    GatherLiveColumns();
    if (lag_open_.empty()) return false;
    if (best_cost_.products <= current_.products) return std::nullopt;
    // A better cover completes the choice with at most this many products, and when with
    // that many, with fewer literals than this.
    const std::size_t left = best_cost_.products - current_.products;
    const double literals_left =
        static_cast<double>(best_cost_.literals) - static_cast<double>(current_.literals);
    const std::size_t steps = first_bound_ ? kFirstLagrangianSteps : kLagrangianSteps;
    first_bound_ = false;
    lag_cost_.assign(lag_columns_.size(), 1.0);
    const double products =
        Subgradient(product_weights_, nullptr, 0, static_cast<double>(left), steps);
    if (products > static_cast<double>(left) + kBoundSlack) return std::nullopt;
    CoverByReducedCosts();
    if (best_cost_.products <= current_.products) return std::nullopt;
    bool changed = Fix(products, static_cast<double>(left), trail, stats_.lagrangian_drops,
                       stats_.lagrangian_takes);
    // A cover of fewer products needs more than `left - 1`: a better one has exactly `left`
    // products, and then its literals are bounded below by the literal costs with a weight
    // per product (the multiplier of the bound on the products).
    if (changed || products <= static_cast<double>(left) - 1 + kBoundSlack) return changed;
    for (std::size_t i = 0; i < lag_columns_.size(); ++i) {
      lag_cost_[i] = static_cast<double>(literals_[lag_columns_[i]]);
    }
    const double literals =
        Subgradient(literal_weights_, &product_price_, left, literals_left - 1, steps);
    if (literals > literals_left - 1 + kBoundSlack) return std::nullopt;
    return Fix(literals, literals_left - 1, trail, stats_.lagrangian_literal_drops,
               stats_.lagrangian_literal_takes);
  }

  // Completes the current choice with the live primes in the order of their reduced costs
  // (the fewest literals among equals), each that covers an open row, drops those that the
  // others make redundant, and keeps the result when it beats the best cover.
  void CoverByReducedCosts() {
    std::vector<std::size_t>& order = lag_order_;
    order.resize(lag_columns_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (lag_reduced_[a] != lag_reduced_[b]) return lag_reduced_[a] < lag_reduced_[b];
      return literals_[lag_columns_[a]] < literals_[lag_columns_[b]];
    });
    std::vector<std::uint64_t>& open = once_;
    std::copy(open_.begin(), open_.end(), open.begin());
    std::vector<std::size_t>& picked = lag_picked_;
    picked.clear();
    bool covered = false;
    for (const std::size_t i : order) {
      const std::size_t c = lag_columns_[i];
      bool useful = false;
      covered = true;
      for (std::size_t w = 0; w < words_; ++w) {
        useful = useful || (Bits(c)[w] & open[w]) != 0;
        open[w] &= ~Bits(c)[w];
        covered = covered && open[w] == 0;
      }
      if (useful) picked.push_back(c);
      if (covered) break;
    }
    if (!covered) return;
    DropRedundant(picked, 0, open_);
    CoverCost cost = current_;
    for (const std::size_t c : picked) {
      ++cost.products;
      cost.literals += literals_[c];
    }
    if (!(cost < best_cost_)) return;
    const CoverCost saved = current_;
    const std::size_t chosen = chosen_.size();
    for (const std::size_t c : picked) chosen_.push_back(static_cast<std::int32_t>(c));
    current_ = cost;
    KeepAsBest();
    current_ = saved;
    chosen_.resize(chosen);
  }

  // The bound of the open rows' weights u (and of `price` per product beyond `cap` products
  // when given) with the costs lag_cost_ of the live primes: sum of u, plus each prime's cost
  // (and price) less the weight of its rows where that is below 0, less price * cap. Leaves
  // each prime's cost less its rows' weight in lag_reduced_.
  double LagrangianValue(const std::vector<double>& u, double price, std::size_t cap) {
    double bound = -price * static_cast<double>(cap);
    for (const std::uint32_t r : lag_open_) bound += u[r];
    for (std::size_t i = 0; i < lag_columns_.size(); ++i) {
      limiter_.Check();
      double weight = 0;
      for (std::size_t k = lag_start_[i]; k < lag_start_[i + 1]; ++k) weight += u[lag_rows_[k]];
      lag_reduced_[i] = lag_cost_[i] + price - weight;
      if (lag_reduced_[i] < 0) bound += lag_reduced_[i];
    }
    return bound;
  }

  // Subgradient steps on the weights u (and the price, when given) towards a bound above
  // `target`: returns the best bound found, stopping once it exceeds `target`, and leaves its
  // weights in u and its reduced costs in lag_reduced_.
  double Subgradient(std::vector<double>& u, double* price, std::size_t cap, double target,
                     std::size_t steps) {
    lag_reduced_.resize(lag_columns_.size());
    std::vector<double>& best_u = lag_best_u_;
    std::vector<int>& hits = lag_hits_;
    double best_bound = -std::numeric_limits<double>::infinity();
    double best_price = price != nullptr ? *price : 0;
    double scale = 1.0;
    std::size_t since_better = 0;
    for (std::size_t step = 0;; ++step) {
      const double bound = LagrangianValue(u, price != nullptr ? *price : 0, cap);
      if (!std::isfinite(bound)) {
        // Steps gone astray: start again from no weights.
        std::fill(u.begin(), u.end(), 0.0);
        if (price != nullptr) *price = 0;
        best_bound = LagrangianValue(u, 0, cap);
        best_u.assign(u.begin(), u.end());
        best_price = 0;
        break;
      }
      if (bound > best_bound + kBoundSlack) {
        best_bound = bound;
        best_u.assign(u.begin(), u.end());
        if (price != nullptr) best_price = *price;
        since_better = 0;
      } else if (++since_better >= 4) {
        scale /= 2;
        since_better = 0;
      }
      if (best_bound > target + kBoundSlack || step >= steps) break;
      // The rows left uncovered (+1) or covered more than once (-1) by the picked primes, and
      // the picked primes beyond the cap.
      for (const std::uint32_t r : lag_open_) hits[r] = 1;
      std::ptrdiff_t picked = -static_cast<std::ptrdiff_t>(cap);
      for (std::size_t i = 0; i < lag_columns_.size(); ++i) {
        if (lag_reduced_[i] >= 0) continue;
        ++picked;
        for (std::size_t k = lag_start_[i]; k < lag_start_[i + 1]; ++k) --hits[lag_rows_[k]];
      }
      double norm = 0;
      for (const std::uint32_t r : lag_open_) {
        if (hits[r] < 0 && u[r] <= 0) hits[r] = 0;  // the weight stays at 0
        norm += static_cast<double>(hits[r]) * hits[r];
      }
      if (price != nullptr) {
        norm += static_cast<double>(picked) * static_cast<double>(picked);
      }
      if (norm == 0) break;  // the picked primes cover every row once: the bound is exact
      const double move = scale * (target + 1 - bound) / norm;
      for (const std::uint32_t r : lag_open_) u[r] = std::max(0.0, u[r] + move * hits[r]);
      if (price != nullptr) *price += move * static_cast<double>(picked);
    }
    u.assign(best_u.begin(), best_u.end());
    if (price != nullptr) *price = best_price;
    return LagrangianValue(u, price != nullptr ? *price : 0, cap);
  }

  // Drops the live primes whose reduced cost lifts `bound` above `limit`, and takes those
  // whose negative reduced cost does so when left out. Returns whether it changed a prime.
  bool Fix(double bound, double limit, Trail& trail, std::size_t& drops, std::size_t& takes) {
    bool changed = false;
    for (std::size_t i = 0; i < lag_columns_.size(); ++i) {
      if (lag_reduced_[i] > 0 && bound + lag_reduced_[i] > limit + kBoundSlack) {
        Kill(lag_columns_[i], trail);
        ++drops;
        changed = true;
      }
    }
    for (std::size_t i = 0; i < lag_columns_.size(); ++i) {
      const std::size_t c = lag_columns_[i];
      if (lag_reduced_[i] < 0 && alive_[c] && bound - lag_reduced_[i] > limit + kBoundSlack) {
        Take(c, trail);
        ++takes;
        changed = true;
      }
    }
    return changed;
  }

  // open row r that only the primes of set row i cover -> drop i's primes that miss r. Holds
  // when the bound has as many products as the best cover: a better cover then takes exactly
  // one prime for each row of the independent set and nothing else (the primes of no row of
  // the set, and those too dear for their row, are gone by their slack already). Returns
  // false when an open row is left without a prime; sets `dropped` when it drops one.
  bool NarrowToOnePrimeEach(Trail& trail, bool& dropped) {
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = open_[w] & ~in_set_[w]; bits != 0; bits &= bits - 1) {
        const std::size_t r = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
        std::size_t only = kNone;
        bool several = false;
        for (const std::size_t c : row_columns_[r]) {
          if (!alive_[c]) continue;
          if (only == kNone) {
            only = owner_[c];
          } else if (owner_[c] != only) {
            several = true;
            break;
          }
        }
        if (only == kNone) return false;
        if (several) continue;
        for (const std::size_t c : row_columns_[independent_[only]]) {
          if (!alive_[c] || ((Bits(c)[r / 64] >> (r % 64)) & 1)) continue;
          Kill(c, trail);
          ++stats_.one_prime_each;
          dropped = true;
        }
      }
    }
    return true;
  }

  // dual bound + slack of prime c >= the best cover -> drop c: a cover with c weighs at least
  // that. Returns whether it dropped a prime.
  bool DropPrimesBySlack(std::uint64_t dual, std::uint64_t best, Trail& trail) {
    bool dropped = false;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (!alive_[c] || dual + slack_[c] < best) continue;
      Kill(c, trail);
      ++stats_.slack;
      dropped = true;
    }
    return dropped;
  }

  // An open row, its number of live primes, and the number of open rows that those cover
  // (summed over the primes): the rows that taking one of its primes may close.
  struct OpenRow {
    std::size_t row;
    std::size_t primes;
    std::size_t blocked;
  };

  // The open rows in order.
  std::vector<OpenRow> OpenRows() {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (alive_[c]) open_count_[c] = OpenCount(c);
    }
    std::vector<OpenRow> rows;
    for (std::size_t r = 0; r < row_columns_.size(); ++r) {
      if (!Open(r)) continue;
      OpenRow open{r, 0, 0};
      for (const std::size_t c : row_columns_[r]) {
        if (!alive_[c]) continue;
        ++open.primes;
        open.blocked += open_count_[c];
      }
      rows.push_back(open);
    }
    return rows;
  }

  // The bound of the node: the larger of the independent rows' bounds of two orders of the
  // open rows, those whose primes cover the fewest open rows first (they block the fewest
  // others), and those with the fewest live primes first. Fills `by_blocked` with the first
  // order.
  CoverCost Bound(const std::vector<OpenRow>& rows,
                  std::vector<std::pair<std::size_t, std::size_t>>& by_blocked) {
    std::vector<std::pair<std::size_t, std::size_t>> by_primes;
    by_blocked.clear();
    for (const OpenRow& open : rows) {
      by_blocked.push_back({open.blocked, open.row});
      by_primes.push_back(
          {open.primes * kCountScale + std::min(open.blocked, kCountScale - 1), open.row});
    }
    std::sort(by_blocked.begin(), by_blocked.end());
    std::sort(by_primes.begin(), by_primes.end());
    return LargerIndependentRowsBound(by_blocked, by_primes);
  }

  // The row to branch on: the open row with the fewest live primes, of those the one that
  // blocks the most rows, of those the first. `rows` is not empty.
  static std::size_t BranchRow(const std::vector<OpenRow>& rows) {
    const OpenRow* branch = &rows.front();
    for (const OpenRow& open : rows) {
      if (open.primes < branch->primes ||
          (open.primes == branch->primes && open.blocked > branch->blocked)) {
        branch = &open;
      }
    }
    return branch->row;
  }

  // A fold (Gimpel's reduction): open row r has two live primes, p covering r and one other
  // open row s, q of as many literals covering r and the rows T, and a prime of s other than
  // p of no more literals (else a cover that needs both p and q weighs more than the fold
  // counts). A cover takes p or q.
  // Drop both and rows r and s, give each row of T the primes of s, and count one prime of
  // their weight: a cover of the rest that covers s completes with q (it covers T through
  // their own primes or with q), one that does not with p (T is covered by its own primes).
  // Returns whether it folded.
  bool Fold(Trail& trail) {
    bool folded = false;
    while (FoldOne(trail)) folded = true;
    return folded;
  }

  bool FoldOne(Trail& trail) {
    // The open rows with exactly two live primes.
    std::vector<std::uint64_t>& once = once_;
    std::vector<std::uint64_t>& twice = twice_;
    std::vector<std::uint64_t>& more = scratch_;
    std::fill(once.begin(), once.end(), 0);
    std::fill(twice.begin(), twice.end(), 0);
    std::fill(more.begin(), more.end(), 0);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (!alive_[c]) continue;
      for (std::size_t w = 0; w < words_; ++w) {
        const std::uint64_t bits = Bits(c)[w] & open_[w];
        more[w] |= twice[w] & bits;
        twice[w] |= once[w] & bits;
        once[w] |= bits;
      }
    }
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = twice[w] & ~more[w]; bits != 0; bits &= bits - 1) {
        const std::size_t r = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        std::size_t live[2] = {0, 0};
        std::size_t count = 0;
        for (const std::uint32_t c : row_columns_[r]) {
          if (alive_[c] && count < 2) live[count++] = c;
        }
        if (count != 2 || literals_[live[0]] != literals_[live[1]]) continue;
        for (const bool swap : {false, true}) {
          const std::size_t p = live[swap ? 1 : 0];
          const std::size_t q = live[swap ? 0 : 1];
          if (OpenCount(p) != 2) continue;
          std::size_t s = 0;
          for (std::size_t v = 0; v < words_; ++v) {
            std::uint64_t other = Bits(p)[v] & open_[v];
            if (v == r / 64) other &= ~(std::uint64_t{1} << (r % 64));
            if (other != 0) s = v * 64 + static_cast<std::size_t>(std::countr_zero(other));
          }
          if ((Bits(q)[s / 64] >> (s % 64)) & 1) continue;
          // A cover may need both p and q, p only for s: the fold then counts it a prime of
          // s instead of p, which must cost no more than p.
          bool cheap = false;
          for (const std::uint32_t c : row_columns_[s]) {
            cheap = cheap || (c != p && alive_[c] && literals_[c] <= literals_[p]);
          }
          if (!cheap) continue;
          FoldPair(trail, r, s, p, q);
          return true;
        }
      }
    }
    return false;
  }

  void FoldPair(Trail& trail, std::size_t r, std::size_t s, std::size_t p, std::size_t q) {
    Folded fold{p, q, {}};
    for (const std::uint32_t c : row_columns_[s]) {
      if (alive_[c] && c != p) fold.row_primes.push_back(c);
    }
    open_[r / 64] &= ~(std::uint64_t{1} << (r % 64));
    open_[s / 64] &= ~(std::uint64_t{1} << (s % 64));
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = Bits(q)[w] & open_[w]; bits != 0; bits &= bits - 1) {
        const std::size_t t = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        for (const std::uint32_t c : fold.row_primes) {
          std::uint64_t& word = bits_[c * words_ + t / 64];
          const std::uint64_t bit = std::uint64_t{1} << (t % 64);
          if (word & bit) continue;
          word |= bit;
          row_columns_[t].push_back(c);
          trail.joined.push_back({t, c});
        }
      }
    }
    Kill(p, trail);
    Kill(q, trail);
    ++current_.products;
    current_.literals += literals_[p];
    folds_.push_back(std::move(fold));
    ++trail.folds;
    ++stats_.folds;
  }

  // The choice covers every row and, cheaper than the best cover, becomes it.
  void KeepAsBest() {
    best_cost_ = current_;
    best_ = chosen_;
    // The folds, innermost first: the row they closed is covered -> their other prime.
    for (auto fold = folds_.rbegin(); fold != folds_.rend(); ++fold) {
      bool covered = false;
      for (const std::int32_t c : best_) {
        covered = covered || std::find(fold->row_primes.begin(), fold->row_primes.end(),
                                       static_cast<std::uint32_t>(c)) != fold->row_primes.end();
      }
      best_.push_back(static_cast<std::int32_t>(covered ? fold->other : fold->pair));
    }
    found_ = true;
    ++stats_.covers;
  }

  // Reduces and bounds the node until the bounds drop no prime. Returns the row to branch on,
  // or nothing when the node is done: no cover completes the choice, none beats the best
  // cover, or the choice covers every row (it is kept as the best cover).
  std::optional<std::size_t> ReduceAndBound(Trail& trail) {
    std::vector<std::pair<std::size_t, std::size_t>> by_blocked;
    std::size_t lagrangian_runs = 0;
    while (true) {
      if (!Reduce(trail)) {
        ++stats_.dead_ends;
        return std::nullopt;
      }
      if (!(current_ < best_cost_)) {
        ++stats_.cost_cuts;
        return std::nullopt;
      }
      const std::vector<OpenRow> rows = OpenRows();
      if (rows.empty()) {
        KeepAsBest();
        return std::nullopt;
      }
      const CoverCost bound = Bound(rows, by_blocked);
      if (!(bound < best_cost_)) {
        ++stats_.independent_rows_cuts;
        return std::nullopt;
      }
      const std::uint64_t best = WeightOf(best_cost_);
      const std::uint64_t dual = DualBound(by_blocked);
      if (dual >= best) {
        ++stats_.dual_bound_cuts;
        return std::nullopt;
      }
      bool dropped = DropPrimesBySlack(dual, best, trail);
      if (!dropped && lagrangian_runs++ < kLagrangianRuns) {
        const CoverCost best_before = best_cost_;
        const std::optional<bool> changed = LagrangianBound(trail);
        if (!changed) {
          ++stats_.lagrangian_cuts;
          return std::nullopt;
        }
        // A better cover found on the way: the bounds above are bounded again by it.
        if (*changed || best_cost_ != best_before) continue;
      }
      if (bound.products == best_cost_.products && !NarrowToOnePrimeEach(trail, dropped)) {
        ++stats_.dead_ends;
        return std::nullopt;
      }
      // Folding comes last: it is dearer than the bounds and spares a branch.
      if (!dropped && !Fold(trail)) return BranchRow(rows);
    }
  }

  // The live primes of the row to branch on, those that cover the most open rows first (good
  // covers are found early), then those of the fewest literals.
  std::vector<std::size_t> BranchOrder(std::size_t row) const {
    std::vector<std::size_t> candidates;
    for (const std::size_t c : row_columns_[row]) {
      if (alive_[c]) candidates.push_back(c);
    }
    std::vector<std::size_t> gain(columns_.size(), 0);
    for (const std::size_t c : candidates) gain[c] = OpenCount(c);
    std::sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
      if (gain[a] != gain[b]) return gain[a] > gain[b];
      return literals_[a] < literals_[b];
    });
    return candidates;
  }

  // Takes each live prime of the row in turn and searches on; every cover with a tried prime
  // has been seen, so the later branches go without it.
  void Branch(std::size_t row, Trail& trail) {
    ++stats_.branches;
    for (const std::size_t c : BranchOrder(row)) {
      Trail branch = NewTrail();
      Take(c, branch);
      Search();
      Undo(branch);
      Kill(c, trail);
    }
  }

  void Search() {
    limiter_.Check();
    ++stats_.nodes;
    Trail trail = NewTrail();
    if (const std::optional<std::size_t> row = ReduceAndBound(trail)) Branch(*row, trail);
    Undo(trail);
  }

  Limiter& limiter_;
  MinimumCoverStats& stats_;
  std::vector<Cube> columns_;
  std::vector<std::size_t> literals_;
  std::size_t words_ = 1;
  std::vector<std::uint64_t> bits_;  // the rows of column c at words c * words_ ...
  std::vector<std::vector<std::uint32_t>> row_columns_;
  std::vector<std::uint64_t> open_;
  std::vector<char> alive_;  // not vector<bool>: read in every inner loop
  // The last independent set of rows, the fewest literals of a live prime of each, and for
  // the primes of its rows the index of their row in it.
  std::vector<std::size_t> independent_;
  std::vector<std::size_t> cheapest_;
  std::vector<std::size_t> owner_;
  std::vector<std::uint64_t> in_set_;  // the rows of independent_
  std::vector<std::uint64_t> slack_;   // of the live primes, after DualBound
  // Scratch row bitsets.
  std::vector<std::uint64_t> once_;
  std::vector<std::uint64_t> twice_;
  // DropRedundant's count of the cover's primes that hold each row; zero between its calls.
  mutable std::vector<std::uint32_t> holders_;
  std::vector<std::uint64_t> scratch_;
  // Of LagrangianBound: the weights of the rows (kept from node to node), the live primes
  // with their open rows at lag_rows_[lag_start_[i]...], and scratch.
  std::vector<double> product_weights_;
  std::vector<double> literal_weights_;
  double product_price_ = 0;
  bool first_bound_ = true;
  std::vector<double> lag_cost_;
  std::vector<std::size_t> lag_order_;
  std::vector<std::size_t> lag_picked_;
  std::vector<std::size_t> lag_columns_;
  std::vector<std::size_t> lag_start_;
  std::vector<std::uint32_t> lag_rows_;
  std::vector<std::uint32_t> lag_open_;
  std::vector<double> lag_reduced_;
  std::vector<double> lag_best_u_;
  std::vector<int> lag_hits_;
  std::vector<std::size_t> open_count_;  // OpenCount of the live primes at the current node
  std::vector<std::int32_t> chosen_;
  // The folds on the way to the current node: the two primes of the folded row (`pair` covers
  // the row closed with it) and the primes given from that row to the others.
  struct Folded {
    std::size_t pair;
    std::size_t other;
    std::vector<std::uint32_t> row_primes;
  };
  std::vector<Folded> folds_;
  CoverCost current_;
  CoverCost best_cost_;
  std::vector<std::int32_t> best_;
  bool found_ = false;
};

}  // namespace

std::optional<std::vector<Cube>> MinimumCover(std::size_t n,
                                              const std::vector<std::uint64_t>& table,
                                              const std::vector<Cube>& known,
                                              const WorkControl& control,
                                              MinimumCoverStats* stats) {
  return MinimumCover(n, table, {}, known, control, stats);
}

std::optional<std::vector<Cube>> MinimumCover(std::size_t n,
                                              const std::vector<std::uint64_t>& table,
                                              const std::vector<std::uint64_t>& dont_care,
                                              const std::vector<Cube>& known,
                                              const WorkControl& control, MinimumCoverStats* stats,
                                              std::vector<Cube>* found) {
  if (n > kMaxMinimisedVariables) return std::nullopt;
  Limiter limiter(control);
  MinimumCoverStats uncounted;
  MinimumCoverStats& counts = stats != nullptr ? *stats : uncounted;
  std::optional<CoverSearch> search;
  try {
    std::vector<std::uint64_t> allowed = table;
    for (std::size_t w = 0; w < dont_care.size() && w < allowed.size(); ++w) {
      allowed[w] |= dont_care[w];
    }
    std::vector<Cube> primes = PrimeImplicants(n, allowed, limiter);
    counts.primes += primes.size();
    search.emplace(n, table, std::move(primes), CostOf(known), limiter, counts);
    std::optional<std::vector<Cube>> better = search->Run();
    if (better) return better;
    return known;
  } catch (const GiveUp&) {
    if (found != nullptr && search) {
      if (std::optional<std::vector<Cube>> best = search->Best()) *found = std::move(*best);
    }
    return std::nullopt;
  }
}

std::optional<std::vector<Cube>> GreedyCover(std::size_t n, const std::vector<std::uint64_t>& table,
                                             const std::vector<std::uint64_t>& dont_care,
                                             const WorkControl& control) {
  if (n > kMaxMinimisedVariables) return std::nullopt;
  Limiter limiter(control);
  MinimumCoverStats uncounted;
  try {
    std::vector<std::uint64_t> allowed = table;
    for (std::size_t w = 0; w < dont_care.size() && w < allowed.size(); ++w) {
      allowed[w] |= dont_care[w];
    }
    constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
    CoverSearch search(n, table, PrimeImplicants(n, allowed, limiter), CoverCost{kAny, kAny},
                       limiter, uncounted);
    return search.RunGreedy();
  } catch (const GiveUp&) {
    return std::nullopt;
  }
}

}  // namespace boolequ
