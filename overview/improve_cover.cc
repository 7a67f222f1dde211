#include "overview/improve_cover.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <optional>
#include <utility>
#include "solve/word_buffer.h"

#include "overview/minimum_cover.h"
#include "overview/overview_limits.h"

namespace boolequ {

namespace {

struct Stop {};

// Rounds of reduce, expand and drop: at most, and in a row without a gain. Dense functions
// gain a little in each of a hundred rounds and more from a start far from the best.
constexpr int kMaxRounds = 400;
constexpr int kPatience = 3;

// The time ChooseCover gives the improvement after the proof gave up, up to 14 variables;
// twice as long for each variable more, as the rows.
constexpr std::chrono::milliseconds kImproveTime{1000};
constexpr std::size_t kImproveTimeVariables = 14;

// The time the greedy cover of the primes may take before it is given up.
constexpr std::chrono::milliseconds kGreedyTime{500};

// The rows of a cube, one call of `visit` each.
template <class Visit>
void ForEachRow(std::size_t n, const Cube& cube, Visit&& visit) {
  const std::uint64_t free = ((std::uint64_t{1} << n) - 1) & ~cube.care;
  std::uint64_t sub = 0;
  do {
    visit(cube.value | sub);
    sub = (sub - free) & free;
  } while (sub != 0);
}

bool Holds(const Cube& cube, std::uint64_t row) {
  return ((row ^ cube.value) & cube.care) == 0;
}

std::size_t Size(std::size_t n, const Cube& cube) {
  return std::size_t{1} << (n - static_cast<std::size_t>(std::popcount(cube.care)));
}

// The cover being improved and how many of its products hold each row.
class Improver {
 public:
  Improver(std::size_t n, const std::vector<std::uint64_t>& on,
           const std::vector<std::uint64_t>& dont_care, const WorkControl& control)
      : n_(n), on_(on), allowed_(on), control_(control) {
    allowed_.resize(TableWords(n), 0);
    on_.resize(allowed_.size(), 0);
    for (std::size_t w = 0; w < dont_care.size() && w < allowed_.size(); ++w) {
      allowed_[w] |= dont_care[w];
    }
    count_.assign(std::size_t{1} << n, 0);
  }

  void Load(const std::vector<Cube>& cover) {
    cubes_ = cover;
    std::fill(count_.begin(), count_.end(), 0);
    for (const Cube& cube : cubes_) Add(cube, +1);
  }
  const std::vector<Cube>& Cubes() const { return cubes_; }

  // Each product grown to a prime, the smallest first; the products that a grown one holds
  // go.
  void Expand() {
    SortBySize(/*largest_first=*/false);
    for (std::size_t i = 0; i < cubes_.size(); ++i) {
      Check();
      Cube cube = cubes_[i];
      Add(cube, -1);
      Grow(cube);
      Add(cube, +1);
      cubes_[i] = cube;
      // Products now inside it are no longer needed.
      std::size_t kept = 0;
      std::size_t grown = 0;
      for (std::size_t j = 0; j < cubes_.size(); ++j) {
        if (j != i && Inside(cubes_[j], cube)) {
          Add(cubes_[j], -1);
          continue;
        }
        if (j == i) grown = kept;
        cubes_[kept++] = cubes_[j];
      }
      cubes_.resize(kept);
      i = grown;
    }
  }

  // Products whose true rows the others hold go. The products that alone hold a true row
  // stay; of the others, those that hold the most true rows left without such a product are
  // kept one by one (a greedy cover of those rows), and the rest go.
  void Irredundant() {
    SortBySize(/*largest_first=*/false);
    std::vector<std::size_t> redundant;
    std::vector<std::uint32_t> essential(count_.size(), 0);
    std::vector<Cube> kept;
    for (std::size_t i = 0; i < cubes_.size(); ++i) {
      if (Redundant(cubes_[i])) {
        redundant.push_back(i);
      } else {
        kept.push_back(cubes_[i]);
        ForEachRow(n_, cubes_[i], [&](std::uint64_t row) { ++essential[row]; });
      }
    }
    if (redundant.empty()) return;
    // The true rows that only redundant products hold, by product.
    std::vector<std::size_t> open(redundant.size(), 0);
    for (std::size_t k = 0; k < redundant.size(); ++k) {
      ForEachRow(n_, cubes_[redundant[k]], [&](std::uint64_t row) {
        if (On(row) && essential[row] == 0) ++open[k];
      });
    }
    std::vector<bool> taken(redundant.size(), false);
    while (true) {
      std::size_t best = redundant.size();
      for (std::size_t k = 0; k < redundant.size(); ++k) {
        if (!taken[k] && open[k] > 0 && (best == redundant.size() || open[k] > open[best])) {
          best = k;
        }
      }
      if (best == redundant.size()) break;
      taken[best] = true;
      kept.push_back(cubes_[redundant[best]]);
      ForEachRow(n_, cubes_[redundant[best]], [&](std::uint64_t row) {
        if (On(row) && essential[row]++ == 0) {
          for (std::size_t k = 0; k < redundant.size(); ++k) {
            if (!taken[k] && Holds(cubes_[redundant[k]], row)) --open[k];
          }
        }
      });
    }
    for (std::size_t k = 0; k < redundant.size(); ++k) {
      if (!taken[k]) Add(cubes_[redundant[k]], -1);
    }
    cubes_ = std::move(kept);
    // A product kept early may have become redundant by those kept after it.
    SortBySize(/*largest_first=*/false);
    std::size_t count = 0;
    for (std::size_t i = 0; i < cubes_.size(); ++i) {
      if (Redundant(cubes_[i])) {
        Add(cubes_[i], -1);
      } else {
        cubes_[count++] = cubes_[i];
      }
    }
    cubes_.resize(count);
  }

  // The last attempt when the rounds gain nothing: each product reduced on its own (against
  // the whole cover), each reduced one grown to a prime again; the primes that hold another
  // product's reduced part join the cover, which then drops its redundant products. Returns
  // whether the cover got cheaper (else it stays as it was).
  bool LastGasp() {
    const std::vector<Cube> before = cubes_;
    const CoverCost cost = CostOf(cubes_);
    std::vector<Cube> reduced;
    for (const Cube& cube : cubes_) {
      Check();
      if (std::optional<Cube> part = UniquePart(cube)) reduced.push_back(*part);
    }
    std::vector<Cube> added;
    for (std::size_t i = 0; i < reduced.size(); ++i) {
      Check();
      Cube grown = reduced[i];
      Grow(grown);
      for (std::size_t j = 0; j < reduced.size(); ++j) {
        if (j != i && Inside(reduced[j], grown)) {
          added.push_back(grown);
          break;
        }
      }
    }
    if (added.empty()) return false;
    std::sort(added.begin(), added.end(), [](const Cube& a, const Cube& b) {
      return a.care != b.care ? a.care < b.care : a.value < b.value;
    });
    added.erase(std::unique(added.begin(), added.end()), added.end());
    for (const Cube& cube : added) {
      if (std::find(cubes_.begin(), cubes_.end(), cube) != cubes_.end()) continue;
      cubes_.push_back(cube);
      Add(cube, +1);
    }
    Irredundant();
    if (CostOf(cubes_) < cost) return true;
    Load(before);
    return false;
  }

  // Each product shrunk to the smallest product that holds the true rows only it holds, the
  // largest first; a product with none goes.
  void Reduce(bool largest_first) {
    SortBySize(largest_first);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cubes_.size(); ++i) {
      Check();
      const Cube cube = cubes_[i];
      const std::optional<Cube> reduced = UniquePart(cube);
      Add(cube, -1);
      if (!reduced) continue;
      Add(*reduced, +1);
      cubes_[kept++] = *reduced;
    }
    cubes_.resize(kept);
  }

 private:
  bool On(std::uint64_t row) const { return (on_[row / 64] >> (row % 64)) & 1; }
  bool Allowed(std::uint64_t row) const { return (allowed_[row / 64] >> (row % 64)) & 1; }

  void Check() {
    control_.CheckCancel();
    if (control_.PastDeadline()) throw Stop();
  }

  // The smallest product that holds the true rows which only `cube` holds (nothing when there
  // are none).
  std::optional<Cube> UniquePart(const Cube& cube) const {
    std::uint64_t all_ones = ~std::uint64_t{0};
    std::uint64_t all_zeros = ~std::uint64_t{0};
    bool any = false;
    ForEachRow(n_, cube, [&](std::uint64_t row) {
      if (!On(row) || count_[row] != 1) return;
      any = true;
      all_ones &= row;
      all_zeros &= ~row;
    });
    if (!any) return std::nullopt;
    const std::uint64_t full = (std::uint64_t{1} << n_) - 1;
    return Cube{(all_ones | all_zeros) & full, all_ones & full};
  }

  void Add(const Cube& cube, int by) {
    ForEachRow(n_, cube, [&](std::uint64_t row) {
      count_[row] = static_cast<std::uint32_t>(static_cast<int>(count_[row]) + by);
    });
  }

  bool Redundant(const Cube& cube) const {
    bool redundant = true;
    ForEachRow(n_, cube, [&](std::uint64_t row) {
      if (On(row) && count_[row] < 2) redundant = false;
    });
    return redundant;
  }

  // Drops literals of the cube while it stays inside the allowed rows, each time the one
  // whose other half holds the most true rows, counting twice those that one product alone
  // holds (taking them may let that product go).
  void Grow(Cube& cube) const {
    while (true) {
      std::uint64_t best_bit = 0;
      std::size_t best_score = 0;
      for (std::uint64_t bits = cube.care; bits != 0; bits &= bits - 1) {
        const std::uint64_t bit = bits & (~bits + 1);
        const Cube half{cube.care, cube.value ^ bit};
        bool fits = true;
        std::size_t score = 1;
        ForEachRow(n_, half, [&](std::uint64_t row) {
          if (!fits) return;
          if (!Allowed(row)) {
            fits = false;
            return;
          }
          if (On(row)) score += count_[row] == 1 ? 2 : 1;
        });
        if (fits && score > best_score) {
          best_score = score;
          best_bit = bit;
        }
      }
      if (best_bit == 0) return;
      cube.care &= ~best_bit;
      cube.value &= ~best_bit;
    }
  }

  void SortBySize(bool largest_first) {
    std::stable_sort(cubes_.begin(), cubes_.end(), [&](const Cube& a, const Cube& b) {
      return largest_first ? Size(n_, a) > Size(n_, b) : Size(n_, a) < Size(n_, b);
    });
  }

  std::size_t n_;
  std::vector<std::uint64_t> on_;
  std::vector<std::uint64_t> allowed_;
  const WorkControl& control_;
  std::vector<Cube> cubes_;
  std::vector<std::uint32_t> count_;  // products holding each row
};

// The loop from one cover: expand and drop, then reduce, expand and drop until a round gains
// nothing. Returns the best cover seen (`cover` when none is better).
std::vector<Cube> Loop(std::size_t n, const std::vector<std::uint64_t>& on,
                       const std::vector<std::uint64_t>& dont_care, const std::vector<Cube>& cover,
                       const WorkControl& control) {
  std::vector<Cube> best = cover;
  CoverCost best_cost = CostOf(cover);
  Improver improver(n, on, dont_care, control);
  improver.Load(cover);
  try {
    improver.Expand();
    improver.Irredundant();
    // Rounds go on while one of the last few gained, reducing the largest products first and
    // the smallest first in turn.
    int idle = 0;
    for (int round = 0; round < kMaxRounds && idle < kPatience; ++round) {
      const CoverCost cost = CostOf(improver.Cubes());
      if (cost < best_cost) {
        best = improver.Cubes();
        best_cost = cost;
        idle = 0;
      } else {
        ++idle;
      }
      if (idle == kPatience - 1 && improver.LastGasp()) {
        idle = 0;
        improver.Expand();
        improver.Irredundant();
        continue;
      }
      improver.Reduce(/*largest_first=*/round % 2 == 0);
      improver.Expand();
      improver.Irredundant();
    }
    if (CostOf(improver.Cubes()) < best_cost) best = improver.Cubes();
  } catch (const Stop&) {
  }
  return best;
}

}  // namespace

std::vector<Cube> ImproveCover(std::size_t n, const std::vector<std::uint64_t>& on,
                               const std::vector<std::uint64_t>& dont_care,
                               const std::vector<Cube>& cover, const WorkControl& control) {
  if (n > kMaxImprovedVariables) return cover;
  std::vector<Cube> best = Loop(n, on, dont_care, cover, control);
  // A second start: the greedy cover of the primes, when they are found in time.
  WorkControl greedy = control;
  const auto until = std::chrono::steady_clock::now() + kGreedyTime;
  if (!greedy.deadline || *greedy.deadline > until) greedy.deadline = until;
  if (std::optional<std::vector<Cube>> primes = GreedyCover(n, on, dont_care, greedy)) {
    std::vector<Cube> improved = Loop(n, on, dont_care, *primes, control);
    if (CostOf(improved) < CostOf(best)) best = std::move(improved);
  }
  return best;
}

ChosenCover ChooseCover(std::size_t n, const std::vector<std::uint64_t>& on,
                        const std::vector<std::uint64_t>& dont_care, const std::vector<Cube>& known,
                        const WorkControl& control) {
  std::vector<Cube> found = known;
  if (std::optional<std::vector<Cube>> minimum =
          MinimumCover(n, on, dont_care, known, control, nullptr, &found)) {
    return {std::move(*minimum), true};
  }
  // The search's greedy start ran when the primes were found in time: improve what it found
  // (or the known cover), for the improvement's time and what the proof left of its own (it
  // gives up early when the primes are too many).
  const auto now = std::chrono::steady_clock::now();
  const auto from = control.deadline && *control.deadline > now ? *control.deadline : now;
  const std::size_t doublings = n > kImproveTimeVariables ? n - kImproveTimeVariables : 0;
  WorkControl improve = control;
  improve.deadline = from + kImproveTime * (std::int64_t{1} << doublings);
  return {Loop(n, on, dont_care, found, improve), false};
}

}  // namespace boolequ
