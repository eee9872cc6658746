# pose(), gait(), check() and render() give what vantorik-cli's pose, gait, check and render give
# for the same request, and refuse what it refuses.
import struct

import pytest

import vantorik
from conftest import cli_json, run_cli


def test_pose_is_the_tools(tmp_path):
    action = vantorik.pose(x=5, z=10, roll=3, pitch=-4, yaw=6, duration_ms=800)
    run_cli("pose", "--x", 5, "--z", 10, "--roll", 3, "--pitch", -4, "--yaw", 6, "--duration", 800,
            "--out", tmp_path / "pose.rob")
    assert [action] == vantorik.read(tmp_path / "pose.rob")
    assert vantorik.pose() == vantorik.Action(1000, vantorik.pose().servos)


GAITS = [("tripod", {}, []),
         ("ripple", {"stride": 30, "turn": 10, "cycles": 1, "period": 1500},
          ["--stride", 30, "--turn", 10, "--cycles", 1, "--period", 1500]),
         ("wave", {"direction": 90, "lift": 20, "phase_poses": 2, "height": 60},
          ["--direction", 90, "--lift", 20, "--phase-poses", 2, "--height", 60])]


@pytest.mark.parametrize("kind,kwargs,words", GAITS, ids=[g[0] for g in GAITS])
def test_gait_is_the_tools(tmp_path, kind, kwargs, words):
    actions = vantorik.gait(kind, **kwargs)
    run_cli("gait", kind, *words, "--out", tmp_path / "gait.rob")
    vantorik.write(tmp_path / "ours.rob", actions)
    assert (tmp_path / "ours.rob").read_bytes() == (tmp_path / "gait.rob").read_bytes()


# (name, the call, a word of the message, the tool's words)
REFUSED = [
    ("unknown gait", lambda: vantorik.gait("gallop"), "gallop", ["gait", "gallop", "--out", "-"]),
    ("stride out of reach", lambda: vantorik.gait("tripod", stride=400), "row",
     ["gait", "tripod", "--stride", "400", "--out", "-"]),
    ("no cycles", lambda: vantorik.gait("wave", cycles=0), "--cycles",
     ["gait", "wave", "--cycles", "0", "--out", "-"]),
    ("pose out of reach", lambda: vantorik.pose(z=200), "leg", ["pose", "--z", "200", "--out", "-"]),
    ("pose duration", lambda: vantorik.pose(duration_ms=-1), "duration_ms", None),
]


@pytest.mark.parametrize("name,call,word,words", REFUSED, ids=[c[0] for c in REFUSED])
def test_refused_requests_raise_with_the_tools_message(name, call, word, words):
    with pytest.raises(vantorik.RefusedError) as raised:
        call()
    assert raised.value.status == "usage" and raised.value.exit_status == 2
    assert word in raised.value.message
    if words:
        status, _, err = run_cli(*words, check=False)
        assert status == 2
        assert err.strip().endswith(raised.value.message) or raised.value.message in err


def test_check_finds_the_rows_the_tool_finds(tmp_path):
    # Every knee bent so far that the legs stand on their knees' line tips; hips turned toward
    # each other in pairs make neighbouring legs collide.
    stand = vantorik.Action(500)
    tipping = vantorik.Action(500, [1500, 2500, 500] * 6)
    colliding = vantorik.Action(500, [2500, 1500, 1500, 500, 1500, 1500] * 3)
    actions = [stand, tipping, stand, colliding]
    vantorik.write(tmp_path / "list.rob", actions)
    status, tool, _ = cli_json("check", tmp_path / "list.rob", check=False)
    problems = vantorik.check(actions)
    assert problems == tool.get("problems", [])
    assert status == (1 if problems else 0)
    assert vantorik.check(vantorik.gait("tripod")) == []
    assert [(p["row"], p["tips"], bool(p["collisions"])) for p in problems] == [(2, True, False), (4, False, True)]


def test_render_draws_the_tools_sheet(tmp_path):
    actions = vantorik.gait("tripod", cycles=1)
    vantorik.write(tmp_path / "gait.rob", actions)
    result = vantorik.render(actions, tmp_path / "ours.png")
    _, tool, _ = cli_json("render", tmp_path / "gait.rob", "--out", tmp_path / "tool.png")
    png = (tmp_path / "ours.png").read_bytes()
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    assert struct.unpack(">II", png[16:24]) == (result["width"], result["height"])
    assert {k: result[k] for k in ("rows", "drawn", "width", "height")} == \
        {k: tool[k] for k in ("rows", "drawn", "width", "height")}
    assert png == (tmp_path / "tool.png").read_bytes()
    with pytest.raises(vantorik.FileError) as raised:
        vantorik.render(actions, tmp_path)
    assert raised.value.status == "output-lost"
    with pytest.raises(vantorik.RefusedError):
        vantorik.render([], tmp_path / "none.png")
