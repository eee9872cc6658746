/*
 * Defines the lcLink category; with no level argument, its debug messages start enabled.
 */
#include "link/logging.h"

Q_LOGGING_CATEGORY(lcLink, "vantorik.link")
