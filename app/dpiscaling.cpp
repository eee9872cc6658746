#include "app/dpiscaling.h"

#include <QtGui/private/qhighdpiscaling_p.h>

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "app/logging.h"

QString scaleFactorText(double logicalDpi) {
    double factor = std::clamp(logicalDpi / 96.0, 1.0, 2.0);
    factor = std::round(factor * 100.0) / 100.0;
    QString text = QString::number(factor, 'f', 2);
    // Two decimals at most, one at least: 1.50 -> 1.5, 1.00 -> 1.0.
    if (text.endsWith('0')) text.chop(1);
    return text;
}

void prepare_dpi_scaling() {
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "0");
    qunsetenv("QT_SCALE_FACTOR");
}

double configure_dpi_scaling(QGuiApplication& app) {
    // The screen is read on the application's own display connection. A throwaway application
    // made only to read it would be the X server's only client on a bare server (Xvfb), and its
    // disconnect resets the server just as the real application connects, which then fails.
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "0");
    double dpi = 96.0;
    if (QScreen* screen = app.primaryScreen()) dpi = screen->logicalDotsPerInch();
    const QString text = scaleFactorText(dpi);
    qputenv("QT_SCALE_FACTOR", text.toUtf8());
    // The environment is read only while the application is made; the same factor is given to
    // it directly. No window exists yet, so every window is made at this scale.
    const double factor = text.toDouble();
    QHighDpiScaling::setGlobalFactor(factor);
    qCInfo(lcApp).noquote() << QStringLiteral("系统DPI: %1, 应用缩放因子: %2").arg(dpi).arg(text);
    return factor;
}
