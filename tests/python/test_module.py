# The module as an editor and help() see it: the type stub names what the module holds, and the
# help of Robot tells every method.
import ast
import os
import pydoc

import vantorik
from conftest import SOURCE_DIR

STUB = os.path.join(SOURCE_DIR, "python", "vantorik.pyi")


def stub_names():
    with open(STUB, encoding="utf-8") as f:
        tree = ast.parse(f.read())
    names, robot = set(), set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        if isinstance(node, ast.ClassDef) and node.name == "Robot":
            robot = {n.name for n in node.body if isinstance(n, ast.FunctionDef)}
    return names, robot


def test_the_stub_names_what_the_module_holds():
    names, robot = stub_names()
    public = {n for n in dir(vantorik) if not n.startswith("_")}
    helpers = {"Collision", "Problem", "Sheet"}  # shapes of returned dicts, for the stub only
    assert public == names - helpers
    assert {n for n in dir(vantorik.Robot) if not n.startswith("_")} == robot - {"__init__", "__enter__", "__exit__"}


def test_help_tells_every_method():
    text = pydoc.render_doc(vantorik.Robot, renderer=pydoc.plaintext)
    for name in ("walk", "stop_walking", "attitude", "move", "download", "run", "stop", "erase", "positions",
                 "offsets", "set_offsets", "battery", "close"):
        doc = getattr(vantorik.Robot, name).__doc__
        assert doc and len(doc.splitlines()[0]) > 20, name
        assert name + "(" in text
    assert "Robot(port=None, wifi=None)" in text
    for function in (vantorik.read, vantorik.write, vantorik.gait, vantorik.pose, vantorik.check, vantorik.render):
        assert function.__doc__
    assert "slot" in vantorik.Robot.download.__doc__
