// How the solver reads one side: the engine's tree after each stage, the tagged token list
// with the tokens that the solver passes over, the Boolean reading written back in the
// program's own syntax, and plain sentences on what was passed over or read in a way the
// user may not expect. Nothing here changes what a solve computes: the reading is derived
// with the evaluator's own rules (ReadTokenList).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "m_tree/serialize_tree.h"
#include "m_tree/tree_store.h"
#include "m_tree_compile/compile_expression.h"
#include "notation/program_syntax.h"
#include "notation/rewrite_notation.h"
#include "solve/work_control.h"

namespace boolequ {

enum class DiagnosticKind {
  kPassedOver,  // a token that the solver passes over
  kNote,  // a reading that may surprise: missing values, left-over values, cut or merged names
  kHint,  // another tool's spelling, with this program's
};

struct Diagnostic {
  DiagnosticKind kind;
  std::string line;  // the whole sentence, beginning with the kind's caption
  // The same in plain words for newcomers, without the engine's tags ("@F", "@N"): one
  // sentence, a hint's beginning with "Hint: ".
  std::string plain;
};

// The options of an explanation under its control, whose cancel flag is checked while the
// trees are written and the diagnostics found (SolveCancelled).
struct ExplainOptions : WorkControl {
  ExplainOptions() = default;
  explicit ExplainOptions(const WorkControl& work) : WorkControl(work) {}

  // Lines of each tree and of the token list after which the rest is summed up in one line;
  // 0 shows every line.
  std::size_t max_lines = 0;
  // The decimal separator of the compile explained: ExplainSide compiles with it, and a
  // SideExplainer must watch a compile with the same (the solve's, SolveControl).
  char decimal_separator = '.';
};

struct SideExplanation {
  // The side as typed, and as the solve reads it, without the blanks around its parts
  // (SideAsRead).
  std::string typed;
  std::string as_read;
  // Indented trees, one line per node, each line ending with "\n".
  std::string parsed;
  std::string differentiated;
  std::string simplified;
  // One line per token, the passed-over ones marked.
  std::string tokens;
  // The expression that the solver evaluates, in the program's syntax.
  std::string reading;
  std::vector<Diagnostic> diagnostics;
  // The side rewritten from other tools' notations into the program's syntax, when it uses
  // them (RewriteNotation).
  NotationRewrite rewrite;
};

// Watches one compile of a side and explains it from what it saw, so a solve that compiles
// the side anyway needs no second compile: hand Watch() to the compile (CompileExpression,
// or SolveEquation's watches), then call Explain once it has succeeded.
class SideExplainer {
 public:
  explicit SideExplainer(const ExplainOptions& options = {});
  SideExplainer(const SideExplainer&) = delete;
  SideExplainer& operator=(const SideExplainer&) = delete;

  const CompileWatch& Watch() const { return watch_; }
  // Whether a compile under the watch has succeeded.
  bool Compiled() const;
  // The explanation of the compile watched (its trees, tokens, reading and diagnostics), and
  // the rewrite of `text`, the side compiled, when it uses other tools' notations.
  SideExplanation Explain(std::string_view text);

 private:
  struct Seen;
  ExplainOptions options_;
  std::shared_ptr<Seen> seen_;
  CompileWatch watch_;
};

// Compiles the text as the solve does (CompileSide), watching the stages, and explains how the
// solver reads it. Failures of the compile (EngineError) propagate with their kind; when the
// text uses another tool's notation, the message goes on with what the text is in this
// program's syntax ("... It uses the notation of other tools; in this program's syntax it
// is: not(A/B)").
SideExplanation ExplainSide(std::string_view text, TreeStore& store,
                            const ExplainOptions& options = {});

// The rewrite of a side as the explanation offers it: from other tools' notations, or, in this
// program's syntax, with the constants that the engine folds as numbers (with the decimal
// separator) folded as Boolean values (1+1+a becomes 1). Reads the text without compiling it.
NotationRewrite RewriteSide(std::string_view text, char decimal_separator,
                            const WorkControl& control = {});

// The Boolean reading of a token list on its own: upper-case names, the fewest parentheses,
// passed-over tokens left out, missing values written as 0. Compiled again, it gives the same
// truth table as the list (the constants are placed so that the engine's arithmetic rules
// cannot change its meaning), provided every name reads back as one name (see
// ReadsBackAsOneName; any other name gets a note in ExplainSide).
std::string BooleanReading(const TokenList& tokens);

// The plain-text explanation: when the blanks were dropped, the lines "typed: "..."" and "read
// without blanks: "..."" (quoted, cut beyond 1000 bytes); the sections "parsed:",
// "differentiated:", "simplified:" and "tokens:", then the line "reading: ...", the line "rewrite:
// ..." when the side has a rewrite (and "rewrite reads: ..." when its reading may surprise), and
// one line per diagnostic.
std::string ExplanationText(const SideExplanation& explanation);

// The diagnostics' plain sentences as lines for a tooltip: at most `max_lines`, then one line
// saying how many more there are.
std::string DiagnosticSummary(const SideExplanation& explanation, std::size_t max_lines);

// The title of the window's view of an explanation: "How this side is read".
std::string_view ExplainTitle();

// The plain part of the window's view: "This side is read as: A*B".
std::string ReadAsSentence(const SideExplanation& explanation);
// What the rewrite gives, in one sentence, or nothing when the side needs none: "It uses the
// notation of other tools; in this program's syntax it is: A+B", or why there is none.
std::string RewriteSentence(const SideExplanation& explanation);
// The caption of the button that puts the rewrite into the field: "Rewrite in this
// program's syntax".
std::string_view RewriteButtonText();

}  // namespace boolequ
