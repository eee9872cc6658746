#pragma once
// Display scaling from the primary screen's DPI, chosen on the application's own display connection.
#include <QString>

class QGuiApplication;

// The scale factor for a logical DPI: DPI / 96 clamped to 1.0..2.0, rounded to two decimals,
// written with one or two decimals ("1.0", "1.25", "2.0").
QString scaleFactorText(double logicalDpi);

// Before the application object exists: QT_AUTO_SCREEN_SCALE_FACTOR=0, and no inherited
// QT_SCALE_FACTOR, so that the screen is read unscaled.
void prepare_dpi_scaling();

// Once the application object exists and before any window is created: reads the primary screen's
// logical DPI, sets QT_SCALE_FACTOR to the factor text (for child processes and for anyone who
// reads it) and applies the same factor to this process. Returns the factor applied.
double configure_dpi_scaling(QGuiApplication& app);
