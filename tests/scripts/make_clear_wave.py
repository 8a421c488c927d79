#!/usr/bin/env python3
"""Writes the scripted game in which the player clears the first wave.

The player types the code at the prompt first, so that bombs cannot end the game
before the wave is cleared. The script is found by replaying: the virtual machine gives the same game for the same
keys, so the player here looks at the state at each decision time, aims under the
column that will be overhead when the shot arrives, fires, and the keys so far are run
again from the start to see what happened.

usage: make_clear_wave.py ZYMBORKS_SIM > clear_wave.sim
"""
import os
import subprocess
import sys
import tempfile

SIM = sys.argv[1]
STEP_MS = 400


def state_at(keys, t, folder):
    script = os.path.join(folder, "probe.sim")
    with open(script, "w") as f:
        f.write("\n".join(keys + [f"{t} state state.txt", f"{t} end"]) + "\n")
    subprocess.run([SIM, script], cwd=folder, check=True)
    values = {}
    for line in open(os.path.join(folder, "state.txt")):
        name, *rest = line.split()
        values[name] = rest[0] if len(rest) == 1 else rest
    return values


def main():
    keys = ["9500 key F2", "10000 key F4", "10100 type parsnips", "10200 key Enter"]
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "ZYMBORHI.DAT"), "w") as f:
            f.write("0\r\n")
        t = 13500
        while t < 400000:
            s = state_at(keys, t, folder)
            if int(s["wave"]) == 2:
                break
            if int(s["shot_active"]) == 0 and int(s["input_locked"]) == 0:
                rows = [s[f"alien_alive_row{r}"] for r in range(1, 6)]
                march_x, step = int(s["march_x"]), int(s["march_step"])
                formation_y, delay = int(s["formation_y"]), int(s["march_delay"])
                cannon = int(s["cannon_x"])
                step_ms = max(delay * 0.016, 60.1) + 2
                best = None
                for c in range(11):
                    alive = [r for r in range(5) if rows[r][c] == "1"]
                    if not alive:
                        continue
                    r = alive[-1]
                    y = formation_y + 13 * r + 6
                    steps = (434 - y) / 22
                    column_x = march_x + 16 * c + step * (steps + 1)
                    target = column_x + (1 if r in (1, 2) else 3)
                    moves = round((target - cannon) / 6)
                    if best is None or abs(moves) < abs(best):
                        best = moves
                if best is not None:
                    for i in range(abs(best)):
                        keys.append(f"{t + 20 * i} key {'Right' if best > 0 else 'Left'}")
                    keys.append(f"{t + 20 * abs(best) + 20} key Up")
                    t += 20 * abs(best) + 20
            t += STEP_MS
    print("\n".join(keys))


main()
