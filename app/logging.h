#pragma once
// The trace category of this folder, "vantorik.app": QT_LOGGING_RULES="vantorik.app.debug=false"
// turns its trace lines off.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
