/*
 * Defines the one logging category shared by the device operations' traces.
 */
#include "device/devicelog.h"

Q_LOGGING_CATEGORY(lcDevice, "vantorik.device")
