#include "editor/documentnotices.h"

#include <QDebug>

#include "editor/editorlog.h"
#include "editor/piecestep.h"
#include "model/actionpieces.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

DocumentNotices::DocumentNotices(const ActionDocument* document, ToastTip* toast, const QString& lan,
                                 QObject* parent)
    : QObject(parent), document(document), toast(toast), language(lan) {}

QString DocumentNotices::text(const char* key) const {
    return LanguageTool::getTranslateStr(language, QLatin1String(key));
}

QString DocumentNotices::refusalText(const actionfile::Refusal& refusal) const {
    const QString pattern = LanguageTool::getTranslateStr(language, refusal.key);
    return pattern.isEmpty() ? refusal.english() : refusal.fill(pattern);
}

bool DocumentNotices::listResult(const ActionDocument::Result& result) {
    switch (result.outcome) {
        case ActionList::Outcome::Done:
            emit markRow(result.row);
            emit listChanged();
            return true;
        case ActionList::Outcome::Unchanged:
            // A move of two equal poses changes nothing, but the marker follows the row.
            if (result.row >= 0) emit markRow(result.row);
            return false;
        case ActionList::Outcome::ListFull:
            qCDebug(lcEditor).noquote() << "list full:" << document->size() << "actions";
            toast->showText(
                QStringLiteral("error"),
                text("list_full").replace(QLatin1String("{}"), QString::number(actionfile::kMaxActions)));
            return false;
        case ActionList::Outcome::DurationInvalid:
        case ActionList::Outcome::PositionInvalid:
            // An empty entry, or a duration the robot's two bytes cannot carry, would give a row
            // that can never be downloaded: refused before the list changes.
            qCDebug(lcEditor).noquote() << "duration entry refused";
            toast->showText(QStringLiteral("error"), text("duration_invalid"));
            return false;
        case ActionList::Outcome::MirrorRefused:
            toast->showText(QStringLiteral("error"), text("mirror_refused"));
            return false;
        case ActionList::Outcome::HistoryLost:
            qWarning().noquote() << "undo history does not fit the action list; dropped";
            return false;
    }
    return false;
}

void DocumentNotices::fileResult(const ActionDocument::Result& result, const char* successKey) {
    switch (result.reason) {
        case ActionDocument::Reason::None:
            listResult(result);
            toast->showText(QStringLiteral("success"), text(successKey));
            return;
        case ActionDocument::Reason::Unreadable:
            qDebug().noquote() << "cannot read" << result.path << ":" << result.refusal.english();
            toast->showText(QStringLiteral("error"),
                            QStringLiteral("%1: %2").arg(result.path, refusalText(result.refusal)));
            return;
        case ActionDocument::Reason::ListFull:
            // A file that is fine but does not fit beside the list is told as such.
            toast->showText(QStringLiteral("error"), refusalText(result.refusal));
            return;
        case ActionDocument::Reason::OtherRobot:
            // A file of another robot gets the plain message.
            qDebug().noquote() << "refused" << result.path << ":" << result.refusal.english();
            toast->showText(QStringLiteral("error"), text("robot_error"));
            return;
        default:
            // Any other refusal also says what is wrong, so that a damaged file can be mended.
            qDebug().noquote() << "refused" << result.path << ":" << result.refusal.english();
            toast->showText(QStringLiteral("error"),
                            QStringLiteral("%1: %2").arg(text("robot_error"), refusalText(result.refusal)));
            return;
    }
}

void DocumentNotices::rowsResult(const ActionDocument::Result& result, const char* refusedKey) {
    switch (result.reason) {
        case ActionDocument::Reason::None:
            listResult(result);
            return;
        case ActionDocument::Reason::ListFull:
            qDebug().noquote() << "list full:" << document->size() << "actions, refused more";
            toast->showText(QStringLiteral("error"), refusalText(result.refusal));
            return;
        default:
            break;
    }
    qDebug().noquote() << "rows refused:" << result.refusal.english();
    // Text that is not an action list at all (prose, another robot's file) gets the plain
    // message; a refused action list says what is wrong with it, so that it can be mended.
    const QString& key = result.refusal.key;
    const bool notActions = result.reason == ActionDocument::Reason::OtherRobot || key.isEmpty() ||
                            key.startsWith(QLatin1String("json_")) || key == QLatin1String("table_no_rows") ||
                            key == QLatin1String("file_not_object") ||
                            key == QLatin1String("file_no_actions") ||
                            key == QLatin1String("file_actions_not_array");
    toast->showText(QStringLiteral("error"),
                    notActions && qstrcmp(refusedKey, "paste_refused_reason") == 0
                        ? text("paste_refused")
                        : text(refusedKey).replace(QLatin1String("{}"), refusalText(result.refusal)));
}

void DocumentNotices::writeRefused(const ActionDocument::Result& result) {
    qDebug().noquote() << "cannot write" << result.path << ":" << result.refusal.english();
    toast->showText(QStringLiteral("error"),
                    QStringLiteral("%1: %2").arg(result.path, refusalText(result.refusal)));
}

bool DocumentNotices::listFits() {
    // A duration edited in the table may be beyond what the message carries, and curves may split
    // the list into more messages than a download numbers; nothing is sent then.
    actionfile::Refusal invalid;
    if (pieces::checkSending(document->actions(), piecestep::current(), &invalid).isEmpty()) return true;
    toast->showText(QStringLiteral("error"),
                    text("download_values_invalid").replace(QLatin1String("{}"), refusalText(invalid)));
    return false;
}
