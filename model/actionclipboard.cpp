#include "model/actionclipboard.h"

#include "model/actiontable.h"
#include "model/decimaltext.h"

namespace actionclipboard {

QString toText(const QVector<ActionInfo>& actions) { return QString::fromUtf8(writeActionFile(actions)); }

QString toSpreadsheetText(const QVector<ActionInfo>& actions) {
    return actiontable::toText(actions, QLatin1Char('\t'));
}

QString toHtmlTable(const QVector<ActionInfo>& actions) {
    // Built as bytes and converted once, as the spreadsheet text is.
    QByteArray html("<table>\n<tr>");
    for (const QString& cell : actiontable::headerCells()) html += "<th>" + cell.toUtf8() + "</th>";
    html += "</tr>\n";
    html.reserve(html.size() + actions.size() * (24 + 16 * ActionInfo::kServoCount));
    for (const ActionInfo& a : actions) {
        html += "<tr><td>";
        decimaltext::append(html, a.duration);
        html += "</td>";
        for (int p : a.servoPos) {
            html += "<td>";
            decimaltext::append(html, p);
            html += "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n";
    return QString::fromUtf8(html);
}

ActionFileResult fromText(const QString& text) {
    // A text takes at least as many UTF-8 bytes as it has UTF-16 units: one larger than any file
    // that opens is refused before it is converted or read, however much the clipboard holds.
    const actionfile::Refusal tooLarge{QStringLiteral("file_too_large"),
                                       {QString::number(actionfile::kMaxFileBytes / (1024 * 1024))}};
    auto refused = [](const actionfile::Refusal& refusal) {
        ActionFileResult result;
        result.status = ActionFileResult::Status::Malformed;
        result.refusal = refusal;
        result.error = refusal.english();
        return result;
    };
    if (text.size() > actionfile::kMaxFileBytes) return refused(tooLarge);
    // Only the choice of reader skips white space; the text is passed on whole, since a leading
    // tab marks an empty first cell.
    int start = 0;
    while (start < text.size() && text.at(start).isSpace()) ++start;
    if (start == text.size() || text.at(start) != QLatin1Char('{')) return actiontable::fromText(text);
    const QByteArray bytes = text.toUtf8();
    // Checked again because conversion can lengthen the text: "é" is one UTF-16 unit but two UTF-8
    // bytes.
    if (bytes.size() > actionfile::kMaxFileBytes) return refused(tooLarge);
    ActionFileResult result = parseActionFile(bytes);
    // parseActionFile() accepts an empty "Actions" array, but a paste needs at least one row.
    if (result.ok() && result.actions.isEmpty()) {
        result.status = ActionFileResult::Status::Malformed;
        result.error = QStringLiteral("the text holds no actions");
    }
    return result;
}

}  // namespace actionclipboard
