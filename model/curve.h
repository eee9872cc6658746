#pragma once
// How an action's servos travel from the pose before it to its own pose over its duration: in a
// straight line, or along a cubic Bezier easing from (0,0) to (1,1) read as CSS's cubic-bezier().
#include <QString>
#include <array>

struct Curve {
    enum class Kind { Linear, EaseIn, EaseOut, EaseInOut, Custom };

    Kind kind = Kind::Linear;
    // The two control points of a Custom curve; the named kinds take theirs from points().
    std::array<double, 4> custom{{0.0, 0.0, 1.0, 1.0}};

    static Curve named(Kind kind) {
        Curve c;
        c.kind = kind;
        return c;
    }
    static Curve bezier(double x1, double y1, double x2, double y2) {
        Curve c;
        c.kind = Kind::Custom;
        c.custom = {{x1, y1, x2, y2}};
        return c;
    }

    bool isLinear() const { return kind == Kind::Linear; }
    // x1, y1, x2, y2 of the curve: ease-in is (0.42, 0, 1, 1), ease-out (0, 0, 0.58, 1), ease-in-out
    // (0.42, 0, 0.58, 1), linear (0, 0, 1, 1).
    std::array<double, 4> points() const;

    bool operator==(const Curve& other) const {
        return kind == other.kind && (kind != Kind::Custom || custom == other.custom);
    }
    bool operator!=(const Curve& other) const { return !(*this == other); }
};

namespace curves {

// The x of a control point must stay in 0..1 so that time only moves forward; y may overshoot.
constexpr double kMinX = 0.0;
constexpr double kMaxX = 1.0;

// The share of the way travelled after `timeFraction` (0..1, clamped) of the duration: x(t) is
// solved for the Bezier parameter t, then y(t) is the answer. 0 at the start, 1 at the end.
double progress(const Curve& curve, double timeFraction);

// "ease-in", "ease-out", "ease-in-out" for the named kinds, "linear" for Linear, empty for Custom.
QString name(Curve::Kind kind);
// The kind of a name written by name() (Custom is never named); false for any other text.
bool fromName(const QString& text, Curve::Kind* kind);

// Whether the control points make a curve: finite numbers, x1 and x2 in 0..1.
bool validPoints(double x1, double y1, double x2, double y2);

// The curve as the table cell and the CSV write it: its name, or "[x1, y1, x2, y2]".
QString text(const Curve& curve);
// The curve of such a text (a name, "linear", an empty text, or four numbers in brackets separated
// by commas or spaces); false when it is none.
bool fromText(const QString& text, Curve* curve);

}  // namespace curves
