#pragma once
// Traces of the robot operations; switch them with QT_LOGGING_RULES="vantorik.device.debug=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDevice)
