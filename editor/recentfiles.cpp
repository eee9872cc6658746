/*
 * Keeps the recent files and the last folder in an ini file that every call opens anew. Nothing is
 * cached in the object, so each change starts from the stored list and writes it back whole.
 */
#include "editor/recentfiles.h"

#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace {

const char* const kLastFolderKey = "editor/lastFolder";
const char* const kRecentFilesKey = "editor/recentFiles";

std::unique_ptr<QSettings> openSettings() {
    // An ini file under the user's configuration folder, the same on every platform; tests point
    // QSettings::setPath at a folder of their own.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vantorik"),
                                       QStringLiteral("vantorik"));
}

}  // namespace

QStringList RecentFiles::files() const {
    return openSettings()->value(QLatin1String(kRecentFilesKey)).toStringList().mid(0, kCount);
}

QString RecentFiles::lastFolder() const {
    return openSettings()->value(QLatin1String(kLastFolderKey)).toString();
}

void RecentFiles::remember(const QString& path) {
    const QFileInfo info(path);
    // Made absolute so that one file reached by different relative paths gets one entry.
    const QString file = info.absoluteFilePath();
    auto settings = openSettings();
    QStringList recent = settings->value(QLatin1String(kRecentFilesKey)).toStringList();
    // Removed before it is prepended, so a known file moves: with A B C D E stored, C gives C A B
    // D E, and a new F gives F A B C D.
    recent.removeAll(file);
    recent.prepend(file);
    while (recent.size() > kCount) recent.removeLast();
    settings->setValue(QLatin1String(kRecentFilesKey), recent);
    settings->setValue(QLatin1String(kLastFolderKey), info.absolutePath());
}

void RecentFiles::forget(const QString& path) {
    auto settings = openSettings();
    QStringList recent = settings->value(QLatin1String(kRecentFilesKey)).toStringList();
    // Compared as given, without being made absolute, so pass the path as files() returned it.
    recent.removeAll(path);
    settings->setValue(QLatin1String(kRecentFilesKey), recent);
}
