# The virtual robot and the tool for the module's tests: CTest names the programs and puts the
# built module first on the path (tests/python/CMakeLists.txt); run by hand, the build folder
# "build" of the checkout is taken.
import json
import os
import subprocess
import sys
import tempfile
import time

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("VANTORIK_SOURCE_DIR", os.path.normpath(os.path.join(HERE, "..", "..")))
BUILD_DIR = os.environ.get("VANTORIK_BINARY_DIR", os.path.join(SOURCE_DIR, "build"))
SIM = os.environ.get("VANTORIK_SIM", os.path.join(BUILD_DIR, "sim", "vantorik-sim"))
CLI = os.environ.get("VANTORIK_CLI", os.path.join(BUILD_DIR, "cli", "vantorik-cli"))
if os.path.join(BUILD_DIR, "python") not in sys.path:
    sys.path.insert(0, os.path.join(BUILD_DIR, "python"))

# Generous: the waits of the tool are a second or less, the rest is a loaded machine.
DEADLINE_S = 20


class VirtualRobot:
    """vantorik-sim on a pseudo-terminal (and on loopback TCP with network=True), with the
    bytes it received on each side."""

    def __init__(self, *args, network=False):
        self.dir = tempfile.TemporaryDirectory()
        self.wire_path = os.path.join(self.dir.name, "wire.bin")
        self.tcp_wire_path = os.path.join(self.dir.name, "tcp.bin")
        command = [SIM, "--wire", self.wire_path, "--tcp-wire", self.tcp_wire_path, "--exit-on-eof"]
        if network:
            command += ["--bind", "127.0.0.1", "--tcp-port", "0", "--udp-port", "0"]
        else:
            command += ["--no-network"]
        if "--battery-interval" not in args:
            command += ["--battery-interval", "0"]
        self.process = subprocess.Popen(command + list(args), stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.pty = self._field("pty")
        self.tcp_port = int(self._field("tcp")) if network else None
        self._echoes = 0

    def _field(self, name):
        line = self.process.stdout.readline().decode()
        if not line.startswith(name + ": "):
            raise RuntimeError("the virtual robot said %r instead of its %s" % (line, name))
        return line.split(": ", 1)[1].strip()

    def command(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def sync(self):
        """Returns once the robot has carried out every command sent before."""
        self._echoes += 1
        mark = "sync %d" % self._echoes
        self.command("echo " + mark)
        while True:
            line = self.process.stdout.readline().decode()
            if not line or line.strip() == mark:
                return

    def wire(self):
        return _read(self.wire_path)

    def tcp_wire(self):
        return _read(self.tcp_wire_path)

    def wire_from(self, start, *, until):
        """The bytes received after `start` once they end with `until` (what the operation's
        last message is known to end with), or what came by the deadline."""
        deadline = time.monotonic() + DEADLINE_S
        while True:
            got = self.wire()[start:]
            if got.endswith(until) or time.monotonic() > deadline:
                return got
            time.sleep(0.01)

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.dir.cleanup()


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def run_cli(*words, locale="C.UTF-8", check=True):
    """The tool's run: (exit status, standard output, standard error)."""
    env = dict(os.environ, LC_ALL=locale, LANG=locale)
    env.pop("LANGUAGE", None)
    done = subprocess.run([CLI] + [str(w) for w in words], capture_output=True, timeout=60, env=env)
    if check and done.returncode != 0:
        raise AssertionError("vantorik-cli %s: %d %s" % (words, done.returncode, done.stderr.decode()))
    return done.returncode, done.stdout, done.stderr.decode()


def cli_json(*words, **kwargs):
    status, out, err = run_cli("--json", *words, **kwargs)
    return status, json.loads(out.decode()), err


def cli_error_message(err):
    """The message of the tool's one failure line, without the program and the port that head it."""
    line = err.strip().splitlines()[-1]
    assert line.startswith("vantorik-cli: "), line
    return line[len("vantorik-cli: "):]


@pytest.fixture
def robot_sim():
    sim = VirtualRobot()
    yield sim
    sim.stop()


@pytest.fixture
def added_port():
    """Adds a port for Robot() to consider, for the one test."""
    import vantorik

    added = []

    def add(path):
        vantorik.add_port(path)
        added.append(path)

    yield add
    for path in added:
        vantorik.remove_port(path)


@pytest.fixture(autouse=True)
def english():
    import vantorik

    vantorik.set_language("en")
    yield
    vantorik.set_language("en")
