"""What the whole-process comparisons share: timing a program from start to exit with its peak
memory, medians over runs, and the notes on a figure against its goal."""
import os
import statistics
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GROUPS = ["Basalt", "Andesite", "Dacite", "Rhyolite", "Trachyte"]


def run_once(command):
    """Wall seconds, peak resident MB and processor seconds of one whole process."""
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f"failed ({child.returncode}): {' '.join(command)}")
    return seconds, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime


def medians(command, runs):
    """Medians of run_once's three figures over `runs` runs."""
    results = [run_once(command) for _ in range(runs)]
    return tuple(statistics.median(r[i] for r in results) for i in range(3))


def goal_notes(seconds, megabytes, goal_seconds, goal_mb, seconds_format=""):
    """"ok" or "OVER" for each goal there is, as "ok (<= 0.25 s), OVER (<= 1536 MB)"."""
    notes = []
    if goal_seconds is not None:
        notes.append(f"{'ok' if seconds <= goal_seconds else 'OVER'} (<= {goal_seconds:{seconds_format}} s)")
    if goal_mb is not None:
        notes.append(f"{'ok' if megabytes <= goal_mb else 'OVER'} (<= {goal_mb} MB)")
    return ", ".join(notes)
