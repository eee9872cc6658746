# docs/python.md: every Python block of the lesson, in order and in one namespace as a script runs
# them, against the virtual robot; then what the lesson says happened is on the wire and on disk.
import contextlib
import io
import os
import re

import vantorik
from conftest import SOURCE_DIR, VirtualRobot

LESSON = os.path.join(SOURCE_DIR, "docs", "python.md")


def blocks():
    with open(LESSON, encoding="utf-8") as f:
        text = f.read()
    return re.findall(r"^```python\n(.*?)^```", text, flags=re.S | re.M)


def test_the_lessons_snippets_run(tmp_path, monkeypatch, added_port):
    code = blocks()
    assert len(code) >= 10
    sim = VirtualRobot("--battery-interval", "100")
    try:
        # What the lesson's note on the virtual robot tells the reader to do.
        added_port(sim.pty)
        monkeypatch.chdir(tmp_path)
        namespace = {"__name__": "__lesson__"}
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            for number, block in enumerate(code, 1):
                exec(compile(block, "%s, block %d" % (LESSON, number), "exec"), namespace)
        said = printed.getvalue()
        assert "connected on " + sim.pty in said
        assert "the dance is safe" in said and "tips over" not in said
        assert "[{'collisions': [], 'row': 1, 'tips': True}]" in said
        assert "Not a slot number: 300 - usage" in said
        wire = sim.wire()
        assert wire.startswith(b"C|0|25|0&C|0|0|0&F|0|20|0|0|0|0&F|0|0|0|0|0|0&")
        assert wire.count(b"L|18|") == 6
        assert wire.count(b"K|3|6|") == len(namespace["dance"])
        assert wire.endswith(b"K|1|6&")
        assert vantorik.read("dance.rob") == namespace["dance"]
        assert (tmp_path / "dance.png").read_bytes()[:4] == b"\x89PNG"
    finally:
        sim.stop()
