/*
 * Paths come from macros fixed at compile time; each must expand to a string literal.
 */
#include "testpaths.h"

namespace testpaths {
QString appPath() { return QStringLiteral(VANTORIK_APP_PATH); }
QString simPath() { return QStringLiteral(VANTORIK_SIM_PATH); }
QString sourceDir() { return QStringLiteral(VANTORIK_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(VANTORIK_BINARY_DIR); }
}  // namespace testpaths
