/*
 * Searches for the cheapest set of cubes that covers exactly the rows set in a truth table, given
 * a known cover to beat. MinimumCover first builds all prime implicants by repeated merging, then
 * CoverSearch picks among them by branch and bound, with the known cover's cost as the first
 * bound. One Limiter is polled by both stages. A limit reached anywhere throws GiveUp, which ends
 * as an empty result, while a cancel leaves as SolveCancelled.
 */
#include "frm_bool_equ/minimum_cover.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <unordered_set>

#include "frm_bool_equ/truth_table_solver.h"

namespace boolequ {

// A cube has one literal per set bit of care: cubes with care 0b011 and 0b100 cost 2 products and
// 3 literals.
CoverCost CostOf(const std::vector<Cube>& cubes) {
  CoverCost cost{cubes.size(), 0};
  for (const Cube& cube : cubes)
    cost.literals += static_cast<std::size_t>(std::popcount(cube.care));
  return cost;
}

namespace {

// Implicants of one merge level, and row-prime incidences, that the search holds at most.
constexpr std::size_t kMaxLevelImplicants = std::size_t{1} << 21;
// Each incidence is a 4-byte index kept in lists by prime and by row, so this bounds memory: 1 <<
// 24 of them fill 64 MiB in one direction.
constexpr std::size_t kMaxIncidences = std::size_t{1} << 24;

// Thrown when a limit is reached; it unwinds the whole recursion, so no half-finished search is
// taken for a proof.
struct GiveUp {};

class Limiter {
 public:
  explicit Limiter(const MinimumCoverLimits& limits) : limits_(limits) {}
  void Check() {
    // Only every 256th call looks at the flag and the clock, which keeps the check cheap in inner
    // loops; a small input may finish without a single look.
    if ((++calls_ & 0xFF) != 0) return;
    if (limits_.cancel != nullptr && limits_.cancel->load(std::memory_order_relaxed)) {
      throw SolveCancelled();
    }
    if (limits_.deadline && std::chrono::steady_clock::now() > *limits_.deadline) throw GiveUp();
  }

 private:
  const MinimumCoverLimits& limits_;
  std::size_t calls_ = 0;
};

// A cube as one key: care in the high half, value in the low half.
std::uint64_t KeyOf(std::uint64_t care, std::uint64_t value) {
  // Both halves must fit in 32 bits, or care would lose its top bits and value would spill into
  // care.
  return (care << 32) | value;
}

// Starts from single rows, which care about every variable, and joins cubes that differ in one
// cared bit; a cube that joins with none is prime. With n = 2 and rows 1 and 3 set, the two rows
// differ in bit 0b10 and merge into care 0b01, value 0b01, the only prime. Each level cares about
// one variable fewer, so the loop ends.
std::vector<Cube> PrimeImplicants(std::size_t n, const std::vector<std::uint64_t>& table,
                                  Limiter& limiter) {
  const std::uint64_t full = (std::uint64_t{1} << n) - 1;
  std::vector<std::uint64_t> level;
  for (std::uint64_t row = 0; row <= full; ++row) {
    if ((table[row / 64] >> (row % 64)) & 1) level.push_back(KeyOf(full, row));
  }
  std::vector<Cube> primes;
  while (!level.empty()) {
    const std::unordered_set<std::uint64_t> present(level.begin(), level.end());
    std::unordered_set<std::uint64_t> merged;
    std::unordered_set<std::uint64_t> next;
    for (const std::uint64_t key : level) {
      limiter.Check();
      const std::uint64_t care = key >> 32;
      const std::uint64_t value = key & 0xFFFFFFFFu;
      // Tries only the cared bits that are 0 in value, so each pair is met once, from its lower
      // member, and the merged value needs no change.
      for (std::uint64_t bits = care & ~value; bits != 0; bits &= bits - 1) {
        const std::uint64_t bit = bits & (~bits + 1);
        const std::uint64_t neighbour = key | bit;
        if (!present.contains(neighbour)) continue;
        merged.insert(key);
        merged.insert(neighbour);
        // The same larger cube can come from several pairs; the set keeps it once.
        next.insert(KeyOf(care & ~bit, value));
      }
      if (next.size() > kMaxLevelImplicants) throw GiveUp();
    }
    for (const std::uint64_t key : level) {
      if (!merged.contains(key)) primes.push_back({key >> 32, key & 0xFFFFFFFFu});
    }
    level.assign(next.begin(), next.end());
    // The set's iteration order is unspecified; sorting fixes the order of the primes.
    std::sort(level.begin(), level.end());
  }
  return primes;
}

class CoverSearch {
 public:
  CoverSearch(std::size_t n, const std::vector<std::uint64_t>& table, std::vector<Cube> primes,
              CoverCost known_cost, Limiter& limiter)
      : limiter_(limiter), best_cost_(known_cost) {
    const std::uint64_t full = (std::uint64_t{1} << n) - 1;
    // Numbers the set rows from 0 without gaps: if rows 1 and 3 are set, they become 0 and 1. A
    // prime covers set rows only, so the -1 entries are not looked up below.
    std::vector<std::int32_t> row_of(full + 1, -1);
    std::size_t rows = 0;
    for (std::uint64_t row = 0; row <= full; ++row) {
      if ((table[row / 64] >> (row % 64)) & 1) row_of[row] = static_cast<std::int32_t>(rows++);
    }
    std::vector<std::vector<std::int32_t>> column_rows;
    std::size_t incidences = 0;
    for (const Cube& prime : primes) {
      const std::uint64_t free = full & ~prime.care;
      // A prime with k free variables covers 2^k rows; they are counted before the list is built,
      // so the limit stops the allocation.
      incidences += std::size_t{1} << std::popcount(free);
      if (incidences > kMaxIncidences) throw GiveUp();
      std::vector<std::int32_t> covered;
      std::uint64_t sub = 0;
      do {
        covered.push_back(row_of[prime.value | sub]);
        // Steps to the next subset of the free bits, relying on unsigned wrap-around: for free =
        // 0b101, sub runs 000, 001, 100, 101 and back to 000, which ends the loop.
        sub = (sub - free) & free;
      } while (sub != 0);
      std::sort(covered.begin(), covered.end());
      column_rows.push_back(std::move(covered));
    }
    DropDominated(primes, column_rows, rows);
    row_columns_.assign(rows, {});
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      for (const std::int32_t r : column_rows_[c]) {
        row_columns_[static_cast<std::size_t>(r)].push_back(static_cast<std::int32_t>(c));
      }
    }
    // covered_by_ counts the chosen primes over each row; available_ counts its primes that are
    // not excluded, chosen ones included.
    covered_by_.assign(rows, 0);
    available_.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      available_[r] = static_cast<std::int32_t>(row_columns_[r].size());
    }
    excluded_.assign(columns_.size(), false);
    mark_.assign(columns_.size(), 0);
  }

  // The best cover strictly cheaper than the known one, if any.
  std::optional<std::vector<Cube>> Run() {
    Search();
    if (!found_) return std::nullopt;
    std::vector<Cube> cubes;
    for (const std::int32_t c : best_) cubes.push_back(columns_[static_cast<std::size_t>(c)]);
    return cubes;
  }

 private:
  // Drops a prime whose rows another prime covers with no more literals (the first of equal
  // ones stays).
  void DropDominated(const std::vector<Cube>& primes,
                     const std::vector<std::vector<std::int32_t>>& column_rows, std::size_t rows) {
    const std::size_t count = primes.size();
    std::vector<bool> dropped(count, false);
    // Estimated in double so that the product cannot overflow. Above the limit the pairwise pass
    // is skipped and every prime is kept, which can slow the search but not change the best cost.
    const double work = static_cast<double>(count) * static_cast<double>(count) *
                        static_cast<double>(rows / 64 + 1);
    if (work <= 5e7) {
      const std::size_t words = rows / 64 + 1;
      std::vector<std::uint64_t> bits(count * words, 0);
      for (std::size_t c = 0; c < count; ++c) {
        for (const std::int32_t r : column_rows[c]) {
          bits[c * words + static_cast<std::size_t>(r) / 64] |= std::uint64_t{1} << (r % 64);
        }
      }
      for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = 0; b < count && !dropped[a]; ++b) {
          // A dropped b can be passed over: the prime that dominated it also dominates whatever b
          // does.
          if (a == b || dropped[b]) continue;
          limiter_.Check();
          if (std::popcount(primes[b].care) > std::popcount(primes[a].care)) continue;
          if (column_rows[b].size() < column_rows[a].size()) continue;
          bool inside = true;
          for (std::size_t w = 0; w < words && inside; ++w) {
            inside = (bits[a * words + w] & ~bits[b * words + w]) == 0;
          }
          // Equal columns of equal cost: keep the first.
          const bool equal = column_rows[b].size() == column_rows[a].size() &&
                             std::popcount(primes[b].care) == std::popcount(primes[a].care);
          if (inside && (!equal || b < a)) dropped[a] = true;
        }
      }
    }
    for (std::size_t c = 0; c < count; ++c) {
      if (dropped[c]) continue;
      columns_.push_back(primes[c]);
      literals_.push_back(static_cast<std::size_t>(std::popcount(primes[c].care)));
      column_rows_.push_back(column_rows[c]);
    }
  }

  // Extends chosen_ until every row is covered. Each call undoes its own changes before it
  // returns, so the caller's state is intact; only an exception leaves it altered, and then the
  // search is abandoned.
  void Search() {
    limiter_.Check();
    std::int32_t branch_row = -1;
    std::int32_t fewest = std::numeric_limits<std::int32_t>::max();
    for (std::size_t r = 0; r < covered_by_.size(); ++r) {
      if (covered_by_[r] != 0) continue;
      if (available_[r] == 0) return;  // no prime left for this row
      // Branching on the row with the fewest primes keeps the tree narrow; a row with a single
      // prime left forces that choice.
      if (available_[r] < fewest) {
        fewest = available_[r];
        branch_row = static_cast<std::int32_t>(r);
      }
    }
    if (branch_row < 0) {
      // Strictly cheaper only, so among equal costs the earlier cover stays, the known one
      // included.
      if (current_ < best_cost_) {
        best_cost_ = current_;
        best_ = chosen_;
        found_ = true;
      }
      return;
    }
    // Rows no two of which share an available prime each need a prime of their own.
    ++stamp_;
    // A lower bound on any completion: two such rows whose cheapest primes have 2 and 3 literals
    // add 2 products and 5 literals to the current cost. If that is not below the best, the branch
    // is cut.
    CoverCost bound = current_;
    for (std::size_t r = 0; r < covered_by_.size(); ++r) {
      if (covered_by_[r] != 0) continue;
      bool shared = false;
      std::size_t cheapest = std::numeric_limits<std::size_t>::max();
      for (const std::int32_t c : row_columns_[r]) {
        if (excluded_[static_cast<std::size_t>(c)]) continue;
        shared = shared || mark_[static_cast<std::size_t>(c)] == stamp_;
        cheapest = std::min(cheapest, literals_[static_cast<std::size_t>(c)]);
      }
      if (shared) continue;
      // Marks count only when equal to the current stamp_, so raising the stamp clears them all at
      // once.
      for (const std::int32_t c : row_columns_[r]) mark_[static_cast<std::size_t>(c)] = stamp_;
      ++bound.products;
      bound.literals += cheapest;
    }
    if (!(bound < best_cost_)) return;

    std::vector<std::int32_t> candidates;
    for (const std::int32_t c : row_columns_[static_cast<std::size_t>(branch_row)]) {
      if (!excluded_[static_cast<std::size_t>(c)]) candidates.push_back(c);
    }
    // Cheap and wide primes first, so that a good cover is found early and tightens the bound for
    // later branches.
    std::sort(candidates.begin(), candidates.end(), [&](std::int32_t a, std::int32_t b) {
      const auto ua = static_cast<std::size_t>(a);
      const auto ub = static_cast<std::size_t>(b);
      if (literals_[ua] != literals_[ub]) return literals_[ua] < literals_[ub];
      return column_rows_[ua].size() > column_rows_[ub].size();
    });
    for (const std::int32_t c : candidates) {
      const auto uc = static_cast<std::size_t>(c);
      // A count rather than a flag, because chosen primes may overlap: taking one back must leave
      // the rows that another still covers.
      for (const std::int32_t r : column_rows_[uc]) ++covered_by_[static_cast<std::size_t>(r)];
      chosen_.push_back(c);
      ++current_.products;
      current_.literals += literals_[uc];
      Search();
      --current_.products;
      current_.literals -= literals_[uc];
      chosen_.pop_back();
      for (const std::int32_t r : column_rows_[uc]) --covered_by_[static_cast<std::size_t>(r)];
      // Every cover with this prime has been seen: the next branches go without it.
      excluded_[uc] = true;
      // Keeps available_ in step with excluded_. With candidates p and q, the first branch sees
      // the covers with p, the second those with q but without p, so no choice is explored twice.
      for (const std::int32_t r : column_rows_[uc]) --available_[static_cast<std::size_t>(r)];
    }
    // Readmits exactly the primes excluded by this call; those excluded by callers were never
    // candidates here.
    for (const std::int32_t c : candidates) {
      const auto uc = static_cast<std::size_t>(c);
      excluded_[uc] = false;
      for (const std::int32_t r : column_rows_[uc]) ++available_[static_cast<std::size_t>(r)];
    }
  }

  Limiter& limiter_;
  std::vector<Cube> columns_;
  std::vector<std::size_t> literals_;
  std::vector<std::vector<std::int32_t>> column_rows_;
  std::vector<std::vector<std::int32_t>> row_columns_;
  std::vector<std::int32_t> covered_by_;
  std::vector<std::int32_t> available_;
  std::vector<bool> excluded_;
  std::vector<std::uint64_t> mark_;
  std::uint64_t stamp_ = 0;
  std::vector<std::int32_t> chosen_;
  // Cost of chosen_, changed together with it.
  CoverCost current_;
  CoverCost best_cost_;
  std::vector<std::int32_t> best_;
  bool found_ = false;
};

}  // namespace

// Returns a cheaper cover, or known itself when the search proves that none exists; an empty
// optional means undecided. Only the cost of known is used, so it must already cover the table's
// rows.
std::optional<std::vector<Cube>> MinimumCover(std::size_t n,
                                              const std::vector<std::uint64_t>& table,
                                              const std::vector<Cube>& known,
                                              const MinimumCoverLimits& limits) {
  // Comes before any work, since the row count doubles with each variable and the keys have 32
  // bits per half.
  if (n > kMaxMinimisedVariables) return std::nullopt;
  Limiter limiter(limits);
  try {
    std::vector<Cube> primes = PrimeImplicants(n, table, limiter);
    CoverSearch search(n, table, std::move(primes), CostOf(known), limiter);
    std::optional<std::vector<Cube>> better = search.Run();
    if (better) return better;
    return known;
  } catch (const GiveUp&) {
    return std::nullopt;
  }
}

}  // namespace boolequ
