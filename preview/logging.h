#pragma once
// The trace category of this folder, "vantorik.preview": QT_LOGGING_RULES="vantorik.preview.debug=false"
// turns its trace lines off.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPreview)
