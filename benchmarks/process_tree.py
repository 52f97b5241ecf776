"""The processor time of a program's whole process tree, read from /proc, and the clicks the
benchmarks give it (the window sits at the screen's origin)."""

import collections
import os
import pathlib
import subprocess
import time

TICKS = os.sysconf("SC_CLK_TCK")


def process_table():
    """pid → (parent pid, name, user + system ticks) of every process readable now."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = pathlib.Path(f"/proc/{entry}/stat").read_text()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        table[int(entry)] = (int(fields[1]), name, int(fields[11]) + int(fields[12]))
    return table


def tree_ticks(root_pid):
    """Ticks of `root_pid` and its descendants, by pid, with their names."""
    table = process_table()
    children = collections.defaultdict(list)
    for pid, (parent, _, _) in table.items():
        children[parent].append(pid)
    found, waiting = {}, [root_pid]
    while waiting:
        pid = waiting.pop()
        if pid in table:
            found[pid] = (table[pid][1], table[pid][2])
            waiting.extend(children[pid])
    return found


def used_seconds(before, after, label, measured_seconds):
    """Prints each process's processor time between two readings of `tree_ticks`, then the
    tree's; answers the tree's in seconds."""
    used = {pid: ticks - before[pid][1] for pid, (_, ticks) in after.items() if pid in before}
    total_seconds = sum(used.values()) / TICKS
    for pid, ticks in sorted(used.items(), key=lambda item: -item[1]):
        print(f"# {label}: {after[pid][0]} ({pid}) {ticks / TICKS:.2f} s of processor in {measured_seconds} s")
    print(f"# {label}: the whole tree {total_seconds:.2f} s of processor in {measured_seconds} s, "
          f"{len(after)} processes")
    return total_seconds


def click(point, settle=1.0):
    subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1])], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "mousedown", "1", "sleep", "0.1", "mouseup", "1"], check=True)
    time.sleep(settle)
