// vantorik-imagegen: draws every picture of the program into the folder named on the command line
// (normally resources/images). Usage: vantorik-imagegen OUTPUT_DIR
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "icofile.h"
#include "pictures.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: vantorik-imagegen OUTPUT_DIR\n";
        return 2;
    }
    QDir dir(args.at(1));
    if (!dir.mkpath(QStringLiteral("."))) {
        err << "cannot create " << dir.path() << "\n";
        return 1;
    }

    for (const imagegen::Picture& picture : imagegen::pngPictures()) {
        const QString path = dir.filePath(picture.fileName);
        if (!picture.image.save(path, "PNG")) {
            err << "cannot write " << path << "\n";
            return 1;
        }
        out << path << " " << picture.image.width() << "x" << picture.image.height() << "\n";
    }

    // The help pictures again at the size their labels show them at a scale of 1, scaled as a label
    // scales its picture, so that start-up decodes a small picture instead of a 512 x 512 one.
    if (!dir.mkpath(QStringLiteral("shown"))) {
        err << "cannot create " << dir.filePath(QStringLiteral("shown")) << "\n";
        return 1;
    }
    for (const imagegen::Picture& picture : imagegen::shownCopies()) {
        const QString path = dir.filePath(QStringLiteral("shown/") + picture.fileName);
        if (!picture.image.save(path, "PNG")) {
            err << "cannot write " << path << "\n";
            return 1;
        }
        out << path << " " << picture.image.width() << "x" << picture.image.height() << "\n";
    }

    QVector<QImage> icons;
    for (int size : imagegen::kIconSizes) {
        icons.append(imagegen::windowIcon(size));
    }
    const QString icoPath = dir.filePath(QStringLiteral("icon.ico"));
    QString error;
    if (!imagegen::writeIcoFile(icoPath, icons, &error)) {
        err << "cannot write " << icoPath << ": " << error << "\n";
        return 1;
    }
    out << icoPath << " " << icons.size() << " sizes\n";
    return 0;
}
