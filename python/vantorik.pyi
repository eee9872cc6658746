"""Drive the Vantorik six-legged robot and edit its action lists from Python."""

import os
from types import TracebackType
from typing import Any, Iterable, List, Optional, Sequence, Tuple, Type, TypedDict, Union

_Path = Union[str, "os.PathLike[str]"]
_Curve = Union[None, str, Tuple[float, float, float, float]]

class Error(Exception):
    """A failure of vantorik, with the message and the status vantorik-cli gives it."""

    message: str
    status: str
    exit_status: int
    details: dict[str, Any]
    def __init__(
        self, message: str, status: str = ..., exit_status: int = ..., details: Optional[dict[str, Any]] = ...
    ) -> None: ...

class RobotError(Error):
    """The robot or its link failed: no port, no answer in time, the link lost, the robot refused."""

class FileError(Error):
    """A file could not be read or taken, or could not be written."""

class RefusedError(Error, ValueError):
    """The values given cannot be taken (a slot, a speed, a position out of range; a list the
    robot cannot hold; a gait or a pose the legs cannot make)."""

class Action:
    """One pose of an action list: its duration in milliseconds and the positions of servos 1 to 18."""

    SERVO_COUNT: int
    CENTRE: int
    duration_ms: int
    servos: List[int]
    curve: _Curve
    def __init__(self, duration_ms: int, servos: Optional[Sequence[int]] = ..., curve: _Curve = ...) -> None: ...
    def copy(self) -> Action: ...
    def __eq__(self, other: object) -> bool: ...

class Collision(TypedDict):
    legs: List[int]
    segments: List[str]
    distance: float

class Problem(TypedDict):
    row: int
    tips: bool
    collisions: List[Collision]

class Sheet(TypedDict):
    out: str
    rows: int
    drawn: int
    width: int
    height: int

class Robot:
    """One robot, over its USB cable or over WiFi: Robot(port=None, wifi=None)."""

    def __init__(self, port: Optional[str] = ..., wifi: Optional[str] = ...) -> None: ...
    @property
    def port(self) -> str:
        """The serial device or the WiFi host this robot is on."""
    @property
    def is_open(self) -> bool:
        """False once closed or once the link is lost."""
    def walk(self, x: float, y: float, turn: int = ...) -> None:
        """Walks: x sideways (positive to the right), y forward, -50 to 50; turn 1 left, -1 right."""
    def stop_walking(self) -> None:
        """Stops walking and turning."""
    def attitude(self, yaw: int = ..., roll: int = ..., pitch: int = ..., x: int = ..., y: int = ..., z: int = ...) -> None:
        """Poses the standing body: yaw -20 to 20; roll, pitch, x, y -50 to 50; height z 0 to 30."""
    def move(self, pose: Union[Action, Sequence[int]], duration_ms: int = ...) -> None:
        """Moves all 18 servos to a pose in duration_ms milliseconds (0 to 65535)."""
    def download(self, actions: Iterable[Action], slot: int, step: int = ...) -> None:
        """Stores the actions in slot 6 to 254; returns once every message is acknowledged."""
    def run(self, slot: int) -> None:
        """Runs the action group in slot 0 to 254."""
    def stop(self) -> None:
        """Stops the running action group."""
    def erase(self, slot: int) -> None:
        """Erases slot 6 to 254."""
    def erase_all(self) -> None:
        """Erases every slot."""
    def positions(self) -> List[int]:
        """The 18 servo positions, servo 1 first."""
    def offsets(self) -> List[int]:
        """The 18 servo offsets (-100 to 100), servo 1 first."""
    def set_offsets(self, values: Iterable[int]) -> None:
        """Sends 18 offsets (-100 to 100) and has the robot keep them."""
    def battery(self) -> Optional[float]:
        """The battery's voltage from the robot's last report, or None before the first one."""
    def close(self) -> None:
        """Ends the link."""
    def __enter__(self) -> Robot: ...
    def __exit__(
        self,
        exc_type: Optional[Type[BaseException]],
        exc: Optional[BaseException],
        traceback: Optional[TracebackType],
    ) -> bool: ...

def read(path: _Path) -> List[Action]:
    """The actions of a .rob file, as the editor opens it."""

def write(path: _Path, actions: Iterable[Action]) -> None:
    """Writes the actions as a .rob file, byte for byte as the editor saves it."""

def read_csv(path: _Path) -> List[Action]:
    """The actions of spreadsheet rows (a .csv file), as the editor imports them."""

def write_csv(path: _Path, actions: Iterable[Action]) -> None:
    """Writes the actions as a .csv file, as the editor exports them."""

def pose(
    x: float = ...,
    y: float = ...,
    z: float = ...,
    roll: float = ...,
    pitch: float = ...,
    yaw: float = ...,
    duration_ms: int = ...,
    model: Optional[_Path] = ...,
) -> Action:
    """One Action: the body shifted (mm) and turned (degrees) over the feet where they stand."""

def gait(
    kind: str,
    stride: float = ...,
    lift: float = ...,
    direction: float = ...,
    turn: float = ...,
    cycles: int = ...,
    period: int = ...,
    height: Optional[float] = ...,
    phase_poses: int = ...,
    model: Optional[_Path] = ...,
) -> List[Action]:
    """A walking gait ("tripod", "ripple" or "wave") as a list of Actions."""

def check(actions: Iterable[Action], model: Optional[_Path] = ...) -> List[Problem]:
    """The rows that would tip the robot over or make neighbouring legs collide."""

def render(actions: Iterable[Action], path: _Path) -> Sheet:
    """Draws every row as a contact sheet and writes it as a PNG picture."""

def add_port(path: _Path) -> None:
    """Also considers this device when Robot() looks for the robot's port."""

def remove_port(path: _Path) -> None:
    """No longer considers a device given to add_port()."""

def ports() -> List[str]:
    """The serial ports, as vantorik-cli ports lists them."""

def language() -> str:
    """The language of the messages: "cn" or "en"."""

def set_language(code: str) -> None:
    """Sets the language of the messages: "cn" or "en"."""
