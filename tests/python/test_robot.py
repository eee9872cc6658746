# Robot against the virtual robot: every method puts on the wire what vantorik-cli puts there for
# the same operation, reads what it reads, and fails as it fails (the same status and message,
# in the user's language), within the tool's waits.
import os
import threading
import time

import pytest

import vantorik
from conftest import DEADLINE_S, VirtualRobot, cli_error_message, cli_json, run_cli

SENTINEL = b"M&"  # the position read: once it is answered, every byte before it has been taken

VARIED = [vantorik.Action(1000), vantorik.Action(500, [500 + 100 * s for s in range(18)]),
          vantorik.Action(65535, [2500] * 18)]
CURVED = [vantorik.Action(300), vantorik.Action(240, [1700] * 18, curve="ease-in-out"),
          vantorik.Action(130, [1300] * 18, curve=(0.1, -0.4, 0.9, 1.4))]
OFFSETS = [0, -5, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, -100]


def python_wire(sim, call):
    start = len(sim.wire())
    with vantorik.Robot(sim.pty) as robot:
        result = call(robot)
        robot.positions()
    return sim.wire_from(start, until=SENTINEL), result


def tool_wire(sim, *words):
    start = len(sim.wire())
    if words:
        run_cli("-p", sim.pty, *words)
    run_cli("-p", sim.pty, "positions")
    return sim.wire_from(start, until=SENTINEL)


def list_file(tmp_path, actions):
    path = tmp_path / "list.rob"
    vantorik.write(path, actions)
    return path


def offsets_file(tmp_path):
    path = tmp_path / "offsets.txt"
    path.write_text("|".join(str(v) for v in OFFSETS) + "\n")
    return path


# (name, the Python call, the tool's words for the same operation)
CASES = [
    ("walk", lambda r, t: r.walk(0, 25), lambda t: ["send", "C|0|25|0"]),
    ("walk halves and turn", lambda r, t: r.walk(12.5, -12.5, turn=1), lambda t: ["send", "C|12|-12|1"]),
    ("turn right", lambda r, t: r.walk(0, 0, turn=-1), lambda t: ["send", "C|0|0|2"]),
    ("stop walking", lambda r, t: r.stop_walking(), lambda t: ["send", "C|0|0|0"]),
    ("attitude", lambda r, t: r.attitude(yaw=-20, roll=5, pitch=-50, x=3, y=-4, z=30),
     lambda t: ["send", "F|-20|5|-50|3|-4|30"]),
    ("move", lambda r, t: r.move(vantorik.Action(0, [1500] * 17 + [2500]), duration_ms=300),
     lambda t: ["send", "L|18|44|1" + "|%d|220|5" * 17 % tuple(range(1, 18)) + "|18|196|9"]),
    ("download", lambda r, t: r.download(VARIED, 6), lambda t: ["download", list_file(t, VARIED), "--slot", "6"]),
    ("download curves", lambda r, t: r.download(CURVED, slot=254, step=20),
     lambda t: ["download", list_file(t, CURVED), "--slot", "254", "--step", "20"]),
    ("run", lambda r, t: r.run(0), lambda t: ["run", "0"]),
    ("stop", lambda r, t: r.stop(), lambda t: ["stop"]),
    ("erase", lambda r, t: r.erase(7), lambda t: ["erase", "7", "--yes"]),
    ("erase all", lambda r, t: r.erase_all(), lambda t: ["erase-all", "--yes"]),
    ("positions", lambda r, t: r.positions(), lambda t: ["positions"]),
    ("offsets", lambda r, t: r.offsets(), lambda t: ["offsets"]),
    ("set offsets", lambda r, t: r.set_offsets(OFFSETS), lambda t: ["set-offsets", offsets_file(t)]),
]


@pytest.mark.parametrize("name,call,words", CASES, ids=[c[0] for c in CASES])
def test_wire_bytes_equal_the_tools(robot_sim, tmp_path, name, call, words):
    ours, _ = python_wire(robot_sim, lambda r: call(r, tmp_path))
    theirs = tool_wire(robot_sim, *words(tmp_path))
    assert ours == theirs
    assert ours.endswith(SENTINEL) and len(ours) > len(SENTINEL)


def test_reads_give_what_the_tool_prints(robot_sim):
    robot_sim.command("say M|1|220|5|2|232|3|3|220|5|4|220|5|5|220|5|6|220|5|7|220|5|8|220|5|9|220|5|"
                      "10|220|5|11|220|5|12|220|5|13|220|5|14|220|5|15|220|5|16|220|5|17|220|5|18|220|5&")
    robot_sim.sync()
    with vantorik.Robot(robot_sim.pty) as robot:
        robot.set_offsets(OFFSETS)
        positions, offsets = robot.positions(), robot.offsets()
    _, tool_positions, _ = cli_json("-p", robot_sim.pty, "positions")
    _, tool_offsets, _ = cli_json("-p", robot_sim.pty, "offsets")
    assert positions == [p["position"] for p in tool_positions["positions"]]
    assert offsets == [o["offset"] for o in tool_offsets["offsets"]] == OFFSETS
    assert len(positions) == 18


def test_the_port_left_out_is_the_one_the_tool_chooses(robot_sim, added_port):
    added_port(robot_sim.pty)
    assert robot_sim.pty in vantorik.ports()
    with vantorik.Robot() as robot:
        assert robot.port == robot_sim.pty
        assert robot.positions() == [1500] * 18
    vantorik.remove_port(robot_sim.pty)
    assert robot_sim.pty not in vantorik.ports()


def test_over_wifi_the_bytes_go_over_tcp():
    sim = VirtualRobot(network=True)
    try:
        host = "127.0.0.1:%d" % sim.tcp_port
        with vantorik.Robot(wifi=host) as robot:
            robot.walk(0, -25)
            robot.positions()
        ours = sim.tcp_wire()
        run_cli("--wifi", host, "send", "C|0|-25|0")
        run_cli("--wifi", host, "positions")
        deadline = time.monotonic() + DEADLINE_S
        while len(sim.tcp_wire()) < 2 * len(ours) and time.monotonic() < deadline:
            time.sleep(0.01)
        assert ours == b"C|0|-25|0&M&"
        assert sim.tcp_wire() == ours + ours
        assert sim.wire() == b""
    finally:
        sim.stop()


def test_battery_is_the_last_report():
    sim = VirtualRobot("--battery-interval", "50", "--battery-mv", "7450")
    try:
        with vantorik.Robot(sim.pty) as robot:
            deadline = time.monotonic() + DEADLINE_S
            while robot.battery() is None and time.monotonic() < deadline:
                time.sleep(0.01)
            assert robot.battery() == pytest.approx(7.45)
            sim.command("battery 6800")
            # Reports that came while an operation waited for its answer count too.
            while robot.battery() != pytest.approx(6.8) and time.monotonic() < deadline:
                robot.positions()
            assert robot.battery() == pytest.approx(6.8)
    finally:
        sim.stop()


def test_battery_is_none_before_a_report(robot_sim):
    with vantorik.Robot(robot_sim.pty) as robot:
        assert robot.battery() is None


# (name, the Python call, the tool's words, the status, the exit status)
SILENT = [
    ("positions", lambda r: r.positions(), ["positions"], "no-answer", 6),
    ("offsets", lambda r: r.offsets(), ["offsets"], "no-answer", 6),
    ("erase", lambda r: r.erase(9), ["erase", "9", "--yes"], "no-answer", 6),
    ("download", lambda r: r.download(VARIED, 9), None, "no-answer", 6),
    ("set offsets", lambda r: r.set_offsets(OFFSETS), None, "no-answer", 6),
]


@pytest.mark.parametrize("name,call,words,status,exit_status", SILENT, ids=[c[0] for c in SILENT])
def test_a_silent_robot_times_out_within_the_tools_bounds(robot_sim, name, call, words, status, exit_status):
    robot_sim.command("silent on")
    robot_sim.sync()
    with vantorik.Robot(robot_sim.pty) as robot:
        started = time.monotonic()
        with pytest.raises(vantorik.RobotError) as raised:
            call(robot)
        waited = time.monotonic() - started
    # The tool waits at most a second for an answer; the bound is generous for a loaded machine.
    assert waited < 10
    assert (raised.value.status, raised.value.exit_status) == (status, exit_status)
    if words:
        tool_status, _, err = run_cli("-p", robot_sim.pty, *words, check=False)
        assert tool_status == exit_status
        assert raised.value.message == cli_error_message(err)[len(robot_sim.pty) + 2:]


def test_a_download_that_is_not_acknowledged_says_how_far_it_came(robot_sim):
    robot_sim.command("silent on")
    robot_sim.sync()
    with vantorik.Robot(robot_sim.pty) as robot:
        with pytest.raises(vantorik.RobotError) as raised:
            robot.download(VARIED, 9)
    assert raised.value.details["acknowledged"] == 0
    assert raised.value.details["actions"] == 3
    assert "slot 9" in raised.value.message


def test_a_refused_store_raises_the_robots_refusal(robot_sim):
    robot_sim.command("store-fail on")
    robot_sim.sync()
    with vantorik.Robot(robot_sim.pty) as robot:
        with pytest.raises(vantorik.RobotError) as raised:
            robot.set_offsets(OFFSETS)
    assert (raised.value.status, raised.value.exit_status) == ("robot-refused", 9)


# Values refused before anything is sent: (name, the call, the status, words of the message)
REFUSED = [
    ("slot too high", lambda r: r.run(255), "usage", "255"),
    ("negative slot", lambda r: r.run(-1), "usage", "-1"),
    ("erase a fixed slot", lambda r: r.erase(5), "usage", "5"),
    ("download into a fixed slot", lambda r: r.download(VARIED, 5), "usage", "5"),
    ("step too short", lambda r: r.download(VARIED, 6, step=10), "usage", "10"),
    ("empty list", lambda r: r.download([], 6), "refused-file", "add"),
    ("duration a message cannot carry", lambda r: r.download([vantorik.Action(70000)], 6), "refused-file", "70000"),
    ("position out of range", lambda r: r.download([vantorik.Action(10, [2600] * 18)], 6), "usage", "2600"),
    ("seventeen servos", lambda r: r.download([vantorik.Action(10, [1500] * 17)], 6), "usage", "17"),
    ("speed", lambda r: r.walk(51, 0), "usage", "51"),
    ("turn", lambda r: r.walk(0, 0, turn=2), "usage", "turn"),
    ("height", lambda r: r.attitude(z=31), "usage", "31"),
    ("yaw", lambda r: r.attitude(yaw=-21), "usage", "yaw"),
    ("pose position", lambda r: r.move([400] + [1500] * 17), "usage", "servo 1"),
    ("pose servo count", lambda r: r.move([1500] * 3), "usage", "3"),
    ("move duration", lambda r: r.move(vantorik.Action(0), duration_ms=65536), "usage", "65536"),
    ("offset range", lambda r: r.set_offsets([101] + [0] * 17), "usage", "-100"),
    ("offset count", lambda r: r.set_offsets([0] * 17), "usage", "18"),
]


@pytest.mark.parametrize("name,call,status,word", REFUSED, ids=[c[0] for c in REFUSED])
def test_values_beyond_range_are_refused_and_nothing_is_sent(robot_sim, name, call, status, word):
    with vantorik.Robot(robot_sim.pty) as robot:
        with pytest.raises(vantorik.RefusedError) as raised:
            call(robot)
        robot.positions()
    assert isinstance(raised.value, ValueError)
    assert raised.value.status == status
    assert word in raised.value.message
    assert robot_sim.wire_from(0, until=SENTINEL) == SENTINEL


def test_messages_in_the_users_language(robot_sim):
    vantorik.set_language("cn")
    robot_sim.command("silent on")
    robot_sim.sync()
    with vantorik.Robot(robot_sim.pty) as robot:
        with pytest.raises(vantorik.RobotError) as raised:
            robot.positions()
        with pytest.raises(vantorik.RefusedError) as refused:
            robot.run(300)
    _, _, err = run_cli("-p", robot_sim.pty, "positions", locale="zh_CN.UTF-8", check=False)
    assert raised.value.message == cli_error_message(err)[len(robot_sim.pty) + 2:]
    _, _, err = run_cli("run", "300", locale="zh_CN.UTF-8", check=False)
    assert cli_error_message(err).startswith(refused.value.message)
    assert refused.value.message != "Not a slot number: 300"


def test_the_language_follows_the_locale_as_the_tools():
    import subprocess
    import sys

    for locale, code in (("zh_CN.UTF-8", "cn"), ("C.UTF-8", "en")):
        env = dict(os.environ, LC_ALL=locale, LANG=locale, PYTHONPATH=os.pathsep.join(sys.path))
        done = subprocess.run([sys.executable, "-c", "import vantorik; print(vantorik.language())"],
                              capture_output=True, env=env, timeout=60)
        assert done.stdout.decode().strip() == code, done.stderr.decode()


@pytest.mark.parametrize("path,status", [("/nonexistent/ttyUSB9", "no-port"), ("/dev/null", None)])
def test_a_port_that_cannot_be_opened_raises(path, status):
    with pytest.raises(vantorik.RobotError) as raised:
        vantorik.Robot(path)
    if status:
        assert raised.value.status == status
    assert raised.value.exit_status != 0
    assert raised.value.message


def test_positions_that_are_not_whole_numbers_are_type_errors(robot_sim):
    with vantorik.Robot(robot_sim.pty) as robot:
        for call in (lambda: robot.move([1500.0] * 18), lambda: robot.move([True] + [1500] * 17),
                     lambda: robot.set_offsets(["0"] * 18)):
            with pytest.raises(TypeError):
                call()
        with pytest.raises(vantorik.RefusedError):
            robot.move([2 ** 80] + [1500] * 17)
        robot.positions()
    assert robot_sim.wire_from(0, until=SENTINEL) == SENTINEL


def test_port_and_wifi_together_are_refused():
    with pytest.raises(vantorik.RefusedError):
        vantorik.Robot("/dev/ttyUSB0", wifi="127.0.0.1")


def test_a_closed_robot_refuses_and_the_with_block_closes(robot_sim):
    with vantorik.Robot(robot_sim.pty) as robot:
        assert robot.is_open
    assert not robot.is_open
    robot.close()
    with pytest.raises(vantorik.RobotError) as raised:
        robot.run(6)
    assert raised.value.status == "link-lost"
    # The port is free again for the tool.
    run_cli("-p", robot_sim.pty, "stop")


def test_other_threads_run_while_a_method_waits(robot_sim):
    robot_sim.command("silent on")
    robot_sim.sync()
    with vantorik.Robot(robot_sim.pty) as robot:
        outcome = []
        waiter = threading.Thread(target=lambda: outcome.append(pytest.raises(vantorik.RobotError, robot.offsets)))
        waiter.start()
        turns = 0
        while waiter.is_alive():
            turns += 1
            time.sleep(0.001)
        waiter.join()
    assert outcome
    # The offset read waits up to a second for its answer; holding the interpreter, it would
    # have let this loop run once at most.
    assert turns > 10
