#pragma once
// The words for a port with no robot behind it, in the user's language: the main window's line
// under its connect button and the editor's failed download say the same.
#include <QString>

namespace norobothint {

// "No robot is answering on PORT. Check the port, the cable and that the robot is switched on."
QString text(const QString& lan, const QString& port);

}  // namespace norobothint
