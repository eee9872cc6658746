#include "netsteps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include "mainwindow.h"

namespace netsteps {

QStringList scan(MainWindow& window, qint64* elapsedMs) {
    QStringList texts{window.scanBtn->text()};
    QElapsedTimer clock;
    clock.start();
    window.scanBtn->click();
    if (window.scanBtn->isEnabled()) return texts;  // refused
    while (clock.elapsed() < 10000) {
        QTest::qWait(2);
        if (texts.last() != window.scanBtn->text()) texts.append(window.scanBtn->text());
        if (window.scanBtn->isEnabled()) {
            if (elapsedMs) *elapsedMs = clock.elapsed();
            return texts;
        }
    }
    return {};
}

QStringList listedDevices(MainWindow& window) {
    QStringList entries;
    for (int i = 0; i < window.deviceListBox->count(); ++i) entries.append(window.deviceListBox->itemText(i));
    return entries;
}

void setLanguage(MainWindow& window, const QString& lan) {
    window.lanComboBox->setCurrentIndex(lan == QLatin1String("cn") ? 0 : 1);
}

}  // namespace netsteps
