# The list's files: .rob files byte for byte as the editor saves them (the example dances, and what
# the tool writes), .csv rows as it exports them, and the same refusals with the same messages.
import glob
import os

import pytest

import vantorik
from conftest import SOURCE_DIR, cli_error_message, run_cli

EXAMPLES = sorted(glob.glob(os.path.join(SOURCE_DIR, "examples", "*.rob")))

CURVED = [vantorik.Action(0), vantorik.Action(3000000, [2500] * 18, curve="ease-in"),
          vantorik.Action(250, list(range(500, 2300, 100)), curve=(0.25, -0.5, 0.75, 1.5)),
          vantorik.Action(40, [1234] * 18, curve="ease-out")]


@pytest.mark.parametrize("path", EXAMPLES, ids=[os.path.basename(p) for p in EXAMPLES])
def test_the_editors_files_round_trip_byte_for_byte(tmp_path, path):
    with open(path, "rb") as f:
        original = f.read()
    actions = vantorik.read(path)
    assert actions and all(isinstance(a, vantorik.Action) for a in actions)
    vantorik.write(tmp_path / "copy.rob", actions)
    assert (tmp_path / "copy.rob").read_bytes() == original


def test_a_list_with_curves_is_written_as_the_tool_writes_it(tmp_path):
    # The tool's expand keeps linear actions as they are and writes them with the editor's writer.
    linear = [vantorik.Action(min(a.duration_ms, 65535), a.servos) for a in CURVED]
    vantorik.write(tmp_path / "linear.rob", linear)
    run_cli("expand", tmp_path / "linear.rob", "--out", tmp_path / "expanded.rob")
    assert (tmp_path / "linear.rob").read_bytes() == (tmp_path / "expanded.rob").read_bytes()
    vantorik.write(tmp_path / "curved.rob", CURVED)
    assert vantorik.read(tmp_path / "curved.rob") == CURVED
    text = (tmp_path / "curved.rob").read_text()
    assert '"Curve": "ease-in"' in text and '"Curve": [\n' in text


def test_csv_rows_round_trip(tmp_path):
    for name, actions in (("plain.csv", vantorik.read(EXAMPLES[0])), ("curved.csv", CURVED)):
        vantorik.write_csv(tmp_path / name, actions)
        assert vantorik.read_csv(tmp_path / name) == actions
        written = (tmp_path / name).read_bytes()
        vantorik.write_csv(tmp_path / ("again-" + name), vantorik.read_csv(tmp_path / name))
        assert (tmp_path / ("again-" + name)).read_bytes() == written
    lines = (tmp_path / "curved.csv").read_text().splitlines()
    assert lines[0] == "duration," + ",".join("servo%d" % i for i in range(1, 19)) + ",curve"
    assert lines[1] == "0," + ",".join(["1500"] * 18) + ",linear"


def test_csv_as_a_spreadsheet_writes_it(tmp_path):
    text = "\ufeffDuration;S1;S2;S3;S4;S5;S6;S7;S8;S9;S10;S11;S12;S13;S14;S15;S16;S17;S18\r\n" \
           "500;" + ";".join(["1600"] * 18) + "\r\n"
    (tmp_path / "sheet.csv").write_bytes(text.encode("utf-8"))
    assert vantorik.read_csv(tmp_path / "sheet.csv") == [vantorik.Action(500, [1600] * 18)]


def test_a_file_without_actions_reads_as_an_empty_list(tmp_path):
    (tmp_path / "empty.rob").write_text('{"robot": "Vantorik", "Actions": []}')
    assert vantorik.read(tmp_path / "empty.rob") == []


# (name, the file's bytes): each refused by the editor, with the tool's message.
REFUSED_FILES = [
    ("not json", b"hello"),
    ("another robot", b'{"robot": "Other", "Actions": []}'),
    ("position out of range", b'{"robot": "Vantorik", "Actions": [{"Duration": 1, "Servos": [2600' +
     b', 1500' * 17 + b']}]}'),
    ("a member twice", b'{"robot": "Vantorik", "robot": "Vantorik", "Actions": []}'),
    ("a NUL byte", b'{"robot": "Vantorik", "Actions": []}\0'),
]


@pytest.mark.parametrize("name,content", REFUSED_FILES, ids=[c[0] for c in REFUSED_FILES])
def test_refused_files_raise_with_the_tools_message(tmp_path, name, content):
    path = tmp_path / "refused.rob"
    path.write_bytes(content)
    with pytest.raises(vantorik.FileError) as raised:
        vantorik.read(path)
    assert raised.value.status == "refused-file" and raised.value.exit_status == 7
    # check reads a file as the editor opens it; its message is the same.
    status, _, err = run_cli("check", path, check=False)
    assert status == 7
    assert raised.value.message == cli_error_message(err)


def test_a_missing_file_or_a_folder_is_refused(tmp_path):
    for path in (tmp_path / "missing.rob", tmp_path):
        with pytest.raises(vantorik.FileError) as raised:
            vantorik.read(path)
        assert str(path) in raised.value.message
    with pytest.raises(vantorik.FileError):
        vantorik.read_csv(tmp_path / "missing.csv")


# (name, the list, the status, a word of the message, "|" between the save's and the export's):
# lists the editor would not save or export.
REFUSED_LISTS = [
    ("empty", [], "refused-file", "add an action|no rows"),
    ("position", [vantorik.Action(10, [2501] * 18)], "usage", "2501"),
    ("duration", [vantorik.Action(3000001)], "usage", "3000001"),
    ("servo count", [vantorik.Action(10, [1500] * 19)], "usage", "19"),
    ("curve", [vantorik.Action(10, curve="bouncy")], "usage", "bouncy"),
    ("curve point", [vantorik.Action(10, curve=(1.5, 0, 1, 1))], "usage", "1.5"),
    ("not a whole number", [vantorik.Action(10.5)], "usage", "Duration"),
]


@pytest.mark.parametrize("name,actions,status,word", REFUSED_LISTS, ids=[c[0] for c in REFUSED_LISTS])
def test_lists_the_editor_would_not_save_are_refused_and_nothing_written(tmp_path, name, actions, status, word):
    for write in (vantorik.write, vantorik.write_csv):
        path = tmp_path / "list"
        with pytest.raises(vantorik.RefusedError) as raised:
            write(path, actions)
        assert raised.value.status == status
        assert any(w in raised.value.message for w in word.split("|"))
        assert not path.exists()


def test_a_list_that_is_not_actions_is_a_type_error(tmp_path):
    with pytest.raises(TypeError):
        vantorik.write(tmp_path / "x.rob", [[1000] + [1500] * 18])


def test_a_file_that_cannot_be_written_keeps_the_old_one(tmp_path):
    (tmp_path / "folder.rob").mkdir()
    with pytest.raises(vantorik.FileError) as raised:
        vantorik.write(tmp_path / "folder.rob", [vantorik.Action(10)])
    assert raised.value.status == "output-lost"
    assert "folder.rob" in raised.value.message
    with pytest.raises(vantorik.FileError):
        vantorik.write(tmp_path / "no-such-folder" / "x.rob", [vantorik.Action(10)])


def test_an_action_reads_well_and_compares_by_value():
    a = vantorik.Action(500, [1500] * 18, curve=[0.1, 0.2, 0.3, 0.4])
    b = a.copy()
    assert a == b and a.curve == (0.1, 0.2, 0.3, 0.4)
    b.servos[0] = 1600
    assert a != b and a.servos[0] == 1500
    assert vantorik.Action(500, curve="linear") == vantorik.Action(500)
    assert repr(vantorik.Action(7)) == "Action(7, %r)" % ([1500] * 18)
