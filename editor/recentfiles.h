#pragma once
// The files used last and the folder of the last one: the list, its cap and where the settings
// keep them.
#include <QString>
#include <QStringList>

class RecentFiles {
public:
    static constexpr int kCount = 5;

    // The files, most recent first; no more than kCount even where the settings were written by
    // hand or by another program.
    QStringList files() const;
    QString lastFolder() const;
    // `path` goes to the front (once), the oldest beyond the cap drop out, its folder is the last.
    void remember(const QString& path);
    // A file that is gone is not offered again.
    void forget(const QString& path);
};
