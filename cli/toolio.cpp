#include "cli/toolio.h"

#include <QJsonDocument>
#include <cstdio>

#include "cli/answers.h"
#include "ui/languagetool.h"

namespace cli {

ToolIo::ToolIo(const QString& lan, bool json, bool progressTerminal)
    : lan_(lan), json_(json), progressTerminal_(progressTerminal) {}

QString ToolIo::text(const QString& key, const QStringList& args) const {
    QString t = LanguageTool::getTranslateStr(lan_, key);
    if (t.isEmpty()) t = key;
    return fillText(t, args);
}

void ToolIo::print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

int ToolIo::succeed(const QJsonObject& result, const QString& text) {
    endProgress();
    if (json_) {
        QJsonObject out = result;
        out.insert(QStringLiteral("ok"), true);
        print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    } else if (!text.isEmpty()) {
        print(text + QLatin1Char('\n'));
    }
    return exitStatus(Failure::None);
}

int ToolIo::fail(Failure failure, const QString& message) {
    endProgress();
    // One line: a message taken from elsewhere (an error text, a file's complaint) may hold breaks.
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = (QStringLiteral("vantorik-cli: ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
    if (json_) {
        QJsonObject out;
        out.insert(QStringLiteral("ok"), false);
        out.insert(QStringLiteral("error"), failureName(failure));
        out.insert(QStringLiteral("message"), line);
        print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    }
    return exitStatus(failure);
}

void ToolIo::progress(const QString& line) {
    if (!progressTerminal_ || json_) return;
    // Carriage return and erase to the end of the line: the line is rewritten in place.
    const QByteArray bytes = (QStringLiteral("\r") + line + QStringLiteral("\x1b[K")).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
    progressShown_ = true;
}

void ToolIo::endProgress() {
    if (!progressShown_) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    progressShown_ = false;
}

}  // namespace cli
