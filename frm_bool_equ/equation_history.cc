/*
 * Holds the solved equations and a walk through them that Older and Newer share. walk_ indexes
 * entries_, with 0 the newest, so changing the list also ends the walk. Load and Save use one
 * settings group, and Load applies the same size and duplicate rules as Add.
 */
#include "frm_bool_equ/equation_history.h"

#include <QSettings>
#include <algorithm>

namespace boolequ {

namespace {

constexpr char kGroup[] = "history";
constexpr char kKeep[] = "keep";
constexpr char kEquations[] = "equations";
constexpr char kLeft[] = "left";
constexpr char kRight[] = "right";

bool Keepable(const Equation& equation) {
  return equation.left.size() <= kMaxHistorySide && equation.right.size() <= kMaxHistorySide;
}

}  // namespace

void EquationHistory::Add(const Equation& equation) {
  EndWalk();
  if (!Keepable(equation)) return;
  entries_.erase(std::remove(entries_.begin(), entries_.end(), equation), entries_.end());
  entries_.insert(entries_.begin(), equation);
  if (entries_.size() > static_cast<std::size_t>(kMaxHistory)) entries_.resize(kMaxHistory);
}

void EquationHistory::Clear() {
  entries_.clear();
  EndWalk();
}

std::optional<Equation> EquationHistory::Older(const Equation& shown) {
  // From -1 this starts at entry 0. With entries A, B and A in the fields, index 0 is skipped and
  // B is returned with walk_ at 1.
  int next = walk_ + 1;
  while (next < static_cast<int>(entries_.size()) && entries_[next] == shown) ++next;
  if (next >= static_cast<int>(entries_.size())) return std::nullopt;
  // Saved only on the first step that finds an entry, so later steps cannot overwrite the typed
  // text.
  if (walk_ < 0) typed_ = shown;
  walk_ = next;
  return entries_[next];
}

std::optional<Equation> EquationHistory::Newer(const Equation& shown) {
  if (walk_ < 0) return std::nullopt;
  int next = walk_ - 1;
  while (next >= 0 && entries_[next] == shown) --next;
  // Going below 0 stores -1, which ends the walk as the typed equation is handed back.
  walk_ = next;
  if (next < 0) return typed_;
  return entries_[next];
}

void EquationHistory::EndWalk() {
  walk_ = -1;
  typed_ = {};
}

bool EquationHistory::KeptIn(QSettings& settings) {
  settings.beginGroup(QLatin1String(kGroup));
  const bool kept = settings.value(QLatin1String(kKeep), false).toBool();
  // The group must be closed here because groups nest: Load opens the same one right afterwards.
  settings.endGroup();
  return kept;
}

void EquationHistory::Load(QSettings& settings) {
  // Clearing before the consent check leaves the history empty when nothing is to be kept.
  Clear();
  if (!KeptIn(settings)) return;
  settings.beginGroup(QLatin1String(kGroup));
  // A missing array counts as 0, and a larger stored count is cut to kMaxHistory.
  const int count = std::min(settings.beginReadArray(QLatin1String(kEquations)), kMaxHistory);
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    const Equation equation{settings.value(QLatin1String(kLeft)).toString(),
                            settings.value(QLatin1String(kRight)).toString()};
    const bool seen = std::find(entries_.begin(), entries_.end(), equation) != entries_.end();
    if (Keepable(equation) && !seen) entries_.push_back(equation);
  }
  settings.endArray();
  settings.endGroup();
}

void EquationHistory::Save(QSettings& settings) const {
  settings.beginGroup(QLatin1String(kGroup));
  settings.setValue(QLatin1String(kKeep), true);
  // Without this, saving 3 entries over 5 would leave the keys of the last two in the settings.
  settings.remove(QLatin1String(kEquations));
  settings.beginWriteArray(QLatin1String(kEquations), static_cast<int>(entries_.size()));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    settings.setArrayIndex(static_cast<int>(i));
    settings.setValue(QLatin1String(kLeft), entries_[i].left);
    settings.setValue(QLatin1String(kRight), entries_[i].right);
  }
  settings.endArray();
  settings.endGroup();
}

void EquationHistory::Forget(QSettings& settings) {
  // The consent flag goes with the group, so KeptIn falls back to false.
  settings.remove(QLatin1String(kGroup));
}

}  // namespace boolequ
