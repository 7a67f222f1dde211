#include "overview/improve_cubes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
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

bool Inside(const Cube& inner, const Cube& outer) {
  return (outer.care & ~inner.care) == 0 && ((inner.value ^ outer.value) & outer.care) == 0;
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

// The variable that the most cubes test, with whether some cube tests it each way (0 when
// no cube has a literal): one that cubes test both ways first.
std::pair<std::uint64_t, bool> Split(const std::vector<Cube>& cover) {
  std::array<std::uint32_t, 64> ones{};
  std::array<std::uint32_t, 64> zeros{};
  std::uint64_t any = 0;
  for (const Cube& cube : cover) {
    any |= cube.care;
    for (std::uint64_t bits = cube.care; bits != 0; bits &= bits - 1) {
      const auto v = static_cast<std::size_t>(std::countr_zero(bits));
      ++((cube.value >> v) & 1 ? ones : zeros)[v];
    }
  }
  std::uint64_t best = 0;
  std::uint32_t best_count = 0;
  bool best_binate = false;
  for (std::uint64_t bits = any; bits != 0; bits &= bits - 1) {
    const auto v = static_cast<std::size_t>(std::countr_zero(bits));
    const bool binate = ones[v] > 0 && zeros[v] > 0;
    const std::uint32_t count = ones[v] + zeros[v];
    if (binate > best_binate || (binate == best_binate && count > best_count)) {
      best = std::uint64_t{1} << v;
      best_count = count;
      best_binate = binate;
    }
  }
  return {best, best_binate};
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

  const std::vector<Cube>& Cubes() const { return cubes_; }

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
    for (std::size_t i = 0; i < cubes_.size();) {
      Check();
      if (exact_ ? !HasOwnSample(i) && Tautology(OthersOn(i))
                 : OwnPart(i) == FormulaDiagram::kFalse) {
        cubes_.erase(cubes_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }

  // Each product shrunk to the smallest product that holds the rows of `lower` only it
  // holds, those of the fewest literals first; a product with none goes.
  void Reduce() {
    SortByLiterals(/*most_first=*/false);
    for (std::size_t i = 0; i < cubes_.size();) {
      Check();
      std::optional<Cube> part;
      if (exact_) {
        part = ComplementSupercube(OthersOn(i));
      } else if (const Ref own = OwnPart(i); own != FormulaDiagram::kFalse) {
        part = diagram_.SupercubeOf(own);
      }
      if (!part) {
        cubes_.erase(cubes_.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      cubes_[i] = {part->care | cubes_[i].care, part->value | cubes_[i].value};
      ++i;
    }
  }

  void Collect() { diagram_.CollectBeside({lower_, upper_}); }

 private:
  void Check() {
    control_.CheckCancel();
    if (control_.PastDeadline()) throw Stop();
  }

  // The rows of `lower` in product i that no other product holds, as a function of the
  // variables that the product leaves free (on the product's rows).
  Ref OwnPart(std::size_t i) {
    const Cube& cube = cubes_[i];
    Ref own = diagram_.Restrict(lower_, cube);
    for (std::size_t j = 0; j < cubes_.size() && own != FormulaDiagram::kFalse; ++j) {
      if (j != i && Meet(cube, cubes_[j])) {
        own = diagram_.AndNot(own, diagram_.CubeOf(Without(cubes_[j], cube.care)));
      }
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
      // Each distinct set of literals, with how many products its loss lets the cube hold.
      choices_.clear();
      for (std::size_t k = 0; k < needs_.size(); ++k) {
        if (k > 0 && needs_[k] == needs_[k - 1]) continue;
        std::size_t held = 0;
        for (const std::uint64_t need : needs_) held += (need & ~needs_[k]) == 0 ? 1 : 0;
        choices_.emplace_back(held, needs_[k]);
      }
      std::sort(choices_.begin(), choices_.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return std::popcount(a.second) < std::popcount(b.second);
      });
      bool grown = false;
      for (const auto& [held, literals] : choices_) {
        const Cube larger = Without(cube, literals);
        if (diagram_.HoldsCube(upper_, larger)) {
          cube = larger;
          grown = true;
          break;
        }
      }
      if (!grown) break;
    }
    for (std::uint64_t bits = cube.care; bits != 0; bits &= bits - 1) {
      const Cube larger = Without(cube, bits & (~bits + 1));
      if (diagram_.HoldsCube(upper_, larger)) cube = larger;
    }
    return cube;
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
    // Cubes whose shares of all rows sum to less than one miss a row.
    double share = 0;
    for (const Cube& cube : cover) share += std::ldexp(1.0, -std::popcount(cube.care));
    if (share < 1) return false;
    const auto [bit, binate] = Split(cover);
    // A cover that tests each variable one way only holds every row just with the universal
    // cube.
    if (!binate) return false;
    return Tautology(OnHalf(cover, bit, false)) && Tautology(OnHalf(cover, bit, true));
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
    const std::uint64_t bit = Split(cover).first;
    std::optional<Cube> low = ComplementSupercube(OnHalf(cover, bit, false));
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

  // Whether one of a few rows of product i, drawn from a fixed sequence, is held by no other
  // product (the product is then needed, when every row of it is to be covered).
  bool HasOwnSample(std::size_t i) const {
    const Cube& cube = cubes_[i];
    std::uint64_t draw = 0x9E3779B97F4A7C15u * (i + 1);
    for (int sample = 0; sample < kSamples; ++sample) {
      draw ^= draw << 13;
      draw ^= draw >> 7;
      draw ^= draw << 17;
      const std::uint64_t row = cube.value | (draw & ~cube.care);
      bool held = false;
      for (std::size_t j = 0; j < cubes_.size() && !held; ++j) {
        held = j != i && ((row ^ cubes_[j].value) & cubes_[j].care) == 0;
      }
      if (!held) return true;
    }
    return false;
  }

  // The other products that meet product i, on its rows (without its literals).
  std::vector<Cube> OthersOn(std::size_t i) const {
    const Cube& cube = cubes_[i];
    std::vector<Cube> others;
    for (std::size_t j = 0; j < cubes_.size(); ++j) {
      if (j != i && Meet(cube, cubes_[j])) others.push_back(Without(cubes_[j], cube.care));
    }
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
  std::vector<std::uint64_t> needs_;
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
      improver.Reduce();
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
