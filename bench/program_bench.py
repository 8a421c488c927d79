#!/usr/bin/env python3
"""The whole programs. The window game as a player's machine runs it, under an Xvfb of
its own (no GPU) with SDL's dummy sound driver, phase by phase: processor use, wake-ups,
presents, the time from a key-down to the picture showing it, the pace of the title's
waits, the lettered notes in the sound the device played, and peak memory. Then the
peak memory of zymborks-sim writing the WAV of a 15-minute run."""
import os
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

GAME, SIM = sys.argv[1], sys.argv[2]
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


def main():
    work = tempfile.mkdtemp(prefix="zymborks-bench-")
    display = ":%d" % (150 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X" + display[1:]):
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", ZYM_TRACE=os.path.join(work, "trace"))
        with open(os.path.join(work, "ZYMBORHI.DAT"), "w", newline="") as f:
            f.write("0\r\n")
        t0 = time.monotonic()
        game = subprocess.Popen([GAME], cwd=work, env=env)
        window = None
        while window is None and time.monotonic() - t0 < 10:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "The Zymborks"],
                                   env=env, capture_output=True, text=True)
            if found.stdout.strip():
                window = found.stdout.split()[0]
            time.sleep(0.05)
        os.environ["DISPLAY"] = display
        results = []

        def measure(name, start, end, keys=None):
            while time.monotonic() - t0 < start:
                time.sleep(0.01)
            cpu0, sw0 = proc_times(game.pid)
            r0 = time.monotonic()
            while time.monotonic() - t0 < end:
                if keys:
                    keys()
                else:
                    time.sleep(0.05)
            cpu1, sw1 = proc_times(game.pid)
            span = time.monotonic() - r0
            results.append((name, r0 - t0, span, 100 * (cpu1 - cpu0) / span, (sw1 - sw0) / span))

        # The timeline starts with the program: the phases come at known times.
        measure("title, point table sliding", 1.0, 5.0)
        measure("title, bar sweep", 7.5, 14.5)
        xdotool("windowfocus", "--sync", window, "key", "F2")
        presses = [0]

        def move():
            xdotool("key", "Left" if presses[0] % 2 else "Right")
            presses[0] += 1
            time.sleep(0.137)

        measure("play", 19.0, 29.0, move)
        xdotool("key", "F1")
        measure("pause", 31.0, 41.0)
        peak_kb = status_kb(game.pid, "VmHWM")
        xdotool("key", "F10")
        game.wait(timeout=10)

        trace = read_trace(os.path.join(work, "trace"))
        base = min(t for _, t, _ in trace)
        print("%-28s %8s %10s %10s %10s" % ("phase", "CPU %", "wakeups/s", "presents/s", "seconds"))
        for name, start, span, cpu, wakeups in results:
            lo, hi = base + start * 1e9, base + (start + span) * 1e9
            presents = sum(1 for kind, t, _ in trace if kind == "p" and lo <= t < hi)
            print("%-28s %8.2f %10.1f %10.1f %10.1f" % (name, cpu, wakeups, presents / span, span))

        # Key-down to the first picture shown after it, for the cannon's moves in play.
        shows = [t for kind, t, _ in trace if kind == "p"]
        play = results[2]
        lo, hi = base + play[1] * 1e9, base + (play[1] + play[2]) * 1e9
        lat = []
        for kind, t, _ in trace:
            if kind == "k" and lo <= t < hi:
                after = [s for s in shows if s >= t]
                if after:
                    lat.append((after[0] - t) / 1e6)
        lat.sort()
        if lat:
            print("key-down -> present: p50 %.2f ms, p99 %.2f ms (%d keys)"
                  % (lat[len(lat) // 2], lat[min(len(lat) - 1, int(len(lat) * 0.99))], len(lat)))

        # The bar sweep's waits, all of 1000 counts (16 ms of the timeline).
        sweep = results[1]
        lo, hi = base + sweep[1] * 1e9, base + (sweep[1] + sweep[2]) * 1e9
        waits = [(t, logical) for kind, t, logical in trace if kind == "w" and lo <= t < hi]
        periods = [(b[0] - a[0]) / 1e6 for a, b in zip(waits, waits[1:]) if b[1] - a[1] == 16_000_000]
        if periods:
            print("bar sweep: mean period between 1000-count wait starts %.3f ms over %d waits"
                  % (statistics.mean(periods), len(periods)))

        # The fourteen lettered notes as the device played them, against the simulator.
        played = onsets(read_pcm(os.path.join(work, "trace.pcm")))
        with open(os.path.join(work, "letters.sim"), "w") as f:
            f.write("9000 end\n")
        with open(os.path.join(work, "ZYMBORHI.DAT"), "w", newline="") as f:
            f.write("0\r\n")
        subprocess.run([SIM, "letters.sim", "--wav", "letters.wav"], cwd=work, check=True)
        expected = onsets(read_pcm(os.path.join(work, "letters.wav"), skip=44))

        def letter_gaps(points):
            # The lettered notes are the only ones that follow each other back to back.
            gaps = [b - a for a, b in zip(points, points[1:])]
            run = [g for g in gaps if 1970 <= g <= 1985]
            return run[:13]
        got, want = letter_gaps(played), letter_gaps(expected)
        print("lettered notes: onset gaps played %s" % got)
        print("                simulator         %s" % want)
        print("                largest difference %s samples"
              % (max(abs(a - b) for a, b in zip(got, want)) if got and len(got) == len(want) else "n/a"))
        print("peak memory, window game: %.1f MB" % (peak_kb / 1024))

        # Fifteen minutes of games with nobody at the keys, sound written as it goes.
        with open(os.path.join(work, "long.sim"), "w") as f:
            f.write("9500 key F2\n900000 end\n")
        with open(os.path.join(work, "ZYMBORHI.DAT"), "w", newline="") as f:
            f.write("0\r\n")
        started = time.monotonic()
        subprocess.run([SIM, "long.sim", "--wav", "long.wav"], cwd=work, check=True)
        wav_mb = os.path.getsize(os.path.join(work, "long.wav")) / 1e6
        print("peak memory, zymborks-sim --wav, 15-minute run: %.1f MB (WAV %.0f MB, %.1f s)"
              % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024, wav_mb, time.monotonic() - started))
    finally:
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


main()
