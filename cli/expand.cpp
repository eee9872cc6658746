/*
 * Splits an action list into the pieces a download would send and writes them as a new action
 * file. Reading and checking come before the writing, so a refused list produces no output. A
 * result is reported only when the list went to a file.
 */
#include "cli/expand.h"

#include <QJsonObject>

#include "cli/answers.h"
#include "cli/devicecommands.h"
#include "cli/toolio.h"
#include "model/actionfile.h"
#include "model/actionpieces.h"
#include "model/wholefilewriter.h"

namespace cli {

int expandList(ToolIo& io, const Options& o) {
    QVector<ActionInfo> actions;
    // readActionList has already reported the refusal, so only the status is returned; io.fail
    // here would tell it twice.
    if (readActionList(io, o.file, &actions) != Failure::None) return exitStatus(Failure::RefusedFile);
    const QString invalid = pieces::checkSending(actions, o.step);
    if (!invalid.isEmpty())
        return io.fail(Failure::RefusedFile, io.text("download_values_invalid", {invalid}));

    const QVector<ActionInfo> sent = pieces::expand(actions, o.step).pieces;
    WholeFileWriter writer(o.out);
    // Must come before write(): it tells the writer which file was read, so that the output does
    // not replace it.
    writer.setInput(FileIdentity::of(o.file));
    writer.allowStandardOutput();
    const WholeFileWriter::Result written = writer.write(writeActionFile(sent));
    if (!written.ok())
        return io.fail(Failure::OutputLost, io.text("cli_expand_not_written", {o.out, written.reason()}));
    // The list is the output: nothing may follow it there.
    if (writer.writesStandardOutput()) return io.finish();

    QJsonObject result;
    result.insert(QStringLiteral("out"), o.out);
    result.insert(QStringLiteral("rows"), actions.size());
    result.insert(QStringLiteral("messages"), sent.size());
    result.insert(QStringLiteral("step_ms"), o.step);
    return io.succeed(result,
                      io.text("cli_expand_done", {shownText(o.out), QString::number(actions.size()),
                                                  QString::number(sent.size()), QString::number(o.step)}));
}

}  // namespace cli
