/*
 * Turns the share of an action's time that has passed into the share of its way travelled, and
 * converts curves to and from text. progress() solves x(t) for the Bezier parameter and evaluates
 * y there. One table of named kinds feeds the control points, the writing and the reading, so a
 * name and its curve stay in step. fromText() accepts bracketed numbers only after validPoints(),
 * whose 0..1 range for x the solver rests on.
 */
#include "model/curve.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

struct Named {
    Curve::Kind kind;
    const char* name;
    std::array<double, 4> points;
};
// Linear stays first, since points() falls back on the first row. Custom has no row, which is why
// name() gives an empty text for it.
const Named kNamed[] = {
    {Curve::Kind::Linear, "linear", {{0.0, 0.0, 1.0, 1.0}}},
    {Curve::Kind::EaseIn, "ease-in", {{0.42, 0.0, 1.0, 1.0}}},
    {Curve::Kind::EaseOut, "ease-out", {{0.0, 0.0, 0.58, 1.0}}},
    {Curve::Kind::EaseInOut, "ease-in-out", {{0.42, 0.0, 0.58, 1.0}}},
};

// One coordinate of the Bezier from 0 to 1 with inner control values a and b, at parameter t.
double bezier(double a, double b, double t) {
    const double u = 1.0 - t;
    return 3.0 * u * u * t * a + 3.0 * u * t * t * b + t * t * t;
}

double bezierSlope(double a, double b, double t) {
    const double u = 1.0 - t;
    return 3.0 * u * u * a + 6.0 * u * t * (b - a) + 3.0 * t * t * (1.0 - b);
}

// The parameter t whose x is `x`. x(t) never falls while x1 and x2 are in 0..1, so bisection always
// finds it; Newton's steps first make the common case quick.
double solveX(double x1, double x2, double x) {
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1, x2, t) - x;
        if (std::fabs(error) < 1e-12) return t;
        const double slope = bezierSlope(x1, x2, t);
        // A nearly flat x(t) would throw the next step far off, so bisection takes over, as it
        // does when a step leaves 0..1 or eight are not enough.
        if (std::fabs(slope) < 1e-9) break;
        t -= error / slope;
        if (t < 0.0 || t > 1.0) break;
    }
    // The answer stays between low and high. The first probe is x itself, the later ones the
    // middle of what is left.
    double low = 0.0;
    double high = 1.0;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double value = bezier(x1, x2, t);
        if (std::fabs(value - x) < 1e-12) return t;
        if (value < x)
            low = t;
        else
            high = t;
        t = (low + high) / 2.0;
    }
    return t;
}

}  // namespace

std::array<double, 4> Curve::points() const {
    if (kind == Kind::Custom) return custom;
    for (const Named& n : kNamed)
        if (n.kind == kind) return n.points;
    return kNamed[0].points;
}

namespace curves {

double progress(const Curve& curve, double timeFraction) {
    const double x = std::isnan(timeFraction) ? 0.0 : std::min(1.0, std::max(0.0, timeFraction));
    if (curve.isLinear()) return x;
    // The ends are exact, so that the last piece of an action lands on its pose.
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    const std::array<double, 4> p = curve.points();
    // The x values go to the solver, the y values give the answer. Ease-in at x = 0.6575 solves to
    // t = 0.5, where y is 0.375 + 0.125 = 0.5: half the way after about two thirds of the time.
    return bezier(p[1], p[3], solveX(p[0], p[2], x));
}

QString name(Curve::Kind kind) {
    for (const Named& n : kNamed)
        if (n.kind == kind) return QString::fromLatin1(n.name);
    return QString();
}

bool fromName(const QString& text, Curve::Kind* kind) {
    for (const Named& n : kNamed) {
        if (text == QLatin1String(n.name)) {
            *kind = n.kind;
            return true;
        }
    }
    return false;
}

bool validPoints(double x1, double y1, double x2, double y2) {
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) && x1 >= kMinX &&
           x1 <= kMaxX && x2 >= kMinX && x2 <= kMaxX;
}

QString text(const Curve& curve) {
    if (curve.kind != Curve::Kind::Custom) return name(curve.kind);
    QStringList values;
    // The shortest digits that read back as the same double, so fromText() gives an equal curve.
    for (double v : curve.custom) values << QString::number(v, 'g', QLocale::FloatingPointShortest);
    return QLatin1Char('[') + values.join(QLatin1String(", ")) + QLatin1Char(']');
}

bool fromText(const QString& text, Curve* curve) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *curve = Curve();
        return true;
    }
    Curve::Kind kind;
    if (fromName(t, &kind)) {
        *curve = Curve::named(kind);
        return true;
    }
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    const QStringList parts =
        t.mid(1, t.size() - 2).split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    if (parts.size() != 4) return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok) return false;
    }
    if (!validPoints(v[0], v[1], v[2], v[3])) return false;
    *curve = Curve::bezier(v[0], v[1], v[2], v[3]);
    return true;
}

}  // namespace curves
