#!/usr/bin/python3
"""Our covers against another two-level minimiser's, on the random functions of
bench/minimum_cover_bench.cc (the same splitmix64 generator, see bench/random_tables.h).

    bench/espresso_compare.py ESPRESSO [COVER_OF_PLA] [--quick] [--beyond | --at-once]

ESPRESSO is the path of an espresso binary (without one the script says so and exits 0);
COVER_OF_PLA our bench program (default build/bin/cover_of_pla). For each function it
writes a PLA file, runs `espresso -Dexact`, `espresso` and ours (the exact minimum within a
second, else the improved cover; and the improved cover alone), and prints products and
seconds side by side, then the median and the largest of each column.

--at-once compares the covers that the overview shows before their proofs, at 10 to 16
variables, with 2 times Espresso's heuristic time plus 50 ms.

--beyond compares the heuristic covers beyond the exact range, each set with its totals of
products and seconds: random functions of 14 and 16 variables at 20, 50 and 80 % true rows
(ours: cover_of_pla as the overview chooses, and the improvement alone), and equations of 20
and 30 variables whose two sides are random sums of products (ours: the agreement's formula
of `boolequ-cli solve --summary --max-products 0`, the boolequ-cli beside COVER_OF_PLA, timed
as a whole process with the solve and the other formulas; cov: `cover_of_pla --sides`, the agreement's
cover alone improved from the same start as Espresso's, within a second per 2000 products
as in the overview). An equation's agreement is no list
of products, so Espresso is given the products of our irredundant cover of it (the cover
before any improvement, `cover_of_pla --sides`, in name order) as its ON set, and finds the
OFF set itself; it is timed on that PLA alone.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

MASK = (1 << 64) - 1
# Seconds the exact mode may take on one function ("-" in the table when it takes longer).
EXACT_LIMIT = 20


def splitmix64(seed):
    state = seed
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        yield z ^ (z >> 31)


def random_rows(n, percent, seed):
    random = splitmix64(seed)
    return [row for row in range(1 << n) if next(random) % 100 < percent]


def random_products_rows(n, products, seed):
    # No variable is taken in turn: every literal is random.
    cubes = random_cubes(n, products, splitmix64(seed), [n])
    return [row for row in range(1 << n)
            if any((row ^ value) & care == 0 for care, value in cubes)]


def random_cubes(n, products, random, turn):
    """`products` products of 2 to 6 literals over distinct variables, as (care, value); the
    literals take the variables in turn first (turn[0] the next one), then random ones."""
    cubes = []
    for _ in range(products):
        care = value = 0
        for _ in range(2 + next(random) % 5):
            while True:
                if turn[0] < n:
                    bit = 1 << (n - 1 - turn[0])
                    turn[0] += 1
                else:
                    bit = 1 << (n - 1 - next(random) % n)
                if not care & bit:
                    break
            care |= bit
            if next(random) & 1:
                value |= bit
        cubes.append((care, value))
    return cubes


def cube_text(n, cube, names=None):
    care, value = cube
    out = ""
    for v in range(n):
        bit = 1 << (n - 1 - v)
        out += "-" if not care & bit else "1" if value & bit else "0"
    return out


def write_pla(path, n, rows):
    with open(path, "w") as out:
        out.write(".i %d\n.o 1\n.type f\n.p %d\n" % (n, len(rows)))
        for row in rows:
            out.write(format(row, "0%db" % n) + " 1\n")
        out.write(".e\n")


def run_espresso(espresso, args, path, limit):
    start = time.monotonic()
    try:
        out = subprocess.run([espresso] + args + [path], capture_output=True, text=True,
                             timeout=limit).stdout
    except subprocess.TimeoutExpired:
        return None, limit
    took = time.monotonic() - start
    for line in out.splitlines():
        if line.startswith(".p "):
            return int(line.split()[1]), took
    return 0, took


def ours_line(ours, args):
    """The fields of cover_of_pla's one line ("products 12 literals 30 ...") by name."""
    fields = subprocess.run([ours] + args, capture_output=True, text=True,
                            check=True).stdout.split()
    return dict(zip(fields[0::2], fields[1::2]))


def run_ours(ours, args, path):
    values = ours_line(ours, args + [path])
    return int(values["products"]), float(values["seconds"]), values["proven"] == "1"


def beyond_function_sets(quick):
    seeds = range(1, 2 if quick else 5)
    for n in (14, 16):
        for percent in (20, 50, 80):
            yield "%d variables, %d %%" % (n, percent), [
                ("n%d p%d s%d" % (n, percent, seed), n, random_rows(n, percent, seed))
                for seed in seeds]


def equation_sets(quick):
    """(title, [(name, n, left products, right products)]): every variable occurs."""
    seeds = range(1, 3 if quick else 4)
    for n, left, right in ((20, 6, 6), (20, 10, 10), (30, 8, 8), (30, 12, 12)):
        equations = []
        for seed in seeds:
            random = splitmix64(seed)
            turn = [0]
            equations.append(("n%d %d=%d s%d" % (n, left, right, seed), n,
                              random_cubes(n, left, random, turn),
                              random_cubes(n, right, random, turn)))
        yield "%d variables, sums of %d and %d products" % (n, left, right), equations


def side_text(n, cubes):
    return " + ".join("*".join(
        ("V%02d" if care >> (n - 1 - v) & 1 and value >> (n - 1 - v) & 1 else "not(V%02d)") % v
        for v in range(n) if care >> (n - 1 - v) & 1) for care, value in cubes)


def run_cli(cli, n, left, right):
    """Products of the agreement's formula of the summary and the whole process's seconds."""
    start = time.monotonic()
    out = subprocess.run([cli, "solve", "--summary", "--max-products", "0", "--max-length", "0",
                          side_text(n, left), side_text(n, right)],
                         capture_output=True, text=True, check=True).stdout
    took = time.monotonic() - start
    for line in out.splitlines():
        if line.startswith("agree: "):
            formula = line[len("agree: "):]
            return (0 if formula == "0" else formula.count("+") + 1), took
    raise RuntimeError("no agree line in the summary")


def beyond(espresso, ours, folder, quick):
    """The heuristic covers beyond the exact range, with the totals of each set."""
    header = "%-16s %8s %8s %8s %8s %8s %8s" % (
        "function", "esp_prod", "esp_s", "our_prod", "our_s", "heur_prod", "heur_s")
    grand = [0, 0.0, 0, 0.0, 0, 0.0]
    path = os.path.join(folder, "f.pla")
    print("# Random functions (ours: cover_of_pla as the overview chooses; heur: the "
          "improvement alone)")
    for title, functions in beyond_function_sets(quick):
        print("\n## " + title)
        print(header)
        total = [0, 0.0, 0, 0.0, 0, 0.0]
        for name, n, rows in functions:
            write_pla(path, n, rows)
            heuristic, heuristic_s = run_espresso(espresso, [], path, 600)
            ours_products, ours_s, _ = run_ours(ours, [], path)
            improved, improved_s, _ = run_ours(ours, ["--heuristic"], path)
            row = [heuristic, heuristic_s, ours_products, ours_s, improved, improved_s]
            total = [a + b for a, b in zip(total, row)]
            print("%-16s %8d %8.3f %8d %8.3f %8d %8.3f" % tuple([name] + row))
        grand = [a + b for a, b in zip(grand, total)]
        print("%-16s %8d %8.3f %8d %8.3f %8d %8.3f" % tuple(["total"] + total))
    print("%-16s %8d %8.3f %8d %8.3f %8d %8.3f   (ours %+.1f %%, heur %+.1f %%)" % tuple(
        ["all functions"] + grand + [100.0 * (grand[2] / grand[0] - 1),
                                     100.0 * (grand[4] / grand[0] - 1)]))

    cli = os.path.join(os.path.dirname(ours), "boolequ-cli")
    print("\n# Equations (ours: boolequ-cli solve --summary --max-products 0, whole process; "
          "Espresso, irr and cov: from the products of the name-order irredundant cover)")
    header = "%-16s %8s %8s %8s %8s %8s %8s %8s" % (
        "equation", "irr_prod", "esp_prod", "esp_s", "our_prod", "our_s", "cov_prod", "cov_s")
    grand = [0, 0, 0.0, 0, 0.0, 0, 0.0]
    sides = os.path.join(folder, "sides.pla")
    for title, equations in equation_sets(quick):
        print("\n## " + title)
        print(header)
        total = [0, 0, 0.0, 0, 0.0, 0, 0.0]
        for name, n, left, right in equations:
            with open(sides, "w") as out:
                out.write(".i %d\n.o 2\n" % n)
                for cube in left:
                    out.write(cube_text(n, cube) + " 10\n")
                for cube in right:
                    out.write(cube_text(n, cube) + " 01\n")
                out.write(".e\n")
            values = ours_line(ours, ["--sides", sides, "--write-pla", path])
            irredundant = int(values["irredundant"])
            heuristic, heuristic_s = run_espresso(espresso, [], path, 600)
            ours_products, ours_s = run_cli(cli, n, left, right)
            row = [irredundant, heuristic, heuristic_s, ours_products, ours_s,
                   int(values["products"]), float(values["seconds"])]
            total = [a + b for a, b in zip(total, row)]
            print("%-16s %8d %8d %8.3f %8d %8.3f %8d %8.3f" % tuple([name] + row))
        grand = [a + b for a, b in zip(grand, total)]
        print("%-16s %8d %8d %8.3f %8d %8.3f %8d %8.3f" % tuple(["total"] + total))
    print("%-16s %8d %8d %8.3f %8d %8.3f %8d %8.3f   (ours %+.1f %%, cov %+.1f %%)" % tuple(
        ["all equations"] + grand + [100.0 * (grand[3] / grand[1] - 1),
                                     100.0 * (grand[5] / grand[1] - 1)]))


def at_once(espresso, ours, folder, quick):
    """The covers the overview shows before their proofs (cover_of_pla --at-once: "agree"
    and "differ", each improved for the overview's quick time) against Espresso's heuristic
    on the same function: the time of ours against 2 times Espresso's plus 50 ms."""
    print("# Covers at once, before the proofs, against Espresso's heuristic")
    print("%-16s %8s %8s %8s %8s %8s %4s" % (
        "function", "esp_prod", "esp_s", "our_prod", "our_s", "bound_s", "ok"))
    path = os.path.join(folder, "f.pla")
    seeds = range(1, 2 if quick else 3)
    missed = 0
    for n in (10, 12, 14, 16):
        for percent in (20, 50, 80):
            for seed in seeds:
                write_pla(path, n, random_rows(n, percent, seed))
                heuristic, heuristic_s = run_espresso(espresso, [], path, 600)
                ours_products, ours_s, _ = run_ours(ours, ["--at-once"], path)
                bound = 2 * heuristic_s + 0.05
                missed += ours_s > bound
                print("%-16s %8d %8.3f %8d %8.3f %8.3f %4s" % (
                    "n%d p%d s%d" % (n, percent, seed), heuristic, heuristic_s, ours_products,
                    ours_s, bound, "yes" if ours_s <= bound else "no"))
    print("over the bound: %d" % missed)


def function_sets(quick):
    """(title, whether to run the exact mode, [(name, n, true rows)]) of each set."""
    seeds = range(1, 3 if quick else 5)
    # The percents of BM_ExactMinimum8 and BM_ExactMinimum8Dense.
    percents = (10, 20, 30, 40, 50, 60, 70, 75, 80) + tuple(range(85, 96))
    if quick:
        percents = (10, 30, 50, 70, 80, 86, 90, 95)
    yield "8 variables, 10-95 %", True, [
        ("n8 p%d s%d" % (percent, seed), 8, random_rows(8, percent, seed * 1000 + percent))
        for percent in percents for seed in seeds]
    yield "10 variables, 50 %", True, [
        ("n10 p50 s%d" % seed, 10, random_rows(10, 50, seed)) for seed in seeds]
    yield "14-16 variables, sums of 3-6 products", True, [
        ("n%d k%d s%d" % (n, k, seed), n, random_products_rows(n, k, seed))
        for n in (14, 16) for k in (3, 4, 6) for seed in seeds]
    yield "12 variables, 50 % and 90 % (beyond the exact range; exact mode not run)", False, [
        ("n12 p%d s%d" % (percent, seed), 12, random_rows(12, percent, seed))
        for percent in (50, 90) for seed in seeds]


def main():
    args = [a for a in sys.argv[1:] if a not in ("--quick", "--beyond", "--at-once")]
    quick = "--quick" in sys.argv[1:]
    if not args or not os.access(args[0], os.X_OK):
        print("espresso_compare: no espresso binary given; skipped")
        return 0
    espresso = args[0]
    ours = args[1] if len(args) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "build", "bin", "cover_of_pla")
    header = "%-14s %8s %8s %8s %8s %8s %8s %6s %8s %8s" % (
        "function", "ex_prod", "ex_s", "esp_prod", "esp_s", "our_prod", "our_s", "proven",
        "heur_prod", "heur_s")
    if "--at-once" in sys.argv[1:]:
        with tempfile.TemporaryDirectory() as folder:
            at_once(espresso, ours, folder, quick)
        return 0
    if "--beyond" in sys.argv[1:]:
        with tempfile.TemporaryDirectory() as folder:
            beyond(espresso, ours, folder, quick)
        return 0
    with tempfile.TemporaryDirectory() as folder:
        for title, run_exact, functions in function_sets(quick):
            print("\n## " + title)
            print(header)
            columns = {"ex_s": [], "esp_s": [], "our_s": [], "heur_s": []}
            for name, n, rows in functions:
                path = os.path.join(folder, "f.pla")
                write_pla(path, n, rows)
                if not run_exact:
                    exact, exact_s = None, 0.0
                else:
                    exact, exact_s = run_espresso(espresso, ["-Dexact"], path, EXACT_LIMIT)
                heuristic, heuristic_s = run_espresso(espresso, [], path, 60)
                ours_products, ours_s, proven = run_ours(ours, [], path)
                improved, improved_s, _ = run_ours(ours, ["--heuristic"], path)
                columns["ex_s"].append(exact_s)
                columns["esp_s"].append(heuristic_s)
                columns["our_s"].append(ours_s)
                columns["heur_s"].append(improved_s)
                print("%-14s %8s %8.3f %8d %8.3f %8d %8.3f %6s %8d %8.3f" % (
                    name, "-" if exact is None else exact, exact_s, heuristic, heuristic_s,
                    ours_products, ours_s, "yes" if proven else "no", improved, improved_s))
            for which in ("median", "max"):
                pick = statistics.median if which == "median" else max
                print("%-14s %8s %8.3f %8s %8.3f %8s %8.3f %6s %8s %8.3f" % (
                    which, "", pick(columns["ex_s"]), "", pick(columns["esp_s"]), "",
                    pick(columns["our_s"]), "", "", pick(columns["heur_s"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
