/*
 * Merges one set of hooks into another, field by field through one generic lambda; a hook without
 * its own line here would not be taken over.
 */
#include "frm_bool_equ/dialog_hooks.h"

#include <utility>

namespace boolequ {

void DialogHooks::Take(DialogHooks hooks) {
  const auto take = [](auto& mine, auto& given) {
    // Empty hooks are skipped, so this cannot clear one already set.
    if (given) mine = std::move(given);
  };
  take(report_error, hooks.report_error);
  take(offer_save_instead, hooks.offer_save_instead);
  take(ask_csv_file, hooks.ask_csv_file);
  take(confirm_large_save, hooks.confirm_large_save);
  take(confirm_large_file, hooks.confirm_large_file);
  take(show_explanation, hooks.show_explanation);
  take(ask_formula_file, hooks.ask_formula_file);
  take(ask_picture, hooks.ask_picture);
  take(compute_overview, hooks.compute_overview);
  take(prove_overview, hooks.prove_overview);
  take(ask_table_file, hooks.ask_table_file);
}

}  // namespace boolequ
