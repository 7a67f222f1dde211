// The yardstick of the decision-diagram solve: BuDDy as it is usually set up
// (bdd_init(1000000, 100000)) builds both sides of LEFT = RIGHT straight from their token
// lists and prints bdd_satcount of the agreement over all variables.
//   buddy_reference LEFT RIGHT      the count, as boolequ-cli solve --count prints it
//   buddy_reference --texts N       two random 100-token sides over N variables (the
//                                   generator of the solve benchmarks), one text a line
//   buddy_reference --texts N TOKENS SEED
//                                   two random trees of TOKENS tokens (RandomEquation)
#include <bdd.h>
#undef bdd_init
#undef bdd_ithvar

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/random_sides.h"
#include "m_tree_compile/compile_expression.h"
#include "m_tree/engine_error.h"
#include "solve/evaluate_token_list.h"
#include "solve/read_side.h"
#include "solve/truth_table_solver.h"

namespace {

// The evaluator's rules over diagrams, for well-formed lists (the benchmark's sides).
BDD BuildSide(const boolequ::TokenList& tokens, const std::vector<std::string>& names) {
  std::vector<BDD> stack;
  auto combine = [&](int op) {
    const BDD x = stack.back();
    stack.pop_back();
    const BDD y = stack.back();
    stack.back() = bdd_addref(bdd_apply(x, y, op));
    bdd_delref(x);
    bdd_delref(y);
  };
  for (std::size_t i = tokens.size(); i-- > 0;) {
    const std::string token = boolequ::NormalizeToken(tokens[i]);
    if (token == "+ @F") {
      combine(bddop_or);
    } else if (token == "* @F") {
      combine(bddop_and);
    } else if (token == "/ @F") {
      combine(bddop_xor);
    } else if (token == "NOT @F") {
      const BDD x = stack.back();
      stack.back() = bdd_addref(bdd_not(x));
      bdd_delref(x);
    } else if (token == "1 @N" || token == "0 @N") {
      stack.push_back(token[0] == '1' ? 1 : 0);
    } else {
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k] == token) stack.push_back(bdd_ithvar(static_cast<int>(k)));
      }
    }
  }
  return stack.empty() ? 0 : stack.front();
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 5) && std::string_view(argv[1]) == "--texts") {
    const std::size_t n = std::strtoul(argv[2], nullptr, 10);
    const auto sides = argc == 3 ? boolequ::bench::MakeSides(n, 100)
                                 : boolequ::bench::RandomEquation(
                                       n, std::strtoul(argv[3], nullptr, 10),
                                       static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    std::printf("%s\n%s\n", boolequ::bench::SideText(sides.left).c_str(),
                boolequ::bench::SideText(sides.right).c_str());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: buddy_reference LEFT RIGHT | buddy_reference --texts N [TOKENS SEED]\n");
    return 2;
  }
  boolequ::TreeStore store;
  const boolequ::TokenList left = boolequ::CompileSide(argv[1], store);
  const boolequ::TokenList right = boolequ::CompileSide(argv[2], store);
  const std::vector<std::string> names = boolequ::CollectVariableNames(left, right);

  bdd_init(1000000, 100000);
  bdd_setvarnum(static_cast<int>(names.empty() ? 1 : names.size()));
  const BDD l = BuildSide(left, names);
  const BDD r = BuildSide(right, names);
  const BDD agree = bdd_apply(l, r, bddop_biimp);
  // satcount counts over all declared variables.
  std::printf("%.0f\n", bdd_satcount(agree));
  bdd_done();
  return 0;
}
