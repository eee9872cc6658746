#pragma once
// Display scaling chosen before the application object exists.
#include <QString>

// The scale factor for a logical DPI: DPI / 96 clamped to 1.0..2.0, rounded to two decimals,
// written with one or two decimals ("1.0", "1.25", "2.0").
QString scaleFactorText(double logicalDpi);

// Sets QT_AUTO_SCREEN_SCALE_FACTOR=0 and QT_SCALE_FACTOR from the primary screen's logical DPI.
void configure_dpi_scaling(int& argc, char** argv);
