#pragma once
// The trace category of this folder, "vantorik.ui": QT_LOGGING_RULES="vantorik.ui.debug=false"
// turns its trace lines off.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUi)
