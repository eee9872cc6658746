#pragma once
// The trace category of this folder, "vantorik.widgets": QT_LOGGING_RULES="vantorik.widgets.debug=false"
// turns its trace lines off.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWidgets)
