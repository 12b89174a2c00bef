#!/usr/bin/env python3
"""The density picture of a large TAB file (group and three parts, 5 groups) to a 1600 x 1230 PNG,
whole process each time: quarvel-cli render --density against the lean matplotlib hexbin script
beside this one, and quarvel-cli drawing the symbols of the same file for reference. Prints the
median and the shortest wall time of the runs (on a shared machine the shortest is the least
disturbed), the least processor time (user and system, all threads) and the peak memory (the
process's largest resident set).

    bench/compare_density.py QUARVEL_CLI [--rows 1000000,10000000] [--runs 3] [--no-matplotlib]
"""
import argparse
import os
import random
import tempfile

import statistics

from compare_common import GROUPS, HERE, goal_notes, run_once

# Seconds and MB that quarvel-cli render --density should stay within, by rows.
GOALS = {1000000: (0.25, None), 10000000: (2.0, 1536)}


def write_table(path, rows):
    # Parts clustered around a few centres, so that the density has something to show.
    rng = random.Random(42)
    centres = [(rng.uniform(10, 60), rng.uniform(10, 60), rng.uniform(10, 60)) for _ in GROUPS]
    chunk = []
    with open(path, "w") as out:
        for i in range(rows):
            g = rng.randrange(len(GROUPS))
            c = centres[g]
            chunk.append(f"{GROUPS[g]}\t{abs(rng.gauss(c[0], 8)):.2f}\t{abs(rng.gauss(c[1], 8)):.2f}\t"
                         f"{abs(rng.gauss(c[2], 8)):.2f}\n")
            if len(chunk) == 100000:
                out.write("".join(chunk))
                chunk = []
        out.write("".join(chunk))


def figures(command, runs):
    """Median and least wall seconds, peak MB and least processor seconds over the runs."""
    results = [run_once(command) for _ in range(runs)]
    return (statistics.median(r[0] for r in results), min(r[0] for r in results), max(r[1] for r in results),
            min(r[2] for r in results))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--rows", default="1000000,10000000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-matplotlib", action="store_true")
    args = parser.parse_args()
    print(f"{args.runs} runs, whole process (median / least wall s, least processor s); load average "
          f"{os.getloadavg()[0]:.1f} at the start")
    print(f"{'rows':>9} {'density s':>13} {'cpu s':>6} {'MB':>7} {'symbols s':>13} {'cpu s':>6} {'MB':>7} "
          f"{'matplotlib s':>13} {'cpu s':>6} {'MB':>7}  goals (least wall)")
    with tempfile.TemporaryDirectory() as tmp:
        for rows in (int(r) for r in args.rows.split(",")):
            table = os.path.join(tmp, f"table{rows}.txt")
            write_table(table, rows)
            out = os.path.join(tmp, "q.png")
            d_med, d_s, d_mb, d_cpu = figures([args.cli, "render", table, "-o", out, "--density"], args.runs)
            s_med, s_s, s_mb, s_cpu = figures([args.cli, "render", table, "-o", out], args.runs)
            line = (f"{rows:>9} {d_med:>6.3f}/{d_s:<6.3f} {d_cpu:>6.2f} {d_mb:>7.1f} "
                    f"{s_med:>6.3f}/{s_s:<6.3f} {s_cpu:>6.2f} {s_mb:>7.1f}")
            if not args.no_matplotlib:
                m_med, m_s, m_mb, m_cpu = figures(["/usr/bin/python3", os.path.join(HERE, "density_matplotlib.py"),
                                                   table, os.path.join(tmp, "m.png")], args.runs)
                line += f" {m_med:>6.2f}/{m_s:<6.2f} {m_cpu:>6.2f} {m_mb:>7.1f}"
            else:
                line += f" {'':>13} {'':>6} {'':>7}"
            goal_s, goal_mb = GOALS.get(rows, (None, None))
            print(f"{line}  {goal_notes(d_s, d_mb, goal_s, goal_mb)}", flush=True)
            os.remove(table)


if __name__ == "__main__":
    main()
