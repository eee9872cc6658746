// The drawing module (see sheetmodule.h): built as a loadable module, never into the tool itself.
#include "cli/sheetmodule.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <type_traits>

#include "kinematics/robotmodel.h"
#include "render/contactsheet.h"

extern "C" Q_DECL_EXPORT QCoreApplication* vantorikSheetApplication(int* argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(*argc, argv);
}

extern "C" Q_DECL_EXPORT bool vantorikDrawSheet(const QVector<ActionInfo>* actions, cli::DrawnSheet* sheet) {
    // The compiled-in robot: a sheet looks the same on every machine, whatever model a user keeps.
    const QImage image = contactsheet::draw(kinematics::RobotModel::defaults(), *actions);
    if (image.isNull()) return false;
    QBuffer buffer(&sheet->png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return false;
    sheet->width = image.width();
    sheet->height = image.height();
    sheet->drawn = contactsheet::drawnRows(actions->size());
    return true;
}

// The signatures the tool expects.
static_assert(std::is_same<decltype(&vantorikSheetApplication), cli::MakeApplicationFn>::value, "");
static_assert(std::is_same<decltype(&vantorikDrawSheet), cli::DrawSheetFn>::value, "");
