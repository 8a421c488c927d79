#!/usr/bin/env python3
"""The window game on a desktop's sound server: a PulseAudio daemon of the bench's own
(a null sink, its native socket in a temporary folder) under an Xvfb of its own. Phase
by phase, the processor use of the game and of the server, against the bare SDL program
doing what that phase needs on the same server: in play, drawing and keeping an audio
device of the same burst; on the title, drawing with no sound at all, as the game has
closed its device a second into the title's silences; in the pause, waiting with none.
Each is measured alone; medians of BENCH_RUNS runs (3), for each burst of BENCH_BURSTS
(the game's own, 1024).

    sound_server_bench.py ZYMBORKS ZYMBORKS_SIM BARE_WINDOW (as program_bench.py)"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from program_bench import PHASES, SPANS, mover, proc_times, start_game, start_xvfb, xdotool

BARE = os.path.abspath(sys.argv[3])
RUNS = int(os.environ.get("BENCH_RUNS", "3"))
BURSTS = [int(b) for b in os.environ.get("BENCH_BURSTS", "1024").split()]
QUIET = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
FLOOR_SECONDS = 8.0


def wait_for(path):
    for _ in range(200):
        if os.path.exists(path):
            return True
        time.sleep(0.05)
    return False


def cpu_percent(pids, start, end, during=None):
    """Per process of `pids`, the percentage of a core it used from `start` to `end`
    seconds after now (calling `during` meanwhile)."""
    t0 = time.monotonic()
    while time.monotonic() - t0 < start:
        time.sleep(0.01)
    before = [proc_times(pid)[0] for pid in pids]
    r0 = time.monotonic()
    while time.monotonic() - t0 < end:
        (during or (lambda: time.sleep(0.05)))()
    span = time.monotonic() - r0
    return [100 * (proc_times(pid)[0] - b) / span for pid, b in zip(pids, before)]


def game_phases(env, work, server, burst):
    """[game %, server %] for each phase of a game asking for `burst` samples."""
    config = os.path.join(work, "burst.conf")
    with open(config, "w") as f:
        f.write("audio_buffer = %d\n" % burst)
    game, window, t0 = start_game(work, env, "--scale", "2", "--config", config, **QUIET)
    try:
        move = mover()
        phases = []
        for i, (start, end) in enumerate(SPANS):
            if i == 2:
                xdotool("windowfocus", "--sync", window, "key", "F2")
            if i == 3:
                xdotool("key", "F1")
            now = time.monotonic() - t0
            phases.append(cpu_percent([game.pid, server.pid], start - now, end - now, move if i == 2 else None))
        xdotool("key", "F10")
        game.wait(timeout=10)
    finally:
        game.kill()
        game.wait()
    return phases


def floor(env, server, *options):
    """[bare %, server %] of the bare program run with `options` alone on the server."""
    bare = subprocess.Popen([BARE, "--scale", "2", *options], env=env, **QUIET)
    try:
        return cpu_percent([bare.pid, server.pid], 1.0, 1.0 + FLOOR_SECONDS)
    finally:
        bare.kill()
        bare.wait()


def main():
    work = tempfile.mkdtemp(prefix="zymborks-sound-bench-")
    xvfb, display = start_xvfb("1920x1080x24")
    # The server keeps its state in the bench's folder, and plays into a sink that
    # leads nowhere, at the pace of its own clock.
    socket = os.path.join(work, "native")
    server_env = dict(os.environ, HOME=work, XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=work)
    server = subprocess.Popen(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                               "--load=module-null-sink",
                               "--load=module-native-protocol-unix socket=%s auth-anonymous=1" % socket],
                              env=server_env, **QUIET)
    try:
        if not display or not wait_for(socket):
            print("sound server bench: no Xvfb or no PulseAudio server started")
            return
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="pulseaudio", PULSE_SERVER="unix:" + socket,
                   XDG_CONFIG_HOME=work)
        env.pop("ZYM_TRACE", None)
        os.environ["DISPLAY"] = display
        print()
        print("The window game at scale 2 on a PulseAudio server of its own (null sink), against the bare SDL")
        print("program, each alone on the server: with no sound on the title, with the same burst in play, idle")
        print("in the pause; CPU %% of one core, medians of %d runs" % RUNS)
        print("%5s %-28s %7s %8s %7s %7s %8s %7s %6s" % ("burst", "phase", "game", "server", "sum", "bare",
                                                        "server", "sum", "ratio"))
        for burst in BURSTS:
            runs = []
            for _ in range(RUNS):
                game = game_phases(env, work, server, burst)
                silent = floor(env, server)
                playing = floor(env, server, "--burst", str(burst))
                idle = floor(env, server, "--rows", "0")
                runs.append([(g, [silent, silent, playing, idle][i]) for i, g in enumerate(game)])
            for i, name in enumerate(PHASES):
                game_cpu, server_cpu = (statistics.median(r[i][0][k] for r in runs) for k in (0, 1))
                bare_cpu, bare_server = (statistics.median(r[i][1][k] for r in runs) for k in (0, 1))
                ratio = statistics.median((sum(r[i][0]) / sum(r[i][1])) if sum(r[i][1]) > 0 else float("inf")
                                          for r in runs)
                print("%5d %-28s %7.2f %8.2f %7.2f %7.2f %8.2f %7.2f %6.2f" % (
                    burst, name, game_cpu, server_cpu, game_cpu + server_cpu, bare_cpu, bare_server,
                    bare_cpu + bare_server, ratio))
        print("target: game and server within 1.2 times the bare program and server on every phase")
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


main()
