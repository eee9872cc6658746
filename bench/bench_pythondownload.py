#!/usr/bin/python3
"""A 100-action download from Python (vantorik.Robot.download) to the virtual robot, against the
time its bytes take on a 115200-baud line: the messages sent and the robot's acknowledgements,
both ways. The robot is paced at the line's speed (--paced), then unpaced for the cost of the
module and the code below it alone; median of several runs.

    /usr/bin/python3 bench/bench_pythondownload.py [BUILD_DIR] [RUNS]

BUILD_DIR is "build" unless given; it holds the module (python/), the virtual robot (sim/).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 7
sys.path.insert(0, os.path.join(BUILD, "python"))
import vantorik  # noqa: E402

ACTIONS = 100
ACK = b"K|3&"
BITS_PER_BYTE = 10  # start bit, 8 data bits, stop bit
BAUD = 115200


def varied(count):
    """Durations and positions of every width, as a real dance has them."""
    actions = []
    for i in range(count):
        servos = [500 + (i * 37 + s * 113) % 2001 for s in range(18)]
        actions.append(vantorik.Action((i * 97) % 3000 + 20, servos))
    return actions


def measure(actions, paced):
    """(median ms, fastest ms, bytes the robot received per download)."""
    with tempfile.TemporaryDirectory() as folder:
        wire = os.path.join(folder, "wire.bin")
        command = [os.path.join(BUILD, "sim", "vantorik-sim"), "--no-network", "--battery-interval", "0",
                   "--wire", wire, "--exit-on-eof"]
        sim = subprocess.Popen(command + (["--paced"] if paced else []), stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE)
        pty = sim.stdout.readline().decode().split(": ", 1)[1].strip()
        times = []
        sent = 0
        try:
            with vantorik.Robot(pty) as robot:
                for _ in range(RUNS):
                    before = os.path.getsize(wire) if os.path.exists(wire) else 0
                    started = time.perf_counter()
                    robot.download(actions, slot=6)
                    times.append((time.perf_counter() - started) * 1000)
                    # Every message is acknowledged, so the robot has received them all.
                    sent = os.path.getsize(wire) - before
        finally:
            sim.stdin.close()
            sim.wait()
    return statistics.median(times), min(times), sent


def main():
    actions = varied(ACTIONS)
    median, fastest, sent = measure(actions, paced=True)
    both_ways = sent + ACTIONS * len(ACK)
    wire_ms = both_ways * BITS_PER_BYTE / BAUD * 1000
    print("%d actions: %d bytes sent + %d bytes of acknowledgements = %d bytes, wire time %.1f ms at %d baud"
          % (ACTIONS, sent, ACTIONS * len(ACK), both_ways, wire_ms, BAUD))
    print("paced robot:   download from Python %.1f ms (ratio %.3f to the wire time), fastest %.1f ms; "
          "median of %d runs" % (median, median / wire_ms, fastest, RUNS))
    # The same without the line's pace: what the module, the tool's code and the pseudo-terminal
    # cost on their own.
    median, fastest, _ = measure(actions, paced=False)
    print("unpaced robot: download from Python %.1f ms, fastest %.1f ms; median of %d runs" % (median, fastest, RUNS))


if __name__ == "__main__":
    main()
