// Our side of the comparison with other two-level minimisers: reads a one-output PLA file
// whose lines are the true rows as minterms ("0110 1"), takes the irredundant cover of the
// overview and prints the cover that the overview would show and how long it took.
//   cover_of_pla FILE               the exact minimum within a second (up to 8 variables
//                                   however long it takes), else the improved cover
//   cover_of_pla --heuristic FILE   the improved cover only
//   cover_of_pla --seconds S FILE   the same within S seconds
//   cover_of_pla --at-once FILE     the covers that the overview shows at once, before their
//                                   proofs: "agree" and "differ", each the irredundant cover
//                                   improved for the overview's quick time (the products
//                                   printed are those of the function, "agree")
//   cover_of_pla --sides FILE [--seconds S] [--write-pla OUT]
//                                   FILE lists the products of an equation's two sides
//                                   ("1-0- 10" for the left, "01" for the right side, up to
//                                   30 inputs): covers the agreement as the overview does
//                                   (improved on its products above 16
//                                   inputs, on its truth table up to 16, for
//                                   at most S seconds, by default as long as
//                                   the overview gives it); OUT gets the products of
//                                   the irredundant cover (before any improvement) as a PLA
// Prints one line: products, literals, whether proven minimal, the irredundant cover's
// products, and seconds (after reading the file).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "overview/answer_overview.h"
#include "overview/cover_graph.h"
#include "overview/formula_diagram.h"
#include "overview/improve_cover.h"
#include "overview/improve_cubes.h"
#include "overview/minimum_cover.h"
#include "overview/overview_limits.h"
#include "texts/table_reader.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: cover_of_pla [--heuristic | --at-once | --seconds S] FILE\n"
               "       cover_of_pla --sides FILE [--seconds S] [--write-pla OUT]\n");
  return 2;
}

void Print(const std::vector<boolequ::Cube>& cubes, bool minimal, std::size_t irredundant,
           double seconds) {
  const boolequ::CoverCost cost = boolequ::CostOf(cubes);
  std::printf("products %zu literals %zu proven %d irredundant %zu seconds %.4f\n", cost.products,
              cost.literals, minimal ? 1 : 0, irredundant, seconds);
}

// The agreement of the two sides whose products `in` lists, covered as the overview covers
// an equation beyond the exact range.
int CoverSides(std::ifstream& in, const std::string& write_pla, double seconds) {
  std::size_t n = 0;
  std::vector<std::pair<std::string, std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".i ", 0) == 0) n = static_cast<std::size_t>(std::stoul(line.substr(3)));
    if (line.empty() || line[0] == '.' || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string inputs, outputs;
    fields >> inputs >> outputs;
    if (inputs.size() == n && outputs.size() == 2) lines.emplace_back(inputs, outputs);
  }
  if (n == 0 || n > 30) {
    std::fprintf(stderr, "cover_of_pla: --sides takes 1 to 30 inputs\n");
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  boolequ::FormulaDiagram diagram(n, std::size_t{1} << 26);
  using Ref = boolequ::FormulaDiagram::Ref;
  Ref left = boolequ::FormulaDiagram::kFalse;
  Ref right = boolequ::FormulaDiagram::kFalse;
  for (const auto& [inputs, outputs] : lines) {
    // The PLA's first input is the first variable, the highest bit of a row (as written back).
    boolequ::Cube cube;
    for (std::size_t v = 0; v < n; ++v) {
      if (inputs[v] == '-') continue;
      const std::uint64_t bit = std::uint64_t{1} << (n - 1 - v);
      cube.care |= bit;
      if (inputs[v] == '1') cube.value |= bit;
    }
    const Ref product = diagram.CubeOf(cube);
    if (outputs[0] == '1') left = diagram.Or(left, product);
    if (outputs[1] == '1') right = diagram.Or(right, product);
  }
  const Ref agree =
      diagram.Or(diagram.And(left, right), diagram.And(diagram.Not(left), diagram.Not(right)));
  // As in the overview: only the agreement is kept across the covers.
  diagram.Keep(agree);
  diagram.AllowCollection();
  boolequ::CoverGraph graph(n);
  const std::vector<boolequ::Cube> irredundant =
      graph.Cubes(diagram.IrredundantCover(agree, graph));
  // Without --seconds as in the overview: a second per 2000 products, from one to ten.
  if (seconds <= 0) {
    seconds = static_cast<double>(std::clamp<std::size_t>(irredundant.size() / 2000, 1, 10));
  }
  boolequ::WorkControl control;
  control.deadline = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
  const std::vector<boolequ::Cube> cubes =
      n > boolequ::kMaxMinimisedVariables
          ? boolequ::ImproveCubes(diagram, agree, agree, irredundant, control)
          : boolequ::ImproveCover(n, diagram.TruthTable(agree), {}, irredundant, control);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!write_pla.empty()) {
    std::ofstream out(write_pla);
    out << ".i " << n << "\n.o 1\n.type f\n.p " << irredundant.size() << "\n";
    for (const boolequ::Cube& cube : irredundant) {
      for (std::size_t v = 0; v < n; ++v) {
        const std::uint64_t bit = std::uint64_t{1} << (n - 1 - v);
        out << ((cube.care & bit) == 0 ? '-' : (cube.value & bit) != 0 ? '1' : '0');
      }
      out << " 1\n";
    }
    out << ".e\n";
  }
  Print(cubes, false, irredundant.size(), took.count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool heuristic = false;
  bool at_once = false;
  bool sides = false;
  double seconds = 1.0;
  bool seconds_given = false;
  std::string path;
  std::string write_pla;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--heuristic") {
      heuristic = true;
    } else if (arg == "--at-once") {
      at_once = true;
    } else if (arg == "--sides") {
      sides = true;
    } else if (arg == "--write-pla" && i + 1 < argc) {
      write_pla = argv[++i];
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
      seconds_given = true;
    } else if (path.empty()) {
      path = arg;
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cover_of_pla: cannot read %s\n", path.c_str());
    return 1;
  }
  if (sides) return CoverSides(in, write_pla, seconds_given ? seconds : 0);
  std::size_t n = 0;
  std::vector<std::uint64_t> table;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".i ", 0) == 0) {
      n = static_cast<std::size_t>(std::stoul(line.substr(3)));
      if (n > boolequ::kMaxMinimisedVariables) {
        std::fprintf(stderr, "cover_of_pla: more than 16 inputs\n");
        return 1;
      }
      table.assign(n < 6 ? 1 : std::size_t{1} << (n - 6), 0);
      continue;
    }
    if (line.empty() || line[0] == '.' || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string inputs, output;
    fields >> inputs >> output;
    if (inputs.size() != n || output != "1") continue;
    std::uint64_t row = 0;
    for (const char bit : inputs) row = row * 2 + (bit == '1' ? 1 : 0);
    table[row / 64] |= std::uint64_t{1} << (row % 64);
  }
  const auto start = std::chrono::steady_clock::now();
  if (at_once) {
    // The overview's own path, as for a truth table, without the proofs.
    boolequ::TruthTable function;
    for (std::size_t i = 0; i < n; ++i) {
      std::string name(1, 'X');
      name.append(std::to_string(i + 10));  // two digits each, so the names sort in order
      function.names.push_back(std::move(name));
    }
    function.ones = table;
    boolequ::OverviewControl control;
    control.prove = false;
    const auto overview = boolequ::TableOverview(function, control);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    Print(overview->AgreeProducts(std::size_t{1} << n), overview->Minimal(), 0, took.count());
    return 0;
  }
  boolequ::FormulaDiagram diagram(n, std::size_t{1} << 24);
  const auto f = diagram.FromRows(
      [&](std::uint64_t row) { return ((table[row / 64] >> (row % 64)) & 1) != 0; });
  boolequ::CoverGraph graph(n);
  const std::vector<boolequ::Cube> irredundant = graph.Cubes(diagram.IrredundantCover(f, graph));
  boolequ::ChosenCover chosen;
  if (heuristic) {
    chosen.cubes = boolequ::ImproveCover(n, table, {}, irredundant, {});
  } else {
    // As in the overview: up to 8 variables the proof has no deadline.
    boolequ::WorkControl proof;
    if (n > boolequ::kAlwaysMinimalVariables) {
      proof.deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(seconds));
    }
    chosen = boolequ::ChooseCover(n, table, {}, irredundant, proof);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  Print(chosen.cubes, chosen.minimal, irredundant.size(), took.count());
  return 0;
}
