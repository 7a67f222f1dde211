#include "overview/improve_cubes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <utility>

#include "m_tree/engine_error.h"
#include "overview/minimum_cover.h"

namespace boolequ {

namespace {

using Ref = FormulaDiagram::Ref;

struct Stop {};

// Rounds of reduce, expand and drop: at most, and in a row without a gain.
constexpr int kMaxRounds = 100;
constexpr int kPatience = 2;

// A product grows towards another when at most this many of its literals must go for that.
constexpr int kReach = 3;

// Rows of a product tried before its redundancy is decided on its products.
constexpr int kSamples = 4;

bool Meet(const Cube& a, const Cube& b) {
  return ((a.value ^ b.value) & a.care & b.care) == 0;
}

Cube Without(const Cube& cube, std::uint64_t literals) {
  return {cube.care & ~literals, cube.value & ~literals};
}

// The cubes of `cover` on the rows of `literal` (a variable's bit, set or not), without it.
std::vector<Cube> OnHalf(const std::vector<Cube>& cover, std::uint64_t bit, bool value) {
  std::vector<Cube> half;
  half.reserve(cover.size());
  for (const Cube& cube : cover) {
    if ((cube.care & bit) != 0 && ((cube.value & bit) != 0) != value) continue;
    half.push_back({cube.care & ~bit, cube.value & ~bit});
  }
  return half;
}

// The variable to split the cubes on: one that the most cubes test, and one that cubes test
// both ways first. Tells whether some cube tests it each way, and what share of all rows the
// cubes hold together (at least their union's). `bit` is 0 when no cube has a literal.
struct SplitChoice {
  std::uint64_t bit = 0;
  bool binate = false;
  double share = 0;
  std::uint64_t unate = 0;  // the variables that the cubes test one way only
};
SplitChoice Split(const std::vector<Cube>& cover) {
  // How many cubes test each variable, counted on all variables at once: plane k holds bit k
  // of each variable's count.
  std::array<std::uint64_t, 64> planes{};
  std::uint64_t set = 0;
  std::uint64_t clear = 0;
  double share = 0;
  for (const Cube& cube : cover) {
    set |= cube.care & cube.value;
    clear |= cube.care & ~cube.value;
    std::uint64_t carry = cube.care;
    for (std::size_t k = 0; carry != 0; ++k) {
      const std::uint64_t next = planes[k] & carry;
      planes[k] ^= carry;
      carry = next;
    }
    share += 1.0 / static_cast<double>(std::uint64_t{1} << std::min(std::popcount(cube.care), 63));
  }
  const auto width = static_cast<std::size_t>(std::bit_width(cover.size()));
  std::uint64_t best = 0;
  std::uint32_t best_count = 0;
  bool best_binate = false;
  for (std::uint64_t bits = set | clear; bits != 0; bits &= bits - 1) {
    const auto v = static_cast<std::size_t>(std::countr_zero(bits));
    const bool binate = ((set & clear) >> v) & 1;
    // Variables tested one way count only while no variable is tested both ways.
    if (best_binate && !binate) continue;
    std::uint32_t count = 0;
    for (std::size_t k = 0; k < width; ++k) {
      count |= static_cast<std::uint32_t>((planes[k] >> v) & 1) << k;
    }
    if (binate > best_binate || (binate == best_binate && count > best_count)) {
      best = std::uint64_t{1} << v;
      best_count = count;
      best_binate = binate;
    }
  }
  return {best, best_binate, share, (set | clear) & ~(set & clear)};
}

// Whether x has at most k bits set.
bool AtMostBits(std::uint64_t x, int k) {
  for (int i = 0; i < k && x != 0; ++i) x &= x - 1;
  return x == 0;
}

bool HasUniversal(const std::vector<Cube>& cover) {
  return std::any_of(cover.begin(), cover.end(), [](const Cube& c) { return c.care == 0; });
}

class CubeImprover {
 public:
  CubeImprover(FormulaDiagram& diagram, Ref lower, Ref upper, const std::vector<Cube>& cover,
               const WorkControl& control)
      : diagram_(diagram),
        lower_(lower),
        upper_(upper),
        exact_(lower == upper),
        cubes_(cover),
        control_(control) {}

  // The cover at work (also in the middle of a pass).
  const std::vector<Cube>& Cubes() {
    Compact();
    return cubes_;
  }

  // Each product grown to a prime, those of the most literals first; the products that a
  // grown one holds go.
  void Expand() {
    SortByLiterals(/*most_first=*/true);
    for (std::size_t i = 0; i < cubes_.size(); ++i) {
      Check();
      const Cube cube = Grow(i);
      cubes_[i] = cube;
      std::size_t kept = 0;
      std::size_t at = 0;
      for (std::size_t j = 0; j < cubes_.size(); ++j) {
        if (j != i && Inside(cubes_[j], cube)) continue;
        if (j == i) at = kept;
        cubes_[kept++] = cubes_[j];
      }
      cubes_.resize(kept);
      i = at;
    }
  }

  // Products whose rows of `lower` the others hold go, those of the most literals first.
  void Irredundant() {
    SortByLiterals(/*most_first=*/true);
    BuildIndex();
    for (std::size_t i = 0; i < cubes_.size(); ++i) {
      Check();
      const std::vector<std::size_t>& meeting = Meeting(i);
      if (exact_ ? !HasOwnSample(i, meeting) && Tautology(OthersOn(i, meeting))
                 : OwnPart(i, meeting) == FormulaDiagram::kFalse) {
        Kill(i);
      }
    }
    Compact();
  }

  // Each product shrunk to the smallest product that holds the rows of `lower` only it
  // holds, those of the fewest (or the most) literals first; a product with none goes.
  void Reduce(bool most_first) {
    SortByLiterals(most_first);
    // A shrunk product keeps its place in the index, which then offers it for more products
    // than it meets (each offer is checked).
    BuildIndex();
    for (std::size_t i = 0; i < cubes_.size(); ++i) {
      Check();
      const std::vector<std::size_t>& meeting = Meeting(i);
      std::optional<Cube> part;
      if (exact_) {
        part = ComplementSupercube(OthersOn(i, meeting));
      } else if (const Ref own = OwnPart(i, meeting); own != FormulaDiagram::kFalse) {
        part = diagram_.SupercubeOf(own);
      }
      if (!part) {
        Kill(i);
        continue;
      }
      cubes_[i] = {part->care | cubes_[i].care, part->value | cubes_[i].value};
    }
    Compact();
  }

  void Collect() { diagram_.CollectBeside({lower_, upper_}); }

 private:
  void Check() {
    control_.CheckCancel();
    if (control_.PastDeadline()) throw Stop();
  }

  // The rows of `lower` in product i that no other product holds, as a function of the
  // variables that the product leaves free (on the product's rows).
  Ref OwnPart(std::size_t i, const std::vector<std::size_t>& meeting) {
    const Cube& cube = cubes_[i];
    Ref own = diagram_.Restrict(lower_, cube);
    for (std::size_t k = 0; k < meeting.size() && own != FormulaDiagram::kFalse; ++k) {
      own = diagram_.AndNot(own, diagram_.CubeOf(Without(cubes_[meeting[k]], cube.care)));
    }
    return own;
  }

  // Product i grown inside `upper`: first, while it can, by the literals whose loss lets it
  // hold the most other products (of those it can reach by dropping at most kReach
  // literals), then by any literal it can lose.
  Cube Grow(std::size_t i) {
    Cube cube = cubes_[i];
    while (true) {
      // The literals each other product needs gone.
      needs_.clear();
      for (std::size_t j = 0; j < cubes_.size(); ++j) {
        const Cube& other = cubes_[j];
        if (j == i || Inside(other, cube)) continue;
        const std::uint64_t need =
            (cube.care & ~other.care) | (cube.care & other.care & (cube.value ^ other.value));
        if (AtMostBits(need, kReach)) needs_.push_back(need);
      }
      if (needs_.empty()) break;
      std::sort(needs_.begin(), needs_.end());
      // Each distinct set of literals, with how many products need it exactly.
      distinct_.clear();
      for (const std::uint64_t need : needs_) {
        if (!distinct_.empty() && distinct_.back().second == need) {
          ++distinct_.back().first;
        } else {
          distinct_.emplace_back(1, need);
        }
      }
      // How many products the loss of each set lets the cube hold: those that need one of its
      // subsets (at most 2^kReach of them).
      const auto exactly = [&](std::uint64_t need) -> std::size_t {
        const auto it = std::lower_bound(
            distinct_.begin(), distinct_.end(), need,
            [](const auto& entry, std::uint64_t key) { return entry.second < key; });
        return it != distinct_.end() && it->second == need ? it->first : 0;
      };
      choices_.clear();
      for (const auto& [count, literals] : distinct_) {
        std::size_t held = 0;
        std::uint64_t subset = literals;
        while (true) {
          held += subset == literals ? count : exactly(subset);
          if (subset == 0) break;
          subset = (subset - 1) & literals;
        }
        choices_.emplace_back(held, literals);
      }
      std::sort(choices_.begin(), choices_.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return std::popcount(a.second) < std::popcount(b.second);
      });
      bool grown = false;
      for (const auto& [held, literals] : choices_) {
        const Cube larger = Without(cube, literals);
        if (Fits(larger, cube)) {
          cube = larger;
          grown = true;
          break;
        }
      }
      if (!grown) break;
    }
    for (std::uint64_t bits = cube.care; bits != 0; bits &= bits - 1) {
      const Cube larger = Without(cube, bits & (~bits + 1));
      if (Fits(larger, cube)) cube = larger;
    }
    return cube;
  }

  // Whether `larger` (a product holding `cube`) stays inside `upper`: a few of the rows that
  // it adds are tried first, which finds most products that do not fit without a walk.
  bool Fits(const Cube& larger, const Cube& cube) {
    const std::uint64_t dropped = larger.care ^ cube.care;
    for (int sample = 0; sample < kSamples; ++sample) {
      draw_ ^= draw_ << 13;
      draw_ ^= draw_ >> 7;
      draw_ ^= draw_ << 17;
      // A row of `larger` outside `cube` (the lowest dropped literal broken).
      const std::uint64_t lowest = dropped & (~dropped + 1);
      const std::uint64_t row =
          larger.value | (draw_ & ~larger.care & ~lowest) | ((cube.value & lowest) ^ lowest);
      if (!diagram_.Value(upper_, row)) return false;
    }
    return diagram_.HoldsCube(upper_, larger);
  }

  void SortByLiterals(bool most_first) {
    std::stable_sort(cubes_.begin(), cubes_.end(), [&](const Cube& a, const Cube& b) {
      const int x = std::popcount(a.care);
      const int y = std::popcount(b.care);
      return most_first ? x > y : x < y;
    });
  }

  // Whether the cubes hold every row (of the variables they test).
  bool Tautology(const std::vector<Cube>& cover) {
    Tick();
    if (HasUniversal(cover)) return true;
    const SplitChoice split = Split(cover);
    // Cubes whose shares of all rows sum to less than one miss a row; a cover that tests each
    // variable one way only holds every row just with the universal cube.
    if (split.share < 1 || !split.binate) return false;
    if (split.unate != 0) {
      // The cubes hold every row just when those without a literal of a variable tested one
      // way only do: they alone hold the rows that break all such literals.
      std::vector<Cube> rest;
      rest.reserve(cover.size());
      for (const Cube& cube : cover) {
        if ((cube.care & split.unate) == 0) rest.push_back(cube);
      }
      return Tautology(rest);
    }
    return Tautology(OnHalf(cover, split.bit, false)) && Tautology(OnHalf(cover, split.bit, true));
  }

  // The smallest cube that holds the rows which none of the cubes holds (nothing when they
  // hold every row).
  std::optional<Cube> ComplementSupercube(const std::vector<Cube>& cover) {
    Tick();
    if (HasUniversal(cover)) return std::nullopt;
    if (cover.empty()) return Cube{};
    if (cover.size() == 1) {
      // The rows outside one cube: those that break any of its literals.
      const Cube& cube = cover[0];
      if (std::popcount(cube.care) >= 2) return Cube{};
      return Cube{cube.care, cube.care & ~cube.value};
    }
    const std::uint64_t bit = Split(cover).bit;
    std::optional<Cube> low = ComplementSupercube(OnHalf(cover, bit, false));
    // A half whose missed rows span all of it leaves only whether the other half misses any.
    if (low && low->care == 0) {
      return Tautology(OnHalf(cover, bit, true)) ? Cube{bit, 0} : Cube{};
    }
    std::optional<Cube> high = ComplementSupercube(OnHalf(cover, bit, true));
    if (low) low->care |= bit;
    if (high) {
      high->care |= bit;
      high->value |= bit;
    }
    if (!low) return high;
    if (!high) return low;
    const std::uint64_t care = low->care & high->care & ~(low->value ^ high->value);
    return Cube{care, low->value & care};
  }

  void Tick() {
    if ((++steps_ & 0x3FF) == 0) Check();
  }

  // The index of the products by their literals for a pass that does not move them: for each
  // literal the products that have it, and the products still in the cover (removed ones
  // keep their place until the pass ends).
  void BuildIndex() {
    words_ = (cubes_.size() + 63) / 64;
    literal_index_.assign(128 * words_, 0);
    alive_.assign(words_, 0);
    indexed_ = true;
    for (std::size_t j = 0; j < cubes_.size(); ++j) {
      const std::uint64_t slot = std::uint64_t{1} << (j % 64);
      alive_[j / 64] |= slot;
      for (std::uint64_t bits = cubes_[j].care; bits != 0; bits &= bits - 1) {
        const auto v = static_cast<std::size_t>(std::countr_zero(bits));
        literal_index_[(2 * v + ((cubes_[j].value >> v) & 1)) * words_ + j / 64] |= slot;
      }
    }
  }

  void Kill(std::size_t j) { alive_[j / 64] &= ~(std::uint64_t{1} << (j % 64)); }

  // The removed products gone from the cover, the index with them.
  void Compact() {
    if (!indexed_) return;
    indexed_ = false;
    std::size_t kept = 0;
    for (std::size_t j = 0; j < cubes_.size(); ++j) {
      if ((alive_[j / 64] >> (j % 64)) & 1) cubes_[kept++] = cubes_[j];
    }
    cubes_.resize(kept);
  }

  // The products other than i still in the cover that meet product i.
  const std::vector<std::size_t>& Meeting(std::size_t i) {
    const Cube& cube = cubes_[i];
    conflict_.assign(words_, 0);
    for (std::uint64_t bits = cube.care; bits != 0; bits &= bits - 1) {
      const auto v = static_cast<std::size_t>(std::countr_zero(bits));
      // The products with the other literal of the variable.
      const std::uint64_t* row = &literal_index_[(2 * v + (((cube.value >> v) & 1) ^ 1)) * words_];
      for (std::size_t w = 0; w < words_; ++w) conflict_[w] |= row[w];
    }
    meeting_.clear();
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = alive_[w] & ~conflict_[w]; bits != 0; bits &= bits - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        if (j != i && Meet(cube, cubes_[j])) meeting_.push_back(j);
      }
    }
    return meeting_;
  }

  // Whether one of a few rows of product i, drawn from a fixed sequence, is held by none of
  // the products that meet it (it is then needed, when every row of it is to be covered).
  bool HasOwnSample(std::size_t i, const std::vector<std::size_t>& meeting) const {
    const Cube& cube = cubes_[i];
    std::uint64_t draw = 0x9E3779B97F4A7C15u * (i + 1);
    for (int sample = 0; sample < kSamples; ++sample) {
      draw ^= draw << 13;
      draw ^= draw >> 7;
      draw ^= draw << 17;
      const std::uint64_t row = cube.value | (draw & ~cube.care);
      bool held = false;
      for (std::size_t k = 0; k < meeting.size() && !held; ++k) {
        held = ((row ^ cubes_[meeting[k]].value) & cubes_[meeting[k]].care) == 0;
      }
      if (!held) return true;
    }
    return false;
  }

  // The products that meet product i, on its rows (without its literals).
  std::vector<Cube> OthersOn(std::size_t i, const std::vector<std::size_t>& meeting) const {
    std::vector<Cube> others;
    others.reserve(meeting.size());
    for (const std::size_t j : meeting) others.push_back(Without(cubes_[j], cubes_[i].care));
    return others;
  }

  FormulaDiagram& diagram_;
  std::size_t steps_ = 0;
  Ref lower_;
  Ref upper_;
  // Without free rows every row of a product is one to cover, and the products alone decide
  // which rows only one of them holds.
  bool exact_;
  std::vector<Cube> cubes_;
  const WorkControl& control_;
  // The index of a pass (see BuildIndex), in words of 64 products.
  bool indexed_ = false;
  std::size_t words_ = 0;
  std::vector<std::uint64_t> literal_index_;  // by 2 * variable bit + value, then word
  std::vector<std::uint64_t> alive_;
  std::vector<std::uint64_t> conflict_;
  std::vector<std::size_t> meeting_;
  std::uint64_t draw_ = 0x9E3779B97F4A7C15u;
  std::vector<std::uint64_t> needs_;
  std::vector<std::pair<std::size_t, std::uint64_t>> distinct_;
  std::vector<std::pair<std::size_t, std::uint64_t>> choices_;
};

}  // namespace

std::vector<Cube> ImproveCubes(FormulaDiagram& diagram, Ref lower, Ref upper,
                               const std::vector<Cube>& cover, const WorkControl& control) {
  std::vector<Cube> best = cover;
  CoverCost best_cost = CostOf(cover);
  CubeImprover improver(diagram, lower, upper, cover, control);
  // Every step leaves a cover of the interval, so the cover at work counts too when the time
  // is up.
  const auto keep_if_better = [&] {
    const CoverCost cost = CostOf(improver.Cubes());
    if (cost < best_cost) {
      best = improver.Cubes();
      best_cost = cost;
      return true;
    }
    return false;
  };
  try {
    improver.Expand();
    improver.Irredundant();
    int idle = 0;
    for (int round = 0; round < kMaxRounds && idle < kPatience; ++round) {
      idle = keep_if_better() ? 0 : idle + 1;
      improver.Collect();
      improver.Reduce(/*most_first=*/round % 2 == 1);
      improver.Expand();
      improver.Irredundant();
    }
    keep_if_better();
  } catch (const Stop&) {
    keep_if_better();
  } catch (const EngineError& failure) {
    // The diagram's node limit: the cover at work may be half changed, the best one stands.
    if (failure.Kind() != ErrorKind::kTooComplex) throw;
  }
  return best;
}

}  // namespace boolequ
