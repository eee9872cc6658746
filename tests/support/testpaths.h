#pragma once
// Where the tests find the program, the virtual robot and the source tree.
#include <QString>

namespace testpaths {
QString appPath();
QString simPath();
QString sourceDir();
QString binaryDir();
}  // namespace testpaths
