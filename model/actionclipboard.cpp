#include "model/actionclipboard.h"

namespace actionclipboard {

QString toText(const QVector<ActionInfo>& actions) { return QString::fromUtf8(writeActionFile(actions)); }

ActionFileResult fromText(const QString& text) {
    ActionFileResult result = parseActionFile(text.toUtf8());
    if (result.ok() && result.actions.isEmpty()) {
        result.status = ActionFileResult::Status::Malformed;
        result.error = QStringLiteral("the text holds no actions");
    }
    return result;
}

}  // namespace actionclipboard
