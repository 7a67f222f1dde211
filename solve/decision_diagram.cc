#include "solve/decision_diagram.h"

#include <bdd.h>
#include <gmpxx.h>
// The header's C++ part renames these to wrappers of its bdd class; we use the plain C calls
// with BDD handles (0 is false, 1 is true).
#undef bdd_init
#undef bdd_ithvar

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csetjmp>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "solve/solve_types.h"
#include "solve/thread_clock.h"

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

FrozenDiagram::FrozenDiagram(std::size_t variable_count, std::vector<Node> nodes,
                             std::vector<BigCount> counts, std::vector<std::uint8_t> level_variable)
    : variable_count_(variable_count),
      nodes_(std::move(nodes)),
      counts_(std::move(counts)),
      level_variable_(std::move(level_variable)) {
  if (level_variable_.empty()) {
    for (std::size_t level = 0; level < variable_count_; ++level) {
      level_variable_.push_back(static_cast<std::uint8_t>(level));
    }
  }
  for (std::size_t level = 0; level < variable_count_; ++level) {
    row_order_ = row_order_ && level_variable_[level] == level;
  }
}

std::uint64_t FrozenDiagram::FirstFalse(DiagramNode root) const {
  if (Count(root) == BigCount{1} << variable_count_) {
    throw std::out_of_range("the function is true in every row");
  }
  std::uint64_t row = 0;
  DiagramNode node = root;
  for (std::size_t level = 0; level < variable_count_; ++level) {
    const BigCount below = BigCount{1} << (variable_count_ - level - 1);
    row <<= 1;
    if (!row_order_) {
      // The rows with the variable false: all true, or the false row is among them.
      if (CountWithPrefix(root, row, level + 1) == below) row |= 1;
      continue;
    }
    const Node& at = nodes_[node];
    const DiagramNode low = at.level == level ? at.low : node;
    if (CountFrom(low, level + 1) < below) {
      node = low;
    } else {
      row |= 1;
      node = at.level == level ? at.high : node;
    }
  }
  return row;
}

std::uint64_t FrozenDiagram::Select(DiagramNode root, std::uint64_t k) const {
  if (BigCount{k} >= Count(root)) throw std::out_of_range("agreeing row out of range");
  std::uint64_t row = 0;
  BigCount remaining = k;
  if (!row_order_) {
    // Variable by variable in row order: the rows with the variable false come first.
    for (std::size_t fixed = 1; fixed <= variable_count_; ++fixed) {
      const BigCount low_count = CountWithPrefix(root, row << 1, fixed);
      row <<= 1;
      if (remaining >= low_count) {
        remaining -= low_count;
        row |= 1;
      }
    }
    return row;
  }
  DiagramNode node = root;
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

bool FrozenDiagram::Next(DiagramNode root, std::uint64_t& row) const {
  const std::size_t n = variable_count_;
  // The next row keeps the first j variables of `row`, turns variable j from false to true,
  // and takes the first true row from there; the largest such j comes first.
  for (std::size_t j = n; j-- > 0;) {
    const std::size_t shift = n - 1 - j;
    if ((row >> shift) & 1) continue;
    if (FirstWithPrefix(root, (row >> shift) | 1, j + 1, row)) return true;
  }
  return false;
}

bool FrozenDiagram::FirstWithPrefix(DiagramNode root, std::uint64_t prefix, std::size_t fixed,
                                    std::uint64_t& row) const {
  if (!AnyWithPrefix(root, prefix, fixed)) return false;
  for (; fixed < variable_count_; ++fixed) {
    prefix <<= 1;
    if (!AnyWithPrefix(root, prefix, fixed + 1)) prefix |= 1;
  }
  row = prefix;
  return true;
}

namespace {

// The work of the searches by prefix on this thread (FrozenDiagram::Work).
thread_local FrozenDiagram::SearchWork search_work;

// Marks of the nodes that one search has reached: a node is marked when its entry equals the
// search's stamp, so a new search starts without clearing the vector.
class NodeMarks {
 public:
  void Start(std::size_t nodes) {
    if (marks_.size() < nodes) marks_.resize(nodes, 0);
    if (++stamp_ == 0) {
      std::fill(marks_.begin(), marks_.end(), 0);
      stamp_ = 1;
    }
  }
  bool Marked(DiagramNode node) const { return marks_[node] == stamp_; }
  void Mark(DiagramNode node) { marks_[node] = stamp_; }

 private:
  std::vector<std::uint32_t> marks_;
  std::uint32_t stamp_ = 0;
};

}  // namespace

FrozenDiagram::SearchWork FrozenDiagram::Work() {
  return search_work;
}

bool FrozenDiagram::AnyWithPrefix(DiagramNode root, std::uint64_t prefix, std::size_t fixed) const {
  // Some path to the true node that takes the prefix's branch at every fixed variable: the
  // variables that it does not test may take any value. Depth first, stopping at the first.
  thread_local NodeMarks seen;
  thread_local std::vector<DiagramNode> stack;
  ++search_work.searches;
  seen.Start(std::size_t{root} + 1);
  stack.assign(1, root);
  while (!stack.empty()) {
    const DiagramNode node = stack.back();
    stack.pop_back();
    if (node == kTrueNode) return true;
    if (node == kFalseNode || seen.Marked(node)) continue;
    seen.Mark(node);
    ++search_work.nodes;
    const Node& at = nodes_[node];
    if (at.variable < fixed) {
      stack.push_back((prefix >> (fixed - 1 - at.variable)) & 1 ? at.high : at.low);
    } else {
      stack.push_back(at.high);
      stack.push_back(at.low);
    }
  }
  return false;
}

BigCount FrozenDiagram::CountWithPrefix(DiagramNode root, std::uint64_t prefix,
                                        std::size_t fixed) const {
  const std::size_t n = variable_count_;
  ++search_work.counts;
  // free_from[l]: the variables at levels l .. n - 1 that the prefix leaves free.
  thread_local std::vector<std::uint8_t> free_from;
  free_from.assign(n + 1, 0);
  for (std::size_t level = n; level-- > 0;) {
    free_from[level] =
        static_cast<std::uint8_t>(free_from[level + 1] + (level_variable_[level] >= fixed ? 1 : 0));
  }
  // below[i]: the assignments of the free variables at node i's level and deeper under
  // which node i is true. Only the nodes that the prefix lets the root reach are counted,
  // children before parents (depth first, a node done once its children are).
  thread_local std::vector<BigCount> below;
  thread_local NodeMarks done;
  thread_local std::vector<DiagramNode> stack;
  below.resize(std::max<std::size_t>({below.size(), std::size_t{root} + 1, 2}));
  below[kFalseNode] = 0;
  below[kTrueNode] = 1;
  done.Start(std::size_t{root} + 1);
  done.Mark(kFalseNode);
  done.Mark(kTrueNode);
  auto edge = [&](const Node& at, DiagramNode child) {
    return below[child] << (free_from[at.level + 1] - free_from[nodes_[child].level]);
  };
  stack.assign(1, root);
  while (!stack.empty()) {
    const DiagramNode id = stack.back();
    if (done.Marked(id)) {
      stack.pop_back();
      continue;
    }
    const Node& at = nodes_[id];
    if (at.variable < fixed) {
      const DiagramNode child = (prefix >> (fixed - 1 - at.variable)) & 1 ? at.high : at.low;
      if (!done.Marked(child)) {
        stack.push_back(child);
        continue;
      }
      below[id] = edge(at, child);
    } else {
      const bool low_done = done.Marked(at.low);
      const bool high_done = done.Marked(at.high);
      if (!low_done) stack.push_back(at.low);
      if (!high_done) stack.push_back(at.high);
      if (!low_done || !high_done) continue;
      below[id] = edge(at, at.low) + edge(at, at.high);
    }
    done.Mark(id);
    ++search_work.nodes;
    stack.pop_back();
  }
  return below[root] << (free_from[0] - free_from[nodes_[root].level]);
}

namespace {

constexpr BDD kFalseHandle = 0;
constexpr BDD kTrueHandle = 1;

// The library keeps global state: one build at a time.
std::mutex build_mutex;

// The first error the library reported during the current build (0: none). The library's
// own handler would end the process; ours records it and leaves the operation.
int library_error = 0;

// Why the build left a library operation before its end.
enum class Stop { kNone, kCancelled, kPastDeadline };

// When a build must give up: its deadline has passed on the wall clock, its thread has had
// its processor time, or it was told to. Made on the thread that builds; each thread that
// asks (the build, its watchdog) asks its own copy.
class GiveUpRule {
 public:
  GiveUpRule() = default;
  explicit GiveUpRule(const DiagramBuildOptions& options)
      : deadline_(options.deadline), give_up_(options.give_up) {
    if (options.processor_time.count() > 0) {
      clock_ = ThreadCpuClock::OfThisThread();
      processor_end_ = clock_->Now() + options.processor_time;
      // A thread has at most as much processor time as passes on the wall clock.
      no_end_before_ = std::chrono::steady_clock::now() + options.processor_time;
    }
  }

  bool Passed() const {
    if (give_up_ != nullptr && give_up_->load(std::memory_order_relaxed)) return true;
    if (!deadline_ && !clock_) return false;
    const auto now = std::chrono::steady_clock::now();
    if (deadline_ && now > *deadline_) return true;
    if (!clock_ || now < no_end_before_) return false;
    const std::chrono::nanoseconds had = clock_->Now();
    if (had >= processor_end_) return true;
    // The thread's clock is read again only once the time left could have passed.
    no_end_before_ = now + (processor_end_ - had);
    return false;
  }
  // The wall time before the processor time can run out; none without that limit.
  std::optional<std::chrono::nanoseconds> ProcessorTimeLeft() const {
    if (!clock_) return std::nullopt;
    return std::max(std::chrono::nanoseconds{0}, processor_end_ - clock_->Now());
  }

 private:
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  const std::atomic<bool>* give_up_ = nullptr;
  std::optional<ThreadCpuClock> clock_;
  std::chrono::nanoseconds processor_end_{0};
  // Before this wall time the processor time cannot have run out: a thread has at most as
  // much of it as passes on the wall clock.
  mutable std::chrono::steady_clock::time_point no_end_before_;
};

// What the hooks of the one build in progress check: the library calls them from inside its
// operations (at each garbage collection, resize and reordering), where its state is whole,
// and they leave the operation through `resume` when the build must stop.
struct InsideWatch {
  const WorkControl* control = nullptr;
  GiveUpRule give_up;
  std::jmp_buf* resume = nullptr;  // set while a library operation runs
  Stop stop = Stop::kNone;
  const class Watchdog* watchdog = nullptr;
  // Set while the library sifts: a sift keeps work arrays that only its own end frees, so a
  // stop found inside it is recorded and taken once the sift has ended (sifts are bounded).
  bool sifting = false;
};
InsideWatch inside;

[[noreturn]] void LeaveOperation() {
  std::jmp_buf* resume = inside.resume;
  inside.resume = nullptr;
  inside.sifting = false;
  std::longjmp(*resume, 1);
}

void RecordError(int code) {
  if (library_error == 0) library_error = code;
  if (inside.resume != nullptr) LeaveOperation();
}

void CheckInside() {
  if (inside.resume == nullptr || inside.control == nullptr) return;
  if (inside.control->Cancelled()) {
    inside.stop = Stop::kCancelled;
  } else if (inside.give_up.Passed()) {
    inside.stop = Stop::kPastDeadline;
  } else {
    return;
  }
  if (!inside.sifting) LeaveOperation();
}
void CheckAtCollection(int before, bddGbcStat*) {
  if (before == 0) return;
  CheckInside();
}
void CheckAtReorder(int before) {
  if (before != 0) CheckInside();
}
void CheckAtResize(int, int) {
  CheckInside();
}

void InstallHandlers() {
  bdd_error_hook(RecordError);
  bdd_gbc_hook(CheckAtCollection);
  bdd_reorder_hook(CheckAtReorder);
  bdd_resize_hook(CheckAtResize);
}

}  // namespace
}  // namespace boolequ

// The head of the library's list of free nodes (exported by the library, not declared in its
// header). When it is 0, the next node an operation makes starts a garbage collection.
extern "C" int bddfreepos;

namespace boolequ {
namespace {

// Makes the hooks run soon after the build must stop. An operation that has room in its
// table makes nodes for seconds without a collection; the watchdog notices the cancel flag
// or the limits of its time from outside and empties the free list, so the very next node made
// calls the collection's hook, which leaves the operation. The library is not used again in that
// session. (An operation that makes no node at all runs no hook; the check between
// operations stops it when it ends.)
class Watchdog {
 public:
  Watchdog(const WorkControl& control, const GiveUpRule& give_up)
      : control_(control), give_up_(give_up), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Whether the build must stop; once true, the library's state may be torn.
  bool Fired() const { return fired_.load(); }

 private:
  static constexpr std::chrono::milliseconds kLookEvery{5};
  static constexpr std::chrono::microseconds kLookAtLeastAfter{100};

  // Until the next look: kLookEvery, or sooner when the processor time may run out sooner.
  std::chrono::nanoseconds Wait() const {
    const auto left = give_up_.ProcessorTimeLeft();
    if (!left) return kLookEvery;
    return std::clamp<std::chrono::nanoseconds>(*left, kLookAtLeastAfter, kLookEvery);
  }

  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, Wait(), [this] { return done_; })) {
      if (!control_.Cancelled() && !give_up_.Passed()) continue;
      fired_ = true;
      // Written while the build runs; a write that the build overwrites is made again.
      reinterpret_cast<std::atomic<int>*>(&bddfreepos)->store(0, std::memory_order_relaxed);
    }
  }

  const WorkControl& control_;
  const GiveUpRule give_up_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;  // last: it starts once the rest is made
};

// Throws what stopped the last operation, if anything did.
void ThrowIfStopped() {
  switch (inside.stop) {
    case Stop::kCancelled:
      throw SolveCancelled();
    case Stop::kPastDeadline:
      throw DiagramTooLarge(DiagramTooLarge::kTime);
    case Stop::kNone:
      break;
  }
  if (library_error == 0) return;
  const int code = library_error;
  if (code == BDD_NODENUM || code == BDD_MEMORY) throw DiagramTooLarge(DiagramTooLarge::kNodes);
  throw std::logic_error(std::string("decision diagram library: ") + bdd_errstring(code));
}

// Runs one library operation; a hook that stops the build leaves it here, skipping only the
// library's own frames, and the stop becomes an exception.
template <typename Operation>
BDD Guarded(const Operation& operation) {
  std::jmp_buf resume;
  if (setjmp(resume) != 0) {
    ThrowIfStopped();
    throw std::logic_error("decision diagram library: left an operation without a reason");
  }
  inside.resume = &resume;
  const BDD value = operation();
  inside.resume = nullptr;
  if (inside.watchdog != nullptr && inside.watchdog->Fired()) {
    // The state may be torn: the result is not used, whatever it is.
    inside.stop = inside.control->Cancelled() ? Stop::kCancelled : Stop::kPastDeadline;
  }
  ThrowIfStopped();
  return value;
}

// The library's initial node table and operation cache; both grow up to the budget.
constexpr int kInitialNodes = 1 << 12;
constexpr int kInitialCache = 1 << 10;
// Sifting runs in the library without a hook and cannot be stopped, and a sift costs about
// (variables)^2 times the nodes: the build sifts between operations, each time its live nodes
// have doubled since the last sift, from kFirstSift nodes until they pass LargestSifted(n): at
// most 2^18 nodes, and at most 2^23 nodes times variables, since a sift keeps a cancel waiting
// for about its whole run (one of 136,000 nodes over 64 variables took 74 ms).
constexpr int kFirstSift = 1 << 14;
constexpr int LargestSifted(std::size_t variable_count) {
  return static_cast<int>(std::min<std::size_t>(
      std::size_t{1} << 18, (std::size_t{1} << 23) / std::max<std::size_t>(variable_count, 1)));
}
// Nodes per cache entry as the table grows (the library keeps six caches of that size). At 16
// the large builds measured ran 20 to 35 % faster than at 4, in two thirds of the memory: the
// caches were larger than the node table, and their first touch at each growth cost more than
// the misses saved; at 64 they ran slower again.
constexpr int kCacheRatio = 16;

// One initialised library from construction to destruction, watched by the hooks.
class LibrarySession {
 public:
  LibrarySession(std::size_t variable_count, const DiagramBuildOptions& options,
                 const SolveControl& control) {
    Reset();
    InstallHandlers();
    // The smallest table keeps its caches above one entry each (a cache of none would crash
    // the library).
    const std::size_t budget = std::clamp<std::size_t>(options.node_budget, 32 * kCacheRatio,
                                                       std::numeric_limits<int>::max() / 2);
    const int initial = static_cast<int>(std::min<std::size_t>(kInitialNodes, budget / 2));
    if (bdd_isrunning()) bdd_done();  // never left running, but a stale state must not stick
    const int result = bdd_init(initial, kInitialCache);
    InstallHandlers();
    if (result < 0) {
      if (bdd_isrunning()) bdd_done();
      throw DiagramTooLarge(DiagramTooLarge::kNodes);
    }
    try {
      Configure(variable_count, budget, options.reorder);
    } catch (...) {
      bdd_done();  // the destructor of a failed constructor does not run
      Reset();
      throw;
    }
    inside.control = &control;
    inside.give_up = GiveUpRule(options);
    watchdog_.emplace(control, inside.give_up);
    inside.watchdog = &*watchdog_;
  }
  ~LibrarySession() {
    watchdog_.reset();  // before the library's memory goes
    bdd_done();
    Reset();
  }
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;

 private:
  static void Reset() {
    library_error = 0;
    inside = InsideWatch{};
  }

  std::optional<Watchdog> watchdog_;
  static void Configure(std::size_t variable_count, std::size_t budget, bool reorder) {
    // The library rounds its table up to a prime; the budget must stay above it.
    bdd_setmaxnodenum(std::max(static_cast<int>(budget), bdd_getallocnum() + 1));
    bdd_setmaxincrease(static_cast<int>(budget));  // the table doubles as it grows
    bdd_setcacheratio(kCacheRatio);
    bdd_setvarnum(static_cast<int>(std::max<std::size_t>(variable_count, 1)));
    // The library's own automatic reordering would sift tables of any size, inside an
    // operation and without a hook; the interpreter sifts between operations instead.
    if (reorder) bdd_varblockall();
    ThrowIfStopped();
  }
};

BDD Apply(BDD a, BDD b, int operation) {
  return Guarded([=] { return bdd_apply(a, b, operation); });
}

// Runs one bit program with diagrams for arrays. Slot values hold a library reference.
class ProgramInterpreter {
 public:
  // `total_steps`: the instructions of both programs and the agreement. With `sift` the
  // variables are reordered by sifting between operations while the diagrams are small. With
  // `release_early` a slot's diagram is let go after its last read, not at the program's end:
  // a long sum or parity otherwise keeps every partial result (one slot each) to the end.
  ProgramInterpreter(const WorkControl& control, std::size_t total_steps, bool sift,
                     std::size_t variable_count, bool release_early = false)
      : sift_(sift),
        release_early_(release_early),
        largest_sifted_(LargestSifted(variable_count)),
        control_(control),
        report_every_(std::max<std::size_t>(1, total_steps / 256)),
        total_(static_cast<double>(std::max<std::size_t>(1, total_steps))) {}

  // The value of the program; the caller holds one reference on it. Variable k is the
  // library's variable library_variable[k].
  BDD Run(const BitProgram& program, const std::vector<int>& library_variable) {
    const std::size_t first_slot = program.SlotArray(0);
    arrays_.assign(first_slot + program.slot_count, kFalseHandle);
    arrays_[kOnesArray] = kTrueHandle;
    for (std::size_t k = 0; k < program.variable_count; ++k) {
      arrays_[kFirstVariableArray + k] = Guarded([&] { return bdd_ithvar(library_variable[k]); });
    }
    ThrowIfStopped();
    const std::vector<std::uint8_t> last_reads =
        release_early_ ? LastReads(program) : std::vector<std::uint8_t>();
    for (std::size_t i = 0; i < program.code.size(); ++i) {
      const BitInstruction& ins = program.code[i];
      const BDD dst = arrays_[ins.dst];
      const BDD a = arrays_[ins.a];
      const BDD b = arrays_[ins.b];
      BDD value = kFalseHandle;
      switch (ins.op) {
        case BitOp::kCopy:
          value = a;
          break;
        case BitOp::kCopyNot:
          value = Guarded([a] { return bdd_not(a); });
          break;
        case BitOp::kInvert:
          value = Guarded([dst] { return bdd_not(dst); });
          break;
        case BitOp::kAnd:
          value = Apply(a, b, bddop_and);
          break;
        case BitOp::kOr:
          value = Apply(a, b, bddop_or);
          break;
        case BitOp::kXor:
          value = Apply(a, b, bddop_xor);
          break;
        case BitOp::kNotAAndB:  // ~a & b
          value = Apply(a, b, bddop_less);
          break;
        case BitOp::kAndInPlace:
          value = Apply(dst, a, bddop_and);
          break;
        case BitOp::kOrInPlace:
          value = Apply(dst, a, bddop_or);
          break;
        case BitOp::kXorInPlace:
          value = Apply(dst, a, bddop_xor);
          break;
        case BitOp::kInvertAnd:  // ~dst & a
          value = Apply(dst, a, bddop_less);
          break;
        case BitOp::kAndNotInPlace:  // dst & ~a
          value = Apply(dst, a, bddop_diff);
          break;
      }
      // Slots hold references; constants and variables are never collected.
      if (ins.dst >= first_slot) {
        bdd_addref(value);
        bdd_delref(dst);
      }
      arrays_[ins.dst] = value;
      if (!last_reads.empty()) {
        for (const std::uint32_t operand : {ins.a, ins.b}) {
          if ((last_reads[i] & (operand == ins.a ? 1 : 2)) == 0) continue;
          bdd_delref(arrays_[operand]);
          arrays_[operand] = kFalseHandle;
        }
      }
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
    if (inside.give_up.Passed()) throw DiagramTooLarge(DiagramTooLarge::kTime);
    if (sift_ && bdd_getnodenum() >= next_sift_) {
      if (bdd_getnodenum() > largest_sifted_) {
        sift_ = false;
      } else {
        Guarded([] {
          inside.sifting = true;
          bdd_reorder(BDD_REORDER_SIFT);
          inside.sifting = false;
          return kFalseHandle;
        });
        next_sift_ = std::max(next_sift_, bdd_getnodenum()) * 2;
      }
    }
    if (control_.progress && ++done_ % report_every_ == 0) {
      // The copy into our arrays takes the rest.
      control_.progress(0.95 * static_cast<double>(done_) / total_);
    }
  }

 private:
  // The operands (a: bit 1, b: bit 2) that each instruction reads, of the arrays that an
  // instruction writes.
  static int OperandsRead(BitOp op) {
    switch (op) {
      case BitOp::kInvert:
        return 0;
      case BitOp::kAnd:
      case BitOp::kOr:
      case BitOp::kXor:
      case BitOp::kNotAAndB:
        return 3;
      default:
        return 1;
    }
  }
  // For each instruction, the operands (bits as OperandsRead's) that it reads for the last
  // time before the program writes them again or ends, other than its own destination; slot 0
  // is read at the end.
  static std::vector<std::uint8_t> LastReads(const BitProgram& program) {
    const std::size_t first_slot = program.SlotArray(0);
    std::vector<char> read_later(first_slot + program.slot_count, 0);
    read_later[first_slot] = 1;
    std::vector<std::uint8_t> last(program.code.size(), 0);
    for (std::size_t i = program.code.size(); i-- > 0;) {
      const BitInstruction& ins = program.code[i];
      const bool in_place = ins.op == BitOp::kInvert || ins.op == BitOp::kAndInPlace ||
                            ins.op == BitOp::kOrInPlace || ins.op == BitOp::kXorInPlace ||
                            ins.op == BitOp::kInvertAnd || ins.op == BitOp::kAndNotInPlace;
      read_later[ins.dst] = in_place ? 1 : 0;
      const int reads = OperandsRead(ins.op);
      if ((reads & 1) != 0 && ins.a >= first_slot && ins.a != ins.dst) {
        if (!read_later[ins.a]) last[i] |= 1;
        read_later[ins.a] = 1;
      }
      if ((reads & 2) != 0 && ins.b >= first_slot && ins.b != ins.dst && ins.b != ins.a) {
        if (!read_later[ins.b]) last[i] |= 2;
        read_later[ins.b] = 1;
      }
    }
    return last;
  }

  bool sift_;
  bool release_early_;
  int largest_sifted_;
  int next_sift_ = kFirstSift;
  const WorkControl& control_;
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

  FrozenDiagram Finish(std::vector<std::uint8_t> level_variable) {
    return FrozenDiagram(n_, std::move(nodes_), std::move(counts_), std::move(level_variable));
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

// Builds the diagrams of both programs and of their agreement in one library session and
// gives `read` the library's roots of the left side, the right side and the agreement, with
// the library's variable of each of ours; what `read` gives is the build's.
template <typename Read>
auto WithEquationDiagrams(const BitProgram& left, const BitProgram& right,
                          const DiagramBuildOptions& options, const SolveControl& control,
                          bool release_early, const Read& read) {
  const std::size_t n = left.variable_count;
  std::lock_guard<std::mutex> lock(build_mutex);
  LibrarySession session(n, options, control);
  const std::vector<int> library_variable = LibraryVariables(left, right, options.reorder);
  ProgramInterpreter interpreter(control, left.code.size() + right.code.size() + 1, options.reorder,
                                 n, release_early);
  const BDD left_root = interpreter.Run(left, library_variable);
  const BDD right_root = interpreter.Run(right, library_variable);
  // Referenced: a sift in the next step collects what no reference holds.
  const BDD agree_root = bdd_addref(Apply(left_root, right_root, bddop_biimp));
  interpreter.Step();
  return read(left_root, right_root, agree_root, library_variable);
}

// Our variable of each of the library's: the inverse of `library_variable`.
template <typename Variable>
std::vector<Variable> OurVariables(const std::vector<int>& library_variable) {
  std::vector<Variable> our_variable(std::max<std::size_t>(library_variable.size(), 1));
  for (std::size_t v = 0; v < library_variable.size(); ++v) {
    our_variable[static_cast<std::size_t>(library_variable[v])] = static_cast<Variable>(v);
  }
  return our_variable;
}

// The satisfying assignments of the function below `root` over all `variable_count`
// variables, in one pass over the nodes that it reaches, children before parents.
mpz_class CountAssignments(BDD root, std::size_t variable_count, const WorkControl& control) {
  const auto level_of = [variable_count](BDD node) {
    return node <= kTrueHandle ? variable_count
                               : static_cast<std::size_t>(bdd_var2level(bdd_var(node)));
  };
  if (root <= kTrueHandle) {
    mpz_class all = root == kTrueHandle ? 1 : 0;
    mpz_mul_2exp(all.get_mpz_t(), all.get_mpz_t(), variable_count);
    return all;
  }
  // The nodes that the root reaches, each by a slot of its own, with its parents among them.
  constexpr std::uint32_t kUnseen = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> slot_of(static_cast<std::size_t>(bdd_getallocnum()), kUnseen);
  std::vector<BDD> nodes;
  std::vector<std::uint32_t> parents_left;
  const auto reach = [&](BDD node) {
    if (node <= kTrueHandle) return;
    std::uint32_t& slot = slot_of[static_cast<std::size_t>(node)];
    if (slot == kUnseen) {
      slot = static_cast<std::uint32_t>(nodes.size());
      nodes.push_back(node);
      parents_left.push_back(0);
    }
    ++parents_left[slot];
  };
  reach(root);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    reach(bdd_low(nodes[i]));
    reach(bdd_high(nodes[i]));
  }
  // assignments[slot]: of the levels from the node's own to the last. Depth first, a node is
  // counted once both children are; a child's count goes once its last parent has added it.
  std::vector<mpz_class> assignments(nodes.size());
  std::vector<bool> counted(nodes.size(), false);
  const mpz_class kOne = 1;
  const auto below = [&](BDD child, std::size_t parent_level, mpz_class& sum) {
    const std::size_t skipped = level_of(child) - parent_level - 1;
    if (child == kFalseHandle) return;
    const mpz_class& count =
        child == kTrueHandle ? kOne : assignments[slot_of[static_cast<std::size_t>(child)]];
    mpz_class shifted;
    mpz_mul_2exp(shifted.get_mpz_t(), count.get_mpz_t(), skipped);
    sum += shifted;
    if (child == kTrueHandle) return;
    const std::uint32_t slot = slot_of[static_cast<std::size_t>(child)];
    if (--parents_left[slot] == 0) mpz_class().swap(assignments[slot]);
  };
  const auto done = [&](BDD node) {
    return node <= kTrueHandle || counted[slot_of[static_cast<std::size_t>(node)]];
  };
  std::vector<BDD> stack{root};
  constexpr std::size_t kCheckEvery = 4096;
  for (std::size_t steps = 1; !stack.empty(); ++steps) {
    if (steps % kCheckEvery == 0) control.CheckCancel();
    const BDD node = stack.back();
    const std::uint32_t slot = slot_of[static_cast<std::size_t>(node)];
    if (counted[slot]) {
      stack.pop_back();
      continue;
    }
    const BDD low = bdd_low(node);
    const BDD high = bdd_high(node);
    if (!done(low) || !done(high)) {
      if (!done(low)) stack.push_back(low);
      if (!done(high)) stack.push_back(high);
      continue;
    }
    const std::size_t level = level_of(node);
    mpz_class sum;
    below(low, level, sum);
    below(high, level, sum);
    assignments[slot] = std::move(sum);
    counted[slot] = true;
    stack.pop_back();
  }
  mpz_class all = assignments[0];
  mpz_mul_2exp(all.get_mpz_t(), all.get_mpz_t(), level_of(root));
  return all;
}

}  // namespace

EquationDiagrams BuildEquationDiagrams(const BitProgram& left, const BitProgram& right,
                                       const DiagramBuildOptions& options,
                                       const SolveControl& control) {
  const std::size_t n = left.variable_count;
  // Partial results are kept to the program's end, as the solve's plans were measured with.
  return WithEquationDiagrams(
      left, right, options, control, false,
      [n](BDD left_root, BDD right_root, BDD agree_root, const std::vector<int>& library_variable) {
        std::vector<std::uint8_t> our_variable = OurVariables<std::uint8_t>(library_variable);
        std::vector<std::uint8_t> level_variable(n);
        for (std::size_t level = 0; level < n; ++level) {
          level_variable[level] =
              our_variable[static_cast<std::size_t>(bdd_level2var(static_cast<int>(level)))];
        }
        Freezer freezer(n, std::move(our_variable));
        EquationDiagrams result;
        result.left = freezer.Add(left_root);
        result.right = freezer.Add(right_root);
        result.agree = freezer.Add(agree_root);
        result.diagram = freezer.Finish(std::move(level_variable));
        return result;
      });
}

ExactCount CountAgreement(const BitProgram& left, const BitProgram& right,
                          const DiagramBuildOptions& options, const SolveControl& control) {
  const std::size_t n = left.variable_count;
  return WithEquationDiagrams(
      left, right, options, control, true,
      [n, &control](BDD, BDD, BDD agree_root, const std::vector<int>&) {
        return ExactCount::OfDigits(CountAssignments(agree_root, n, control).get_str());
      });
}

ListedAgreement ListAgreement(const BitProgram& left, const BitProgram& right,
                              const DiagramBuildOptions& options, const SolveControl& control) {
  const std::size_t n = left.variable_count;
  return WithEquationDiagrams(
      left, right, options, control, true,
      [n, &control](BDD, BDD, BDD agree_root, const std::vector<int>& library_variable) {
        ListedAgreement listed;
        listed.count = ExactCount::OfDigits(CountAssignments(agree_root, n, control).get_str());
        std::vector<std::uint32_t> our_variable = OurVariables<std::uint32_t>(library_variable);
        // Children before parents, without recursion: a path may be as long as the variables.
        constexpr std::uint32_t kUnseen = std::numeric_limits<std::uint32_t>::max();
        std::vector<std::uint32_t> id_of(static_cast<std::size_t>(bdd_getallocnum()), kUnseen);
        id_of[0] = AgreementDiagram::kFalse;
        id_of[1] = AgreementDiagram::kTrue;
        std::vector<AgreementDiagram::Node> nodes = {{0, 0, kUnseen}, {1, 1, kUnseen}};
        const auto id = [&](BDD node) { return id_of[static_cast<std::size_t>(node)]; };
        std::vector<BDD> stack{agree_root};
        constexpr std::size_t kCheckEvery = 4096;
        for (std::size_t steps = 1; !stack.empty(); ++steps) {
          if (steps % kCheckEvery == 0) control.CheckCancel();
          const BDD node = stack.back();
          if (id(node) != kUnseen) {
            stack.pop_back();
            continue;
          }
          const BDD low = bdd_low(node);
          const BDD high = bdd_high(node);
          if (id(low) == kUnseen || id(high) == kUnseen) {
            if (id(low) == kUnseen) stack.push_back(low);
            if (id(high) == kUnseen) stack.push_back(high);
            continue;
          }
          id_of[static_cast<std::size_t>(node)] = static_cast<std::uint32_t>(nodes.size());
          nodes.push_back(
              {id(low), id(high), our_variable[static_cast<std::size_t>(bdd_var(node))]});
          stack.pop_back();
        }
        listed.diagram =
            std::make_shared<const AgreementDiagram>(n, std::move(nodes), id(agree_root));
        return listed;
      });
}

}  // namespace boolequ
