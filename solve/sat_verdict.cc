#include "solve/sat_verdict.h"

#include <cadical.hpp>

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "m_tree/engine_error.h"
#include "solve/bit_program.h"

namespace boolequ {
namespace {

// The instructions encoded between two looks at the cancel flag.
constexpr std::size_t kInstructionsPerCheck = 4096;

// Stops the search when the work is cancelled or past its deadline; the search asks it often.
class WorkTerminator : public CaDiCaL::Terminator {
 public:
  explicit WorkTerminator(const WorkControl& work) : work_(work) {}
  bool terminate() override { return work_.Cancelled() || work_.PastDeadline(); }

 private:
  const WorkControl& work_;
};

// Writes the clauses of a bit program's gates. A literal is a solver literal: variable 1 is
// true, so 1 and -1 are the constants; variable 2 + v is the program's variable v. Gates on
// constants or on a literal and itself fold, and a gate met before is shared (the two sides of
// an equation often compute the same products).
class GateEncoder {
 public:
  GateEncoder(CaDiCaL::Solver& solver, std::size_t variable_count)
      : solver_(solver), next_(static_cast<int>(variable_count) + 2) {
    solver_.add(kTrue);
    solver_.add(0);
  }

  static constexpr int kTrue = 1;

  int And(int x, int y) {
    if (x == -kTrue || y == -kTrue || x == -y) return -kTrue;
    if (x == kTrue || x == y) return y;
    if (y == kTrue) return x;
    if (std::abs(x) > std::abs(y)) std::swap(x, y);
    int& z = and_gates_[Key(x, y)];
    if (z == 0) {
      z = NewVariable();
      Clause(-z, x);
      Clause(-z, y);
      Clause(z, -x, -y);
    }
    return z;
  }
  int Or(int x, int y) { return -And(-x, -y); }
  int Xor(int x, int y) {
    if (x == y) return -kTrue;
    if (x == -y) return kTrue;
    if (x == -kTrue) return y;
    if (y == -kTrue) return x;
    if (x == kTrue) return -y;
    if (y == kTrue) return -x;
    // x ^ y with both positive, negated once for each negative operand.
    const bool negated = (x < 0) != (y < 0);
    x = std::abs(x);
    y = std::abs(y);
    if (x > y) std::swap(x, y);
    int& z = xor_gates_[Key(x, y)];
    if (z == 0) {
      z = NewVariable();
      Clause(-z, x, y);
      Clause(-z, -x, -y);
      Clause(z, -x, y);
      Clause(z, x, -y);
    }
    return negated ? -z : z;
  }

  // The literal of slot 0 after the program, from the literals of its variables.
  int Encode(const BitProgram& program, const WorkControl& work) {
    std::vector<int> lits(kFirstVariableArray + program.variable_count + program.slot_count, 0);
    lits[kZerosArray] = -kTrue;
    lits[kOnesArray] = kTrue;
    for (std::size_t v = 0; v < program.variable_count; ++v) {
      lits[kFirstVariableArray + v] = static_cast<int>(v) + 2;
    }
    for (std::size_t i = 0; i < program.code.size(); ++i) {
      if (i % kInstructionsPerCheck == 0) work.CheckCancel();
      const BitInstruction& ins = program.code[i];
      const int a = lits[ins.a];
      const int b = lits[ins.b];
      int& dst = lits[ins.dst];
      switch (ins.op) {
        case BitOp::kCopy:
          dst = a;
          break;
        case BitOp::kCopyNot:
          dst = -a;
          break;
        case BitOp::kInvert:
          dst = -dst;
          break;
        case BitOp::kAnd:
          dst = And(a, b);
          break;
        case BitOp::kOr:
          dst = Or(a, b);
          break;
        case BitOp::kXor:
          dst = Xor(a, b);
          break;
        case BitOp::kNotAAndB:
          dst = And(-a, b);
          break;
        case BitOp::kAndInPlace:
          dst = And(dst, a);
          break;
        case BitOp::kOrInPlace:
          dst = Or(dst, a);
          break;
        case BitOp::kXorInPlace:
          dst = Xor(dst, a);
          break;
        case BitOp::kInvertAnd:
          dst = And(-dst, a);
          break;
        case BitOp::kAndNotInPlace:
          dst = And(dst, -a);
          break;
      }
    }
    return lits[program.SlotArray(0)];
  }

 private:
  static std::uint64_t Key(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
  }
  int NewVariable() {
    if (next_ == std::numeric_limits<int>::max()) throw std::bad_alloc();
    return next_++;
  }
  void Clause(int x, int y) {
    solver_.add(x);
    solver_.add(y);
    solver_.add(0);
  }
  void Clause(int x, int y, int z) {
    solver_.add(x);
    solver_.add(y);
    solver_.add(z);
    solver_.add(0);
  }

  CaDiCaL::Solver& solver_;
  int next_;
  std::unordered_map<std::uint64_t, int> and_gates_;
  std::unordered_map<std::uint64_t, int> xor_gates_;
};

// Whether every equation holds on the row, by evaluating each side's program.
bool EquationsHold(const std::vector<BitProgram>& sides, const std::vector<bool>& row) {
  for (std::size_t e = 0; e < sides.size(); e += 2) {
    if (EvaluateBitProgram(sides[e], row) != EvaluateBitProgram(sides[e + 1], row)) return false;
  }
  return true;
}

// A row where `agreement` has the value asked for, checked on the sides; none when there is no
// such row.
std::optional<std::vector<bool>> RowWhere(CaDiCaL::Solver& solver, int agreement, bool holds,
                                          const std::vector<BitProgram>& sides,
                                          std::size_t variable_count, const WorkControl& work) {
  solver.assume(holds ? agreement : -agreement);
  const int answer = solver.solve();
  if (answer == 20) return std::nullopt;
  if (answer != 10) {
    work.CheckCancel();
    throw SatGaveUpError(variable_count);
  }
  std::vector<bool> row(variable_count);
  for (std::size_t v = 0; v < variable_count; ++v) {
    row[v] = solver.val(static_cast<int>(v) + 2) > 0;
  }
  if (EquationsHold(sides, row) != holds) {
    throw std::logic_error("the satisfiability search gave a row that the sides do not bear out");
  }
  return row;
}

}  // namespace

SatVerdict DecideBySat(const std::vector<BitProgram>& sides, const WorkControl& work) {
  assert(sides.size() % 2 == 0 && "the sides come in pairs");
  work.CheckCancel();
  const std::size_t n = sides.empty() ? 0 : sides.front().variable_count;
  if (n + 2 > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::bad_alloc();
  CaDiCaL::Solver solver;
  WorkTerminator terminator(work);
  solver.connect_terminator(&terminator);
  solver.reserve(static_cast<int>(n) + 1);
  GateEncoder encoder(solver, n);
  const int agreement = encoder.Encode(AgreementProgram(sides), work);
  work.CheckCancel();

  SatVerdict verdict;
  verdict.differing_row = RowWhere(solver, agreement, false, sides, n, work);
  verdict.agreeing_row = RowWhere(solver, agreement, true, sides, n, work);
  verdict.agreement = !verdict.differing_row  ? SatAgreement::kEveryAssignment
                      : !verdict.agreeing_row ? SatAgreement::kNever
                                              : SatAgreement::kSome;
  solver.disconnect_terminator();
  return verdict;
}

}  // namespace boolequ
