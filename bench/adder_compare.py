#!/usr/bin/python3
"""The verdict of boolequ-cli against a logic synthesis tool's equivalence check, on the
carry-out of a k-bit adder written two ways.

    bench/adder_compare.py [BOOLEQU_CLI] [--peer PEER] [--bits 16,31,32,64,128] [--runs 3]

BOOLEQU_CLI is our program (default build/bin/boolequ-cli); PEER the peer's binary, run as
`PEER -c "cec left.blif right.blif"` (default berkeley-abc, Debian's package of the same
name, installed by hand for the run: it is no dependency of ours; without it the script says
so and exits 0).

For each k the carry-out is written as a ripple chain, c(i+1) = a(i)*b(i) + c(i)*(a(i)+b(i))
from c(0) = cin, and as carry-lookahead, g(k-1) + p(k-1)*g(k-2) + ... + p(k-1)*...*p(0)*cin
with g(i) = a(i)*b(i) and p(i) = a(i)/b(i): once whole (equal), once with the middle
lookahead term dropped (different). Both are written as our texts and, from the same terms,
as BLIF. Each pair is timed as whole processes, `boolequ-cli solve --verdict --from-file` and
the peer's cec, the best of --runs runs of each, with /usr/bin/time (seconds and peak
resident memory). The script checks that both tell the equal pairs from the different ones,
and that our row in which the sides differ is one where they differ indeed.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile


def ripple_text(k):
    carry = "cin"
    for i in range(k):
        carry = f"a{i}*b{i}+({carry})*(a{i}+b{i})"
    return carry


def lookahead_terms(k, dropped):
    # Term j: g(j) times the p of every higher bit; the last term: every p times cin. Each term
    # is (g name or None for cin, the indices of its p factors).
    terms = [(j, list(range(j + 1, k))) for j in range(k - 1, -1, -1)]
    terms.append((None, list(range(k))))
    if dropped:
        del terms[len(terms) // 2]
    return terms


def lookahead_text(k, dropped):
    products = []
    for g, ps in lookahead_terms(k, dropped):
        factors = [f"(a{m}/b{m})" for m in reversed(ps)]
        factors.append(f"a{g}*b{g}" if g is not None else "cin")
        products.append("*".join(factors))
    return "+".join(products)


def inputs(k):
    return ["cin"] + [name for i in range(k) for name in (f"a{i}", f"b{i}")]


def ripple_blif(k):
    lines = [".model ripple", ".inputs " + " ".join(inputs(k)), ".outputs cout"]
    carry = "cin"
    for i in range(k):
        out = "cout" if i == k - 1 else f"c{i + 1}"
        lines += [f".names a{i} b{i} {carry} {out}", "11- 1", "1-1 1", "-11 1"]
        carry = out
    if k == 0:
        lines += [".names cin cout", "1 1"]
    return "\n".join(lines + [".end", ""])


def lookahead_blif(k, dropped):
    lines = [".model lookahead", ".inputs " + " ".join(inputs(k)), ".outputs cout"]
    for i in range(k):
        lines += [f".names a{i} b{i} g{i}", "11 1", f".names a{i} b{i} p{i}", "10 1", "01 1"]
    terms = lookahead_terms(k, dropped)
    for t, (g, ps) in enumerate(terms):
        fanin = [f"g{g}" if g is not None else "cin"] + [f"p{m}" for m in ps]
        lines += [f".names {' '.join(fanin)} t{t}", "1" * len(fanin) + " 1"]
    lines.append(".names " + " ".join(f"t{t}" for t in range(len(terms))) + " cout")
    for t in range(len(terms)):
        lines.append("-" * t + "1" + "-" * (len(terms) - 1 - t) + " 1")
    return "\n".join(lines + [".end", ""])


def timed(command):
    """Runs the command under /usr/bin/time; gives (stdout, seconds, peak MB)."""
    run = subprocess.run(["/usr/bin/time", "-f", "%e,%M"] + command, capture_output=True,
                         text=True, check=False)
    last = run.stderr.strip().splitlines()[-1]
    seconds, kilobytes = last.split(",")
    if run.returncode != 0:
        sys.exit(f"{command[0]} failed ({run.returncode}): {run.stderr.strip()}")
    return run.stdout, float(seconds), int(kilobytes) / 1024


def best(command, runs):
    results = [timed(command) for _ in range(runs)]
    return results[0][0], min(r[1] for r in results), max(r[2] for r in results)


def ripple_value(k, v):
    carry = v["CIN"]
    for i in range(k):
        a, b = v[f"A{i}"], v[f"B{i}"]
        carry = (a & b) | (carry & (a | b))
    return carry


def lookahead_value(k, dropped, v):
    value = 0
    for g, ps in lookahead_terms(k, dropped):
        product = v[f"A{g}"] & v[f"B{g}"] if g is not None else v["CIN"]
        for m in ps:
            product &= v[f"A{m}"] ^ v[f"B{m}"]
        value |= product
    return value


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cli", nargs="?", default="build/bin/boolequ-cli")
    parser.add_argument("--peer", default="berkeley-abc")
    parser.add_argument("--bits", default="16,31,32,64,128")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    peer = shutil.which(args.peer)
    if peer is None:
        print(f"{args.peer} is not installed (apt-get install berkeley-abc); nothing to compare")
        return 0
    print(f"{'k':>4} {'pair':<9} {'ours s':>7} {'ours MB':>8} {'peer s':>7} {'peer MB':>8}"
          f" {'ratio':>6}  verdict")
    with tempfile.TemporaryDirectory() as folder:
        for k in map(int, args.bits.split(",")):
            for dropped in (False, True):
                paths = {}
                texts = {"left": ripple_text(k), "right": lookahead_text(k, dropped)}
                blifs = {"left": ripple_blif(k), "right": lookahead_blif(k, dropped)}
                for side in ("left", "right"):
                    for kind, content in (("txt", texts[side]), ("blif", blifs[side])):
                        paths[side, kind] = os.path.join(folder, f"{side}.{kind}")
                        with open(paths[side, kind], "w", encoding="ascii") as file:
                            file.write(content)
                out, ours, ours_mb = best([args.cli, "solve", "--verdict", "--from-file",
                                           paths["left", "txt"], paths["right", "txt"]],
                                          args.runs)
                peer_out, theirs, theirs_mb = best(
                    [peer, "-c", f"cec {paths['left', 'blif']} {paths['right', 'blif']}"],
                    args.runs)
                lines = out.splitlines()
                equal = lines[0] == "The sides agree for every assignment"
                peer_equal = "are equivalent" in peer_out
                if equal == dropped or peer_equal == dropped:
                    sys.exit(f"k={k} dropped={dropped}: ours {lines[0]!r}, peer {peer_out!r}")
                if dropped:
                    row = next(line for line in lines if line.startswith("They differ at: "))
                    values = {name: int(value) for name, value in
                              re.findall(r"(\w+)=([01])", row)}
                    if ripple_value(k, values) == lookahead_value(k, dropped, values):
                        sys.exit(f"k={k}: the sides agree at our row {row}")
                pair = "different" if dropped else "equal"
                print(f"{k:>4} {pair:<9} {ours:>7.2f} {ours_mb:>8.1f} {theirs:>7.2f}"
                      f" {theirs_mb:>8.1f} {ours / max(theirs, 0.01):>6.2f}  {lines[0]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
