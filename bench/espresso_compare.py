#!/usr/bin/python3
"""Our covers against another two-level minimiser's, on the random functions of
bench/minimum_cover_bench.cc (the same splitmix64 generator, see bench/random_tables.h).

    bench/espresso_compare.py ESPRESSO [COVER_OF_PLA] [--quick]

ESPRESSO is the path of an espresso binary (without one the script says so and exits 0);
COVER_OF_PLA our bench program (default build/bin/cover_of_pla). For each function it
writes a PLA file, runs `espresso -Dexact`, `espresso` and ours (the exact minimum within a
second, else the improved cover; and the improved cover alone), and prints products and
seconds side by side, then the median and the largest of each column.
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
    random = splitmix64(seed)
    cubes = []
    for _ in range(products):
        care = value = 0
        for _ in range(2 + next(random) % 5):
            while True:
                bit = 1 << (n - 1 - next(random) % n)
                if not care & bit:
                    break
            care |= bit
            if next(random) & 1:
                value |= bit
        cubes.append((care, value))
    return [row for row in range(1 << n)
            if any((row ^ value) & care == 0 for care, value in cubes)]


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


def run_ours(ours, args, path):
    fields = subprocess.run([ours] + args + [path], capture_output=True, text=True,
                            check=True).stdout.split()
    values = dict(zip(fields[0::2], fields[1::2]))
    return int(values["products"]), float(values["seconds"]), values["proven"] == "1"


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
    args = [a for a in sys.argv[1:] if a != "--quick"]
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
