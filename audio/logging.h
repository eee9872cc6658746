#pragma once
// The songs' logging category: QT_LOGGING_RULES="vantorik.audio.debug=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAudio)
