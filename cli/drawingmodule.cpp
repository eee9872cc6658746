#include "cli/drawingmodule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <climits>

namespace cli {

namespace {

// The tool's own folder from the running image, so that a tool started through a link or from
// another folder finds its module; the application (and its dir path) does not exist yet.
QString programDir() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return QString();
    return QFileInfo(QFile::decodeName(QByteArray(path, static_cast<int>(n)))).absolutePath();
}

}  // namespace

DrawingModule loadDrawingModule(const QStringList& places) {
    DrawingModule module;
    QStringList tried;
    for (const QString& place : places) {
        if (!QFileInfo::exists(place)) {
            tried << place;
            continue;
        }
        void* handle = ::dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            module.error = QString::fromLocal8Bit(::dlerror());
            return module;
        }
        module.makeApplication = reinterpret_cast<MakeApplicationFn>(::dlsym(handle, kMakeApplicationSymbol));
        module.draw = reinterpret_cast<DrawSheetFn>(::dlsym(handle, kDrawSheetSymbol));
        if (!module.ok()) module.error = place;
        return module;
    }
    module.error = tried.join(QStringLiteral(", "));
    return module;
}

QStringList drawingModulePlaces(const QString& dir) {
    const QString file = QString::fromLatin1(kSheetModuleFile);
    return {dir + QLatin1Char('/') + file, dir + QStringLiteral("/../lib/vantorik/cli/") + file};
}

const DrawingModule& drawingModule() {
    static const DrawingModule module = loadDrawingModule(drawingModulePlaces(programDir()));
    return module;
}

}  // namespace cli
