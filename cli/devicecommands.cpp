#include "cli/devicecommands.h"

#include <QFile>

#include "cli/answers.h"
#include "cli/toolio.h"
#include "link/serialport.h"
#include "model/actionfile.h"

namespace cli {

namespace {

bool readFile(ToolIo& io, const QString& path, QByteArray* bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

Failure prepareDeviceCommand(ToolIo& io, const Options& o, DevicePlan* plan) {
    QByteArray bytes;
    if (o.command == Command::Download) {
        if (!readFile(io, o.file, &bytes)) return Failure::RefusedFile;
        const ActionFileResult result = parseActionFile(bytes);
        if (!result.ok()) {
            io.fail(Failure::RefusedFile,
                    QStringLiteral("%1: %2").arg(o.file, refusalText(result, io.text("robot_error"))));
            return Failure::RefusedFile;
        }
        if (result.actions.isEmpty()) {
            io.fail(Failure::RefusedFile,
                    QStringLiteral("%1: %2").arg(o.file, io.text("download_add_first")));
            return Failure::RefusedFile;
        }
        plan->actions = result.actions;
    } else if (o.command == Command::SetOffsets) {
        if (!readFile(io, o.file, &bytes)) return Failure::RefusedFile;
        const auto offsets = parseOffsetsFile(bytes);
        if (!offsets) {
            io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(o.file, io.text("cli_bad_offsets")));
            return Failure::RefusedFile;
        }
        plan->offsets = *offsets;
    }
    return Failure::None;
}

int runDeviceCommand(ToolIo& io, const Options& o, const DevicePlan& plan, SerialPort* port) {
    Q_UNUSED(o);
    Q_UNUSED(plan);
    Q_UNUSED(port);
    return io.fail(Failure::Other, QStringLiteral("not built yet"));
}

}  // namespace cli
