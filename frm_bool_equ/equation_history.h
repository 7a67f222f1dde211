// The equations solved in the window, newest first: the last kMaxHistory pairs of sides, each
// once. They last for the run; with the user's consent they are kept in a settings file too
// and read back at the next start.
#pragma once

#include <QString>
#include <optional>
#include <vector>

class QSettings;

namespace boolequ {

// The most equations kept.
inline constexpr int kMaxHistory = 100;
// An equation with a side of more characters than this is not kept.
inline constexpr qsizetype kMaxHistorySide = 4096;

struct Equation {
  QString left;
  QString right;
  bool operator==(const Equation&) const = default;
};

class EquationHistory {
 public:
  // Puts the equation first, taking out an earlier copy of it; beyond kMaxHistory the oldest
  // goes. An equation with a side longer than kMaxHistorySide is left out. Ends a walk.
  void Add(const Equation& equation);
  const std::vector<Equation>& Entries() const { return entries_; }
  void Clear();

  // A walk through the entries from the fields (Up and Down): the next older entry that
  // differs from the fields' `shown` equation, which is kept as the typed one when the walk
  // begins; nothing at the oldest.
  std::optional<Equation> Older(const Equation& shown);
  // The next newer entry that differs from `shown`, or past the newest the equation typed
  // before the walk began; nothing when no walk is under way.
  std::optional<Equation> Newer(const Equation& shown);
  // Ends the walk: the fields hold the user's own text again (after an edit or a solve).
  void EndWalk();

  // Whether the settings say to keep the history after the program closes.
  static bool KeptIn(QSettings& settings);
  // Reads the entries kept in the settings (none when they say not to keep them).
  void Load(QSettings& settings);
  // Writes the consent and the entries into the settings.
  void Save(QSettings& settings) const;
  // Takes the consent and the entries out of the settings.
  static void Forget(QSettings& settings);

 private:
  std::vector<Equation> entries_;
  int walk_ = -1;  // the entry the fields show, -1 outside a walk
  Equation typed_;
};

}  // namespace boolequ
