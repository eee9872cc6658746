/*
 * Opens a settings object for each call, which the caller owns and drops when done.
 */
#include "editor/editorsettings.h"

namespace editorsettings {

std::unique_ptr<QSettings> open() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vantorik"),
                                       QStringLiteral("vantorik"));
}

}  // namespace editorsettings
