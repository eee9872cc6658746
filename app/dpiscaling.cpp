#include "app/dpiscaling.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/logging.h"

QString scaleFactorText(double logicalDpi) {
    double factor = std::clamp(logicalDpi / 96.0, 1.0, 2.0);
    factor = std::round(factor * 100.0) / 100.0;
    QString text = QString::number(factor, 'f', 2);
    // Two decimals at most, one at least: 1.50 -> 1.5, 1.00 -> 1.0.
    if (text.endsWith('0')) text.chop(1);
    return text;
}

void configure_dpi_scaling(int& argc, char** argv) {
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "0");
    double dpi = 96.0;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (app->primaryScreen()) dpi = app->primaryScreen()->logicalDotsPerInch();
    } else if (!QCoreApplication::instance()) {
        // A short-lived application object only to read the screen; the real one is created
        // after QT_SCALE_FACTOR is set, so that it scales the whole interface. The probe gets its
        // own copy of the arguments: an application object takes the options it understands
        // (-platform, -display, ...) out of the list, and the real one must still see them.
        std::vector<QByteArray> copies(argv, argv + argc);
        std::vector<char*> probeArgv;
        for (QByteArray& arg : copies) probeArgv.push_back(arg.data());
        probeArgv.push_back(nullptr);
        int probeArgc = argc;
        auto probe = std::make_unique<QGuiApplication>(probeArgc, probeArgv.data());
        if (probe->primaryScreen()) dpi = probe->primaryScreen()->logicalDotsPerInch();
    }
    const QString factor = scaleFactorText(dpi);
    qputenv("QT_SCALE_FACTOR", factor.toUtf8());
    qCInfo(lcApp).noquote() << QStringLiteral("系统DPI: %1, 应用缩放因子: %2").arg(dpi).arg(factor);
}
