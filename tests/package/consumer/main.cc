// Solves a+b*c = b+a*c with the installed libraries and prints the number of agreeing
// assignments, 6. Exits 1 when the Answer line or the verdict (the texts and the overview
// libraries) is not the window's.
#include <iostream>

#include <boolequ/m_tree/tree_store.h>
#include <boolequ/overview/answer_overview.h>
#include <boolequ/solve/big_count.h>
#include <boolequ/solve/truth_table_solver.h>
#include <boolequ/texts/table_text.h>

int main() {
  boolequ::TreeStore store;
  const auto result = boolequ::SolveEquation("a+b*c", "b+a*c", store);
  std::cout << boolequ::BigCountText(result->AgreeingCount()) << "\n";
  const bool texts_as_shown = boolequ::AnswerLine(*result, 0) == "A=0  B=0  C=0  " &&
                              boolequ::VerdictText(result->AgreeingCount(), result->RowCount()) ==
                                  "The sides agree for 6 of 8 assignments";
  return texts_as_shown ? 0 : 1;
}
