#pragma once
// The trace category of this folder, "vantorik.link": QT_LOGGING_RULES="vantorik.link.debug=false"
// turns its trace lines off.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)
