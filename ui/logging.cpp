/*
 * Defines the category object that the header declares for the folder's other sources.
 */
#include "ui/logging.h"

Q_LOGGING_CATEGORY(lcUi, "vantorik.ui")
