/*
 * Carries Python source as one string constant: an exception hierarchy, the Action pose class and
 * a helper that turns a list of actions into JSON bytes. Action stores what it is given without
 * checking ranges or the number of servos, so a bad value travels on unchanged. _list_text rejects
 * items that are not Actions with a TypeError, copies the fields of the others into rows and
 * encodes the whole as UTF-8. Comparison takes another path, through _curve_key, which treats
 * "linear" and None as the same curve.
 */
#include "pythontexts.h"

namespace python {

// The raw string ends at the first )PY", so the Python must not contain that sequence; the C++
// compiler sees only text, and a mistake in it shows up when Python runs it. RefusedError also
// derives from ValueError, so an ordinary except ValueError catches it. Action is mutable, hence
// __hash__ = None: it cannot be a dict key or set member. Action(500) equals Action(500, [1500] *
// 18, "linear"), yet _list_text writes a Curve entry for the second and none for the first.
// _curve_key converts again because curve may be reassigned to a list after construction.
const char* const kPythonPart = R"PY(
class Error(Exception):
    """A failure of vantorik, with the message and the status vantorik-cli gives it.

    message:     what went wrong, in the user's language (see language()).
    status:      a short fixed name for scripts, as vantorik-cli --json names it:
                 "no-answer", "link-lost", "no-port", "refused-file", "usage", ...
    exit_status: the exit status vantorik-cli gives the same failure.
    details:     what vantorik-cli --json says besides, as a dict (the port, the
                 actions acknowledged of a download, ...).
    """

    def __init__(self, message, status="other", exit_status=1, details=None):
        super().__init__(message)
        self.message = message
        self.status = status
        self.exit_status = exit_status
        self.details = dict(details or {})


class RobotError(Error):
    """The robot or its link failed: no port, a port held by another program, no
    answer in time, the link lost, the robot refused."""


class FileError(Error):
    """A file could not be read or taken (not an action file, another robot's file,
    a damaged row), or could not be written."""


class RefusedError(Error, ValueError):
    """The values given cannot be taken: a slot, a speed or a position out of its
    range, a list the robot cannot hold, a gait or a pose the legs cannot make."""


class Action:
    """One pose of an action list: the time the robot takes to reach it and the
    positions of its 18 servos.

    Action(duration_ms, servos=None, curve=None)

    duration_ms: milliseconds to reach the pose (0 to 3000000; a download takes
                 at most 65535).
    servos:      the 18 positions of servos 1 to 18, each 500 to 2500 (1500 is the
                 middle); None: all 18 at 1500, the standing pose.
    curve:       how the servos travel to the pose: None (in a straight line),
                 "ease-in", "ease-out", "ease-in-out", or (x1, y1, x2, y2), the
                 control points of a cubic Bezier as CSS's cubic-bezier().

    servos is a plain list: a.servos[2] = 1800 changes servo 3.
    """

    __slots__ = ("duration_ms", "servos", "curve")
    SERVO_COUNT = 18
    CENTRE = 1500

    def __init__(self, duration_ms, servos=None, curve=None):
        self.duration_ms = duration_ms
        self.servos = [Action.CENTRE] * Action.SERVO_COUNT if servos is None else list(servos)
        self.curve = curve if curve is None or isinstance(curve, str) else tuple(curve)

    def copy(self):
        """A copy whose servos list is its own."""
        return Action(self.duration_ms, list(self.servos), self.curve)

    def __eq__(self, other):
        if not isinstance(other, Action):
            return NotImplemented
        return (self.duration_ms, list(self.servos), _curve_key(self.curve)) == (
            other.duration_ms, list(other.servos), _curve_key(other.curve))

    __hash__ = None

    def __repr__(self):
        text = "Action(%r, %r" % (self.duration_ms, list(self.servos))
        if self.curve is not None:
            text += ", curve=%r" % (self.curve,)
        return text + ")"


def _curve_key(curve):
    if curve is None or curve == "linear":
        return None
    return curve if isinstance(curve, str) else tuple(curve)


def _list_text(actions):
    """The list as the text of an action file, for the reader the editor opens files with."""
    import json
    rows = []
    for number, action in enumerate(actions, 1):
        if not isinstance(action, Action):
            raise TypeError("action %d is a %s, not a vantorik.Action" % (number, type(action).__name__))
        row = {"Duration": action.duration_ms, "Servos": list(action.servos)}
        if action.curve is not None:
            row["Curve"] = action.curve if isinstance(action.curve, str) else list(action.curve)
        rows.append(row)
    return json.dumps({"robot": "Vantorik", "Actions": rows}).encode("utf-8")
)PY";

}  // namespace python
