#pragma once
// Traces of the editor window; switch them with QT_LOGGING_RULES="vantorik.editor.debug=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEditor)
