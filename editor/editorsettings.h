#pragma once
// The settings file the editor keeps what it remembers between runs in.
#include <QSettings>
#include <memory>

namespace editorsettings {

// An ini file under the user's configuration folder, the same on every platform; tests point
// QSettings::setPath at a folder of their own.
std::unique_ptr<QSettings> open();

}  // namespace editorsettings
