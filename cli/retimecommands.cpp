/*
 * Changes the timing or the order of rows in an action list and writes the outcome as a new list.
 * scaleList() and reverseList() follow the same path: read the list, let chosenRows() turn the
 * requested range into indexes, edit through rowretiming, and leave the writing and the report to
 * writeList(). The list that was read stays unchanged in memory, which lets scaleList() report the
 * total before and after.
 */
#include "cli/retimecommands.h"

#include <QJsonObject>
#include <QList>

#include "cli/answers.h"
#include "cli/devicecommands.h"
#include "cli/toolio.h"
#include "model/actionfile.h"
#include "model/rowretiming.h"
#include "model/wholefilewriter.h"

namespace cli {

namespace {

// The rows --rows names, from 0; false (told through `io`) when they run past the list.
bool chosenRows(ToolIo& io, const Options& o, int size, QList<int>* rows) {
    // A bound that is not above 0 counts as not given and falls back to the list's own end: for 12
    // rows and no bounds, 1 to 12.
    const int first = o.firstRow > 0 ? o.firstRow : 1;
    const int last = o.lastRow > 0 ? o.lastRow : size;
    if (last > size) {
        io.fail(Failure::Usage, io.text("cli_rows_outside", {QStringLiteral("%1-%2").arg(first).arg(last),
                                                             o.file, QString::number(size)}));
        return false;
    }
    // Bounds are counted from 1 and include both ends, so 3-5 appends the indexes 2, 3 and 4.
    for (int row = first - 1; row < last; ++row) rows->append(row);
    return true;
}

// Writes the edited list; the result for a file, nothing more for standard output.
int writeList(ToolIo& io, const Options& o, const QVector<ActionInfo>& list, QJsonObject result,
              const QString& done) {
    WholeFileWriter writer(o.out);
    writer.setInput(FileIdentity::of(o.file));
    writer.allowStandardOutput();
    const WholeFileWriter::Result written = writer.write(writeActionFile(list));
    if (!written.ok())
        return io.fail(Failure::OutputLost, io.text("cli_expand_not_written", {o.out, written.reason()}));
    // The list is the output: nothing may follow it there.
    if (writer.writesStandardOutput()) return io.finish();
    // The result arrives by value with the command's own fields, and these two are added for
    // either command.
    result.insert(QStringLiteral("out"), o.out);
    result.insert(QStringLiteral("rows"), list.size());
    return io.succeed(result, done);
}

qint64 totalMs(const QVector<ActionInfo>& list) {
    // Summed in 64 bits, as a total above 2147483647 ms, about 24.8 days, would not fit in 32.
    qint64 total = 0;
    for (const ActionInfo& action : list) total += action.duration;
    return total;
}

}  // namespace

int scaleList(ToolIo& io, const Options& o) {
    QVector<ActionInfo> actions;
    if (readActionList(io, o.file, &actions) != Failure::None) return exitStatus(Failure::RefusedFile);
    QList<int> rows;
    // chosenRows() has already reported the failure, so only the status is returned here.
    if (!chosenRows(io, o, actions.size(), &rows)) return exitStatus(Failure::Usage);
    const QVector<ActionInfo> scaled = rowretiming::scaledRows(actions, rows, o.factor);
    QJsonObject result;
    result.insert(QStringLiteral("scaled"), rows.size());
    // The factor is held in thousandths: 1500 is reported as 1.5.
    result.insert(QStringLiteral("factor"), o.factor / 1000.0);
    // Both totals cover the whole list, including the rows that were not scaled.
    result.insert(QStringLiteral("total_ms_before"), totalMs(actions));
    result.insert(QStringLiteral("total_ms"), totalMs(scaled));
    return writeList(
        io, o, scaled, result,
        io.text("cli_scale_done",
                {shownText(o.out), QString::number(rows.size()), QString::number(actions.size()),
                 rowretiming::factorText(o.factor), totalDurationText(actions), totalDurationText(scaled)}));
}

int reverseList(ToolIo& io, const Options& o) {
    QVector<ActionInfo> actions;
    if (readActionList(io, o.file, &actions) != Failure::None) return exitStatus(Failure::RefusedFile);
    QList<int> rows;
    if (!chosenRows(io, o, actions.size(), &rows)) return exitStatus(Failure::Usage);
    QJsonObject result;
    result.insert(QStringLiteral("reversed"), rows.size());
    // The indexes run upwards without gaps, so the first and last give the range; adding 1 turns 2
    // and 4 back into rows 3 and 5.
    return writeList(
        io, o, rowretiming::reversedRows(actions, rows), result,
        io.text("cli_reverse_done", {shownText(o.out), QString::number(rows.first() + 1),
                                     QString::number(rows.last() + 1), QString::number(actions.size())}));
}

}  // namespace cli
