/*
 * Draws an action list through the drawing module and writes the picture as a PNG. drawsPictures()
 * only inspects the words, while renderSheet() reads the list and passes it to writeSheet(). There
 * the drawing is finished before the writer is created, so a missing module or a failed drawing
 * leaves the target as it was.
 */
#include "cli/render.h"

#include <QJsonObject>

#include "cli/answers.h"
#include "cli/devicecommands.h"
#include "cli/drawingmodule.h"
#include "cli/toolio.h"
#include "model/wholefilewriter.h"

namespace cli {

bool drawsPictures(const QStringList& words) {
    const ParseResult parsed = parseArgs(words);
    // Help and version draw nothing, and words that fail to parse answer false as well.
    return parsed.ok() && parsed.options.command == Command::Render && !parsed.options.help &&
           !parsed.options.version;
}

int renderSheet(ToolIo& io, const Options& o) {
    QVector<ActionInfo> actions;
    if (readActionList(io, o.file, &actions) != Failure::None) return exitStatus(Failure::RefusedFile);
    return writeSheet(io, drawingModule(), actions, o.out, o.file);
}

int writeSheet(ToolIo& io, const DrawingModule& module, const QVector<ActionInfo>& actions,
               const QString& out, const QString& input) {
    // Must come before draw() is called, as a module that did not load has only its error to
    // offer.
    if (!module.ok()) return io.fail(Failure::Other, io.text("cli_render_no_module", {module.error}));
    DrawnSheet sheet;
    if (!module.draw(&actions, &sheet))
        return io.fail(Failure::Other, io.text("cli_render_not_drawn", {input.isEmpty() ? out : input}));
    const QByteArray& png = sheet.png;

    // Only a regular file is replaced, and never the list being drawn; "-" is standard output.
    WholeFileWriter writer(out);
    // Without an input there is no file to protect from being overwritten.
    if (!input.isEmpty()) writer.setInput(FileIdentity::of(input));
    writer.allowStandardOutput();
    const WholeFileWriter::Result written = writer.write(png);
    if (!written.ok())
        return io.fail(Failure::OutputLost, io.text("cli_render_not_written", {out, written.reason()}));
    // The picture is the output: nothing may follow it there.
    if (writer.writesStandardOutput()) return io.finish();

    const int drawn = sheet.drawn;
    QJsonObject result;
    result.insert(QStringLiteral("out"), out);
    result.insert(QStringLiteral("rows"), actions.size());
    result.insert(QStringLiteral("drawn"), drawn);
    result.insert(QStringLiteral("width"), sheet.width);
    result.insert(QStringLiteral("height"), sheet.height);
    const QStringList size{QString::number(sheet.width), QString::number(sheet.height)};
    // Fewer pictures than rows is still a success, but the text says so: 10 drawn of 12 rows
    // passes the name, 10, 12, then width and height. The full case leaves the row count out, so
    // the two texts number their arguments differently.
    const QString text =
        drawn < actions.size()
            ? io.text(
                  "cli_render_partial",
                  QStringList{shownText(out), QString::number(drawn), QString::number(actions.size())} + size)
            : io.text("cli_render_done", QStringList{shownText(out), QString::number(drawn)} + size);
    return io.succeed(result, text);
}

}  // namespace cli
