#!/usr/bin/env python3
"""The whole programs. The window game as a player's machine runs it, under an Xvfb of
its own (no GPU) with SDL's dummy sound driver, phase by phase at scales 1, 2 and 3:
processor use and wake-ups beside its floor, run at the same time and printed as a
ratio to it: the bare SDL program drawing 8 rows at 60 Hz with the game's audio burst
(for the pause, idle and waking once a second); medians of BENCH_RUNS runs (7: the
title's phases cost under 1 % of a core, and the floor's own figure can halve from one
run to the next, so three runs moved the point table's ratio by a third). Then,
from one run at scale 2: presents, the time from a key-down to the picture showing it,
the pace of the title's waits, the lettered notes in the sound the device played, and
peak memory. Last, the peak memory of zymborks-sim writing the WAV of a 15-minute run,
what reading a long typed text costs it, and how long it takes to read the longest
script, 256 MiB of blank lines.

    program_bench.py ZYMBORKS ZYMBORKS_SIM BARE_WINDOW"""
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

GAME, SIM, BARE = sys.argv[1], sys.argv[2], sys.argv[3]
RUNS = int(os.environ.get("BENCH_RUNS", "7"))
# The samples of the game's audio callback: the floor keeps a device of the same burst.
# The game asks for 1024, in whole milliseconds (1008) from the dummy driver.
GAME_BURST = 1008
TICK_SAMPLES = 48000 * 2048 / 1193180


def proc_times(pid):
    """CPU seconds of all the process's threads, and their context switches."""
    cpu, switches = 0.0, 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                cpu += int(f.read().split()[0]) / 1e9  # nanoseconds on a CPU
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that has just ended
    return cpu, switches


def status_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_trace(path):
    events = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            events.append((parts[0], int(parts[1]), int(parts[2]) if len(parts) > 2 else None))
    return events


def onsets(samples):
    return [i for i in range(1, len(samples)) if samples[i] != 0 and samples[i - 1] == 0]


def read_pcm(path, skip=0):
    import array
    data = array.array("h")
    with open(path, "rb") as f:
        data.frombytes(f.read()[skip:])
    return data


PHASES = ["title, point table sliding", "title, bar sweep", "play", "pause"]
# When each phase is measured, seconds from the game's start: the timeline starts with
# the program, so the phases come at known times.
SPANS = [(1.0, 5.0), (7.5, 14.5), (19.0, 29.0), (31.0, 41.0)]


def start_game(work, env, *options, **popen):
    """The window game started in `work` on a best score of 0, with `options`: the
    process, its window (None when none shows within 10 s) and when it started."""
    with open(os.path.join(work, "ZYMBORHI.DAT"), "w", newline="") as f:
        f.write("0\r\n")
    t0 = time.monotonic()
    game = subprocess.Popen([GAME, "--here", *options], cwd=work, env=env, **popen)
    window = None
    while window is None and time.monotonic() - t0 < 10:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "The Zymborks"],
                               env=env, capture_output=True, text=True)
        if found.stdout.strip():
            window = found.stdout.split()[0]
        time.sleep(0.05)
    return game, window, t0


def mover():
    """What keeps the cannon moving in play: Right and Left in turn, a press each call."""
    presses = [0]

    def move():
        xdotool("key", "Left" if presses[0] % 2 else "Right")
        presses[0] += 1
        time.sleep(0.137)

    return move


def run_window(work, env, scale):
    """One game at `scale` beside its floors: per phase (name, start, seconds, CPU %,
    wake-ups/s, floor CPU %, floor wake-ups/s), the trace and the peak memory."""
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    drawing = subprocess.Popen([BARE, "--scale", str(scale), "--burst", str(GAME_BURST)], env=env, **quiet)
    idle = subprocess.Popen([BARE, "--rows", "0"], env=env, **quiet)
    game, window, t0 = start_game(work, env, "--scale", str(scale))
    try:
        results = []

        def measure(name, start, end, floor, keys=None):
            while time.monotonic() - t0 < start:
                time.sleep(0.01)
            cpu0, sw0 = proc_times(game.pid)
            fcpu0, fsw0 = proc_times(floor.pid)
            r0 = time.monotonic()
            while time.monotonic() - t0 < end:
                if keys:
                    keys()
                else:
                    time.sleep(0.05)
            cpu1, sw1 = proc_times(game.pid)
            fcpu1, fsw1 = proc_times(floor.pid)
            span = time.monotonic() - r0
            results.append((name, r0 - t0, span, 100 * (cpu1 - cpu0) / span, (sw1 - sw0) / span,
                            100 * (fcpu1 - fcpu0) / span, (fsw1 - fsw0) / span))

        measure(PHASES[0], *SPANS[0], drawing)
        measure(PHASES[1], *SPANS[1], drawing)
        xdotool("windowfocus", "--sync", window, "key", "F2")
        measure(PHASES[2], *SPANS[2], drawing, mover())
        xdotool("key", "F1")
        measure(PHASES[3], *SPANS[3], idle)
        peak_kb = status_kb(game.pid, "VmHWM")
        xdotool("key", "F10")
        game.wait(timeout=10)
    finally:
        for program in (game, drawing, idle):
            program.kill()
            program.wait()
    return results, read_trace(os.path.join(work, "trace")), peak_kb


def start_xvfb(screen):
    """An Xvfb, quiet, on the first free display, which it picks and takes itself (so it
    never lands on another program's): (the server, ":N", or None when it has not
    started within 10 s)."""
    told, tell = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(tell), "-screen", "0", screen, "-nolisten", "tcp"],
                              pass_fds=(tell,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(tell)
    # Its number and a line end once it takes connections; the pipe's end if it fails.
    said = b""
    deadline = time.monotonic() + 10
    while not said.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([told], [], [], left)[0]:
            break
        got = os.read(told, 16)
        if not got:
            break
        said += got
    os.close(told)
    return server, ":" + said.decode().strip() if said.endswith(b"\n") and len(said) > 1 else None


def main():
    work = tempfile.mkdtemp(prefix="zymborks-bench-")
    # Room for the window at scale 3.
    xvfb, display = start_xvfb("2048x1536x24")
    try:
        if not display:
            print("program bench: no Xvfb started")
            return
        # The player's own settings stay out of it.
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", ZYM_TRACE=os.path.join(work, "trace"),
                   XDG_CONFIG_HOME=work)
        os.environ["DISPLAY"] = display

        def ratio(a, b):
            return a / b if b > 0 else float("inf")

        print("The window beside its floor, medians of %d runs (the floor runs at the same time)" % RUNS)
        print("%-28s %5s %8s %8s %6s %10s %10s %6s %10s" % ("phase", "scale", "CPU %", "floor %", "ratio",
                                                         "wakeups/s", "floor", "ratio", "presents/s"))
        for scale in (1, 2, 3):
            runs = []
            for _ in range(RUNS):
                results, trace, peak = run_window(work, env, scale)
                base = min(t for _, t, _ in trace)
                presents = [sum(1 for kind, t, _ in trace
                                if kind == "p" and base + r[1] * 1e9 <= t < base + (r[1] + r[2]) * 1e9) / r[2]
                            for r in results]
                runs.append(results)
                if scale == 2 and len(runs) == 1:
                    results_2, trace_2, peak_kb, presents_2 = results, trace, peak, presents
                    played = read_pcm(os.path.join(work, "trace.pcm"))
            for i, name in enumerate(PHASES):
                med = [statistics.median(r[i][k] for r in runs) for k in range(3, 7)]
                print("%-28s %5d %8.2f %8.2f %6.2f %10.1f %10.1f %6.2f %10s" % (
                    name, scale, med[0], med[2], statistics.median(ratio(r[i][3], r[i][5]) for r in runs),
                    med[1], med[3], statistics.median(ratio(r[i][4], r[i][6]) for r in runs),
                    "%.1f" % presents_2[i] if scale == 2 else ""))
        results, trace = results_2, trace_2
        base = min(t for _, t, _ in trace)

        def span_of(phase):
            return base + phase[1] * 1e9, base + (phase[1] + phase[2]) * 1e9

        # Key-down to the first picture shown after it, for the cannon's moves in play.
        shows = [t for kind, t, _ in trace if kind == "p"]
        lo, hi = span_of(results[2])
        lat = sorted((next(s for s in shows if s >= t) - t) / 1e6
                     for kind, t, _ in trace if kind == "k" and lo <= t < hi and t <= shows[-1])

        # The bar sweep's waits, all of 1000 counts (16 ms of the timeline).
        lo, hi = span_of(results[1])
        waits = [(t, logical) for kind, t, logical in trace if kind == "w" and lo <= t < hi]
        periods = [(b[0] - a[0]) / 1e6 for a, b in zip(waits, waits[1:]) if b[1] - a[1] == 16_000_000]

        # The fourteen lettered notes as the device played them, against the simulator.
        with open(os.path.join(work, "letters.sim"), "w") as f:
            f.write("9000 end\n")
        with open(os.path.join(work, "ZYMBORHI.DAT"), "w", newline="") as f:
            f.write("0\r\n")
        subprocess.run([SIM, "letters.sim", "--wav", "letters.wav"], cwd=work, check=True)
        simulated = read_pcm(os.path.join(work, "letters.wav"), skip=44)

        def letters(samples):
            # The lettered notes are the only ones that follow each other back to back:
            # (onset gaps, sounding lengths) of that run.
            starts = onsets(samples)
            for i in range(len(starts) - 13):
                gaps = [b - a for a, b in zip(starts[i:i + 14], starts[i + 1:i + 14])]
                if all(1970 <= g <= 1985 for g in gaps):
                    lengths = []
                    for s0 in starts[i:i + 14]:
                        end = s0
                        while end < len(samples) and samples[end] != 0:
                            end += 1
                        lengths.append(end - s0)
                    return gaps, lengths
            return [], []
        got, want = letters(played), letters(simulated)

        # Fifteen minutes of games with nobody at the keys, sound written as it goes.
        with open(os.path.join(work, "long.sim"), "w") as f:
            f.write("9500 key F2\n900000 end\n")
        with open(os.path.join(work, "ZYMBORHI.DAT"), "w", newline="") as f:
            f.write("0\r\n")
        # GNU time measures it: a child forked from Python would count Python's pages.
        timed = subprocess.run(["/usr/bin/time", "-f", "%M", SIM, "long.sim", "--wav", "long.wav"], cwd=work,
                               check=True, capture_output=True, text=True)
        sim_peak_kb = int(timed.stderr.split()[-1])

        # A script typing 1 MB of text (near the longest line a script may have), read and
        # left at once: what reading it costs beyond an empty script, a character.
        def script_peak_kb(text):
            with open(os.path.join(work, "typed.sim"), "w") as f:
                f.write(text)
            timed = subprocess.run(["/usr/bin/time", "-f", "%M", SIM, "typed.sim"], cwd=work, check=True,
                                   capture_output=True, text=True)
            return int(timed.stderr.split()[-1])
        typed_chars = 1_000_000
        typed_bytes = (script_peak_kb("0 end\n1 type " + "x" * typed_chars + "\n") -
                       script_peak_kb("0 end\n")) * 1024 / typed_chars
        # The longest script there may be, 256 MiB, of blank lines: its parse is linear.
        with open(os.path.join(work, "blank.sim"), "w") as f:
            f.write("\n" * (256 << 20))
        start = time.monotonic()
        subprocess.run([SIM, "blank.sim"], cwd=work, check=True)
        blank_seconds = time.monotonic() - start
        os.remove(os.path.join(work, "blank.sim"))

        print()
        print("%-62s %-22s %s" % ("figure, scale 2", "target", "measured"))
        rows = [
            ("title while the point table slides, CPU of one core", "<= 3 %", "%.2f %%" % results[0][3]),
            ("title bar sweep, CPU", "<= 1.5 %", "%.2f %%" % results[1][3]),
            ("play, CPU", "<= 1.5 %", "%.2f %%" % results[2][3]),
            ("pause, CPU and wake-ups a second", "<= 0.2 %, <= 5",
             "%.2f %%, %.1f" % (results[3][3], results[3][4])),
            ("mean period between 1000-count wait starts, bar sweep", "16.00 ms +- 0.1",
             "%.3f ms (%d waits)" % (statistics.mean(periods), len(periods)) if periods else "none"),
            ("lettered notes: onset gaps, largest difference to the WAV", "+- 1 sample",
             "%d samples (gaps %s)" % (max(abs(a - b) for a, b in zip(got[0], want[0])), sorted(set(got[0])))
             if got[0] and len(got[0]) == len(want[0]) else "not found"),
            ("lettered notes: tone lengths, largest difference", "0 samples",
             "%d samples" % max(abs(a - b) for a, b in zip(got[1], want[1])) if got[1] and want[1] else "not found"),
            ("key-down -> present showing it, p50 / p99", "p99 <= 16.7 ms",
             "%.2f / %.2f ms (%d keys)" % (lat[len(lat) // 2], lat[min(len(lat) - 1, int(len(lat) * 0.99))], len(lat))
             if lat else "no keys"),
            ("peak memory, window game (VmHWM)", "<= 40 MB", "%.1f MB" % (peak_kb / 1024)),
            ("peak memory, zymborks-sim --wav, 15-minute run", "<= 20 MB",
             "%.1f MB (WAV %.0f MB)" % (sim_peak_kb / 1024,
                                       os.path.getsize(os.path.join(work, "long.wav")) / 1e6)),
            ("memory reading a script's type text of 1 MB, a character", "a few bytes", "%.1f bytes" % typed_bytes),
            ("zymborks-sim reading 256 MiB of blank lines", "<= 5 s", "%.2f s" % blank_seconds),
        ]
        for row in rows:
            print("%-62s %-22s %s" % row)
    finally:
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
