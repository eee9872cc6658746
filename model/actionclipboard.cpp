#include "model/actionclipboard.h"

namespace actionclipboard {

QString toText(const QVector<ActionInfo>& actions) { return QString::fromUtf8(writeActionFile(actions)); }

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
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > actionfile::kMaxFileBytes) return refused(tooLarge);
    ActionFileResult result = parseActionFile(bytes);
    if (result.ok() && result.actions.isEmpty()) {
        result.status = ActionFileResult::Status::Malformed;
        result.error = QStringLiteral("the text holds no actions");
    }
    return result;
}

}  // namespace actionclipboard
