#!/usr/bin/env python3
"""Start-up of the real host to its first frame.

Starts the program N times per case and reports the median time from launching the process to
its debug line "host: first frame done" (the first frame updated, drawn and presented), as read
from its unbuffered stderr. The host's own figure (measured from the start of its run, after the
dynamic linker and static set-up) is given beside it.

    bench/startup.py [BINARY] [RUNS]          # default build-rel/pinfall, 21 runs per case

Cases: headless (offscreen drawing, no audio) and, when Xvfb is installed or DISPLAY is set, a
window with audio on SDL's dummy driver (so the clips are made as on a device). Each is run on a
fresh data folder (a first launch) and on a folder a previous run left (the everyday start).
Environment: STARTUP_CPUS="2,3" pins every run to those cores (taskset), STARTUP_ARGS adds host
options (for example "--window 1080x1920"), STARTUP_MODES="headless window" picks cases.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINE = re.compile(rb"host: first frame done ([0-9.]+) ms")
PHASES = re.compile(rb"host: start in ms: (.*)")


def start_xvfb():
    for n in range(91, 141):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            break
    proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1200x2000x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(50):
        if os.path.exists(f"/tmp/.X11-unix/X{n}"):
            break
        time.sleep(0.1)
    return proc, f":{n}"


def one_run(cmd, env):
    """Milliseconds from launch to the first-frame line, and the host's own figure."""
    begin = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    seen = None
    phases = {}
    output = []
    for line in proc.stderr:
        output.append(line)
        m = LINE.search(line)
        if m and seen is None:
            seen = ((time.perf_counter() - begin) * 1000.0, float(m.group(1)))
        m = PHASES.search(line)
        if m:
            for part in m.group(1).decode().split(","):
                name, _, ms = part.strip().rpartition(" ")
                phases[name] = float(ms)
    proc.wait()
    if seen is None or proc.returncode != 0:
        sys.stderr.write(b"".join(output).decode(errors="replace"))
        raise SystemExit(f"startup: the run failed (exit {proc.returncode}): {' '.join(cmd)}")
    return seen[0], seen[1], phases


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-rel", "pinfall")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    if not os.access(binary, os.X_OK):
        raise SystemExit(f"startup: no program at {binary} (build it: cmake --build build-rel)")
    modes = os.environ.get("STARTUP_MODES", "headless window").split()
    extra = os.environ.get("STARTUP_ARGS", "").split()
    cpus = os.environ.get("STARTUP_CPUS", "")
    pin = ["taskset", "-c", cpus] if cpus else []

    xvfb = None
    env = dict(os.environ)
    if "window" in modes and not env.get("DISPLAY"):
        if shutil.which("Xvfb"):
            xvfb, env["DISPLAY"] = start_xvfb()
        else:
            print("window: skipped (no Xvfb and no DISPLAY)")
            modes = [m for m in modes if m != "window"]
    env["SDL_AUDIODRIVER"] = "dummy"

    load_before = os.getloadavg()
    try:
        for mode in modes:
            for kept in (False, True):
                data = tempfile.mkdtemp(prefix="pinfall-startup-")
                cmd = pin + [binary, "--data-dir", data, "--content-dir", os.path.join(ROOT, "content"),
                             "--frames", "1", "--verbose"] + (["--headless"] if mode == "headless" else []) + extra
                if kept:
                    one_run(cmd, env)  # leaves the save and preferences a returning player has
                launch, own, phases = [], [], {}
                for _ in range(runs):
                    if not kept:
                        shutil.rmtree(data)
                        os.mkdir(data)
                    a, b, p = one_run(cmd, env)
                    launch.append(a)
                    own.append(b)
                    for name, ms in p.items():
                        phases.setdefault(name, []).append(ms)
                shutil.rmtree(data, ignore_errors=True)
                folder = "kept data folder" if kept else "fresh data folder"
                print(f"{mode:8} {folder:17}: median {statistics.median(launch):6.1f} ms from launch to the "
                      f"first frame (min {min(launch):.1f}, max {max(launch):.1f}; {runs} runs); "
                      f"host's own figure median {statistics.median(own):.1f} ms")
                print("         of which (medians, ms): " +
                      ", ".join(f"{name} {statistics.median(v):.1f}" for name, v in phases.items()))
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    load_after = os.getloadavg()
    print(f"load average {load_before[0]:.1f} before, {load_after[0]:.1f} after, on {os.cpu_count()} cores; "
          + (f"runs pinned to cores {cpus}" if cpus else "runs not pinned"))


if __name__ == "__main__":
    main()
