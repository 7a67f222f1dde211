#include "solve/decision_diagram.h"

#include <bdd.h>
// The header's C++ part renames these to wrappers of its bdd class; we use the plain C calls
// with BDD handles (0 is false, 1 is true).
#undef bdd_init
#undef bdd_ithvar

#include <algorithm>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>

#include "solve/solve_types.h"

namespace boolequ {

bool FrozenDiagram::Value(DiagramNode root, std::uint64_t row) const {
  DiagramNode node = root;
  while (node > kTrueNode) {
    const Node& at = nodes_[node];
    node = (row >> (variable_count_ - 1 - at.variable)) & 1 ? at.high : at.low;
  }
  return node == kTrueNode;
}

BigCount FrozenDiagram::Count(DiagramNode root) const {
  return CountFrom(root, 0);
}

std::uint64_t FrozenDiagram::Select(DiagramNode root, std::uint64_t k) const {
  if (!row_order_) throw std::logic_error("Select needs a diagram in row order");
  if (BigCount{k} >= Count(root)) throw std::out_of_range("agreeing row out of range");
  std::uint64_t row = 0;
  DiagramNode node = root;
  BigCount remaining = k;
  for (std::size_t level = 0; level < variable_count_; ++level) {
    const Node& at = nodes_[node];
    // The rows below with this variable false come first.
    const DiagramNode low = at.level == level ? at.low : node;
    const BigCount low_count = CountFrom(low, level + 1);
    row <<= 1;
    if (remaining < low_count) {
      node = low;
    } else {
      remaining -= low_count;
      row |= 1;
      node = at.level == level ? at.high : node;
    }
  }
  return row;
}

namespace {

constexpr BDD kFalseHandle = 0;
constexpr BDD kTrueHandle = 1;

// The library keeps global state: one build at a time.
std::mutex build_mutex;

// The first error the library reported during the current build (0: none). The library's
// own handler would end the process; ours only records, and the build checks after every
// operation.
int library_error = 0;

void RecordError(int code) {
  if (library_error == 0) library_error = code;
}
// The library's default handlers print statistics; ours are quiet.
void QuietCollection(int, bddGbcStat*) {}
void QuietReorder(int) {}
void QuietResize(int, int) {}

void InstallHandlers() {
  bdd_error_hook(RecordError);
  bdd_gbc_hook(QuietCollection);
  bdd_reorder_hook(QuietReorder);
  bdd_resize_hook(QuietResize);
}

// The library's initial node table and operation cache; both grow up to the budget.
constexpr int kInitialNodes = 1 << 16;
constexpr int kInitialCache = 1 << 14;
// Nodes per cache entry as the table grows.
constexpr int kCacheRatio = 4;

// One initialised library from construction to destruction.
class LibrarySession {
 public:
  LibrarySession(std::size_t variable_count, const DiagramBuildOptions& options) {
    library_error = 0;
    InstallHandlers();
    const std::size_t budget =
        std::clamp<std::size_t>(options.node_budget, 16, std::numeric_limits<int>::max() / 2);
    const int initial = static_cast<int>(std::min<std::size_t>(kInitialNodes, budget / 2));
    if (bdd_isrunning()) bdd_done();  // never left running, but a stale state must not stick
    const int result = bdd_init(initial, kInitialCache);
    InstallHandlers();
    if (result < 0) {
      if (bdd_isrunning()) bdd_done();
      throw DiagramTooLarge();
    }
    try {
      Configure(variable_count, budget, options.reorder);
    } catch (...) {
      bdd_done();  // the destructor of a failed constructor does not run
      library_error = 0;
      throw;
    }
  }
  ~LibrarySession() {
    bdd_done();
    library_error = 0;
  }
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;

  // Throws when the last operation failed.
  static void Check() {
    if (library_error == 0) return;
    const int code = library_error;
    if (code == BDD_NODENUM || code == BDD_MEMORY) throw DiagramTooLarge();
    throw std::logic_error(std::string("decision diagram library: ") + bdd_errstring(code));
  }

 private:
  static void Configure(std::size_t variable_count, std::size_t budget, bool reorder) {
    // The library rounds its table up to a prime; the budget must stay above it.
    bdd_setmaxnodenum(std::max(static_cast<int>(budget), bdd_getallocnum() + 1));
    bdd_setmaxincrease(static_cast<int>(budget));  // the table doubles as it grows
    bdd_setcacheratio(kCacheRatio);
    bdd_setvarnum(static_cast<int>(std::max<std::size_t>(variable_count, 1)));
    if (reorder) {
      bdd_varblockall();
      bdd_autoreorder(BDD_REORDER_SIFT);
    }
    Check();
  }
};

// Runs one bit program with diagrams for arrays. Slot values hold a library reference.
class ProgramInterpreter {
 public:
  // `total_steps`: the instructions of both programs and the agreement.
  ProgramInterpreter(const SolveControl& control, std::size_t total_steps)
      : control_(control),
        report_every_(std::max<std::size_t>(1, total_steps / 256)),
        total_(static_cast<double>(std::max<std::size_t>(1, total_steps))) {}

  // The value of the program; the caller holds one reference on it. Variable k is the
  // library's variable library_variable[k].
  BDD Run(const BitProgram& program, const std::vector<int>& library_variable) {
    const std::size_t first_slot = program.SlotArray(0);
    arrays_.assign(first_slot + program.slot_count, kFalseHandle);
    arrays_[kOnesArray] = kTrueHandle;
    for (std::size_t k = 0; k < program.variable_count; ++k) {
      arrays_[kFirstVariableArray + k] = bdd_ithvar(library_variable[k]);
    }
    LibrarySession::Check();
    for (const BitInstruction& ins : program.code) {
      const BDD dst = arrays_[ins.dst];
      const BDD a = arrays_[ins.a];
      const BDD b = arrays_[ins.b];
      BDD value = kFalseHandle;
      switch (ins.op) {
        case BitOp::kCopy:
          value = a;
          break;
        case BitOp::kCopyNot:
          value = bdd_not(a);
          break;
        case BitOp::kInvert:
          value = bdd_not(dst);
          break;
        case BitOp::kAnd:
          value = bdd_apply(a, b, bddop_and);
          break;
        case BitOp::kOr:
          value = bdd_apply(a, b, bddop_or);
          break;
        case BitOp::kXor:
          value = bdd_apply(a, b, bddop_xor);
          break;
        case BitOp::kNotAAndB:  // ~a & b
          value = bdd_apply(a, b, bddop_less);
          break;
        case BitOp::kAndInPlace:
          value = bdd_apply(dst, a, bddop_and);
          break;
        case BitOp::kOrInPlace:
          value = bdd_apply(dst, a, bddop_or);
          break;
        case BitOp::kXorInPlace:
          value = bdd_apply(dst, a, bddop_xor);
          break;
        case BitOp::kInvertAnd:  // ~dst & a
          value = bdd_apply(dst, a, bddop_less);
          break;
        case BitOp::kAndNotInPlace:  // dst & ~a
          value = bdd_apply(dst, a, bddop_diff);
          break;
      }
      LibrarySession::Check();
      // Slots hold references; constants and variables are never collected.
      if (ins.dst >= first_slot) {
        bdd_addref(value);
        bdd_delref(dst);
      }
      arrays_[ins.dst] = value;
      Step();
    }
    const BDD result = arrays_[first_slot];
    bdd_addref(result);
    for (std::size_t i = first_slot; i < arrays_.size(); ++i) bdd_delref(arrays_[i]);
    return result;
  }

  // Called after every library operation.
  void Step() {
    control_.CheckCancel();
    if (control_.progress && ++done_ % report_every_ == 0) {
      // The copy into our arrays takes the rest.
      control_.progress(0.95 * static_cast<double>(done_) / total_);
    }
  }

 private:
  const SolveControl& control_;
  std::size_t report_every_;
  double total_;
  std::size_t done_ = 0;
  std::vector<BDD> arrays_;
};

// Copies the diagrams below the roots into node arrays with per-node counts.
class Freezer {
 public:
  Freezer(std::size_t variable_count, std::vector<std::uint8_t> our_variable)
      : n_(variable_count),
        our_variable_(std::move(our_variable)),
        ids_(static_cast<std::size_t>(bdd_getallocnum()), kUnseen) {
    nodes_.push_back({0, 0, static_cast<std::uint8_t>(n_), 0});
    nodes_.push_back({1, 1, static_cast<std::uint8_t>(n_), 0});
    counts_ = {0, 1};
    ids_[0] = kFalseNode;
    ids_[1] = kTrueNode;
  }

  DiagramNode Add(BDD root) {
    if (ids_[static_cast<std::size_t>(root)] != kUnseen) {
      return ids_[static_cast<std::size_t>(root)];
    }
    // Depth is at most n + 1: each step goes one level down.
    const DiagramNode low = Add(bdd_low(root));
    const DiagramNode high = Add(bdd_high(root));
    const int variable = bdd_var(root);
    const auto level = static_cast<std::size_t>(bdd_var2level(variable));
    const auto id = static_cast<DiagramNode>(nodes_.size());
    nodes_.push_back({low, high, static_cast<std::uint8_t>(level),
                      our_variable_[static_cast<std::size_t>(variable)]});
    counts_.push_back((counts_[low] << (nodes_[low].level - level - 1)) +
                      (counts_[high] << (nodes_[high].level - level - 1)));
    ids_[static_cast<std::size_t>(root)] = id;
    return id;
  }

  FrozenDiagram Finish(bool row_order) {
    return FrozenDiagram(n_, std::move(nodes_), std::move(counts_), row_order);
  }

 private:
  static constexpr DiagramNode kUnseen = std::numeric_limits<DiagramNode>::max();
  std::size_t n_;
  std::vector<std::uint8_t> our_variable_;  // by library variable
  std::vector<DiagramNode> ids_;            // by library node
  std::vector<FrozenDiagram::Node> nodes_;
  std::vector<BigCount> counts_;
};

// The library's variable of each of ours. In row order variable k is the library's k. A
// reordering build starts from the order in which the programs first use the variables (the
// operands of a product or a sum side by side), which sifting then improves.
std::vector<int> LibraryVariables(const BitProgram& left, const BitProgram& right, bool reorder) {
  const std::size_t n = left.variable_count;
  std::vector<int> library_variable(n, -1);
  int next = 0;
  if (reorder) {
    for (const BitProgram* program : {&left, &right}) {
      for (const BitInstruction& ins : program->code) {
        for (const std::uint32_t array : {ins.a, ins.b}) {
          if (array < kFirstVariableArray || array >= kFirstVariableArray + n) continue;
          int& slot = library_variable[array - kFirstVariableArray];
          if (slot < 0) slot = next++;
        }
      }
    }
  }
  for (int& slot : library_variable) {
    if (slot < 0) slot = next++;
  }
  return library_variable;
}

}  // namespace

EquationDiagrams BuildEquationDiagrams(const BitProgram& left, const BitProgram& right,
                                       const DiagramBuildOptions& options,
                                       const SolveControl& control) {
  const std::size_t n = left.variable_count;
  std::lock_guard<std::mutex> lock(build_mutex);
  LibrarySession session(n, options);
  const std::vector<int> library_variable = LibraryVariables(left, right, options.reorder);
  ProgramInterpreter interpreter(control, left.code.size() + right.code.size() + 1);
  const BDD left_root = interpreter.Run(left, library_variable);
  const BDD right_root = interpreter.Run(right, library_variable);
  const BDD agree_root = bdd_apply(left_root, right_root, bddop_biimp);
  LibrarySession::Check();
  interpreter.Step();

  bool row_order = true;
  std::vector<std::uint8_t> our_variable(std::max<std::size_t>(n, 1));
  for (std::size_t v = 0; v < n; ++v) {
    our_variable[static_cast<std::size_t>(library_variable[v])] = static_cast<std::uint8_t>(v);
    row_order = row_order && bdd_var2level(library_variable[v]) == static_cast<int>(v);
  }
  Freezer freezer(n, std::move(our_variable));
  EquationDiagrams result;
  result.left = freezer.Add(left_root);
  result.right = freezer.Add(right_root);
  result.agree = freezer.Add(agree_root);
  result.diagram = freezer.Finish(row_order);
  return result;
}

}  // namespace boolequ
