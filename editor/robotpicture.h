#pragma once
// The robot's picture under the servo cards, which the editor's form stretches over its servo
// panel: decoded ahead at that size, the picture's full size is never held.
#include <QSize>
#include <QString>

namespace robotpicture {

inline QString path() { return QStringLiteral(":/images/robot.png"); }
constexpr QSize kShownSize{1100, 500};

}  // namespace robotpicture
