/*
 * Turns a command's outcome into output and an exit status. The two endings are succeed and fail:
 * with a capture set they fill its record, otherwise they write. Standard output goes through
 * print, which remembers its first failure in outputError_; finish turns that memory into the exit
 * status, so it has to run after the last print. Errors and progress go to standard error and
 * leave outputError_ alone.
 */
#include "cli/toolio.h"

#include <QJsonDocument>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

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

QString ToolIo::refusal(const actionfile::Refusal& refusal) const {
    const QString pattern = LanguageTool::getTranslateStr(lan_, refusal.key);
    return pattern.isEmpty() ? refusal.english() : refusal.fill(pattern);
}

void ToolIo::captureInto(Captured* into, std::function<void(const QString&)> onProgress) {
    // Only the pointer is kept, so the record must outlive the command's run. A null pointer with
    // an empty function goes back to direct writing.
    captured_ = into;
    onProgress_ = std::move(onProgress);
}

void ToolIo::print(const QString& text) {
    if (captured_) {
        captured_->printed += text;
        return;
    }
    // After one failure nothing more is written, so outputError_ keeps the first cause and the
    // output does not resume after a gap.
    if (outputError_ != 0) return;
    const QByteArray bytes = text.toUtf8();
    // Cleared so that a value left by an earlier call is not reported as the cause. If the write
    // fails without setting errno, EIO stands in, because 0 would read as no failure.
    errno = 0;
    const size_t written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // A full disk shows at the flush; a closed pipe at the write or the flush (SIGPIPE is ignored).
    if (written != static_cast<size_t>(bytes.size()) || std::fflush(stdout) != 0 || std::ferror(stdout))
        outputError_ = errno != 0 ? errno : EIO;
}

int ToolIo::succeed(const QJsonObject& result, const QString& text) {
    if (captured_) {
        captured_->failure = Failure::None;
        captured_->message = text;
        captured_->json = result;
        captured_->json.insert(QStringLiteral("ok"), true);
        return exitStatus(Failure::None);
    }
    endProgress();
    if (json_) {
        QJsonObject out = result;
        out.insert(QStringLiteral("ok"), true);
        print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    } else if (!text.isEmpty()) {
        print(text + QLatin1Char('\n'));
    }
    return finish();
}

int ToolIo::finish() {
    if (captured_ || outputError_ == 0) return exitStatus(Failure::None);
    // A caller may come here without succeed, so a progress line may still be open.
    endProgress();
    writeError(text("cli_output_lost", {QString::fromLocal8Bit(std::strerror(outputError_))}));
    return exitStatus(Failure::OutputLost);
}

void ToolIo::writeError(const QString& message) {
    QString line = message;
    if (!place_.isEmpty()) line = shownText(place_) + QStringLiteral(": ") + line;
    errorLine(line);
}

void ToolIo::writeTerminal(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void ToolIo::errorLine(const QString& line) {
    const QByteArray bytes = (QStringLiteral("vantorik-cli: ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

int ToolIo::fail(Failure failure, const QString& message, const QJsonObject& details) {
    endProgress();
    // One line: a message taken from elsewhere (an error text, a file's complaint) may hold breaks;
    // and nothing in it may act on the terminal.
    QString line = message;
    // Comes before shownText, which would show a break escaped: "bad\nline" becomes "bad line".
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = shownText(line);
    QJsonObject out = details;
    // Set after the copy of `details`, so that a field of the same name there cannot replace the
    // outcome.
    out.insert(QStringLiteral("ok"), false);
    out.insert(QStringLiteral("error"), failureName(failure));
    out.insert(QStringLiteral("message"), line);
    if (!place_.isEmpty()) out.insert(QStringLiteral("port"), shownText(place_));
    if (captured_) {
        captured_->failure = failure;
        captured_->message = line;
        captured_->json = out;
        return exitStatus(failure);
    }
    // The port is put before the line only on standard error; the JSON message stays without it
    // and has "port" instead.
    writeError(line);
    if (json_)
        print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    // The failure says more than a lost copy of its JSON would.
    return exitStatus(failure);
}

void ToolIo::progress(const QString& line) {
    // The listener comes first: it gets its lines in JSON mode and without a terminal too.
    if (onProgress_) {
        onProgress_(line);
        return;
    }
    if (captured_ || !progressTerminal_ || json_) return;
    // Carriage return and erase to the end of the line: the line is rewritten in place.
    const QByteArray bytes = (QStringLiteral("\r") + line + QStringLiteral("\x1b[K")).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
    // The cursor still stands on the progress line, so endProgress must run before other text goes
    // to standard error.
    progressShown_ = true;
}

void ToolIo::endProgress() {
    // The flag makes a repeated call harmless: without it each ending would print an empty line.
    if (!progressShown_) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    progressShown_ = false;
}

}  // namespace cli
