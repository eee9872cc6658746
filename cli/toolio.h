#pragma once
// What the tool says: texts in the user's language, results on standard output (plain or JSON),
// one-line errors on standard error, and the download's progress line on a terminal only. A result
// that could not be written is a failure of its own.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "cli/failure.h"
#include "model/actionfile.h"

namespace cli {

// What one robot's command said, kept instead of written when several robots work at once: the
// caller writes one line (or one JSON object) per robot from it.
struct Captured {
    Failure failure = Failure::None;
    QString message;   // the failure's line (one line, escaped), or the success text
    QJsonObject json;  // the object the command prints with --json, "ok" and all
    QString printed;   // what it printed besides
};

class ToolIo {
public:
    ToolIo(const QString& lan, bool json, bool progressTerminal);

    bool json() const { return json_; }
    QString lan() const { return lan_; }
    // Whether a progress line can be shown: standard error is a terminal and the output is not JSON.
    bool showsProgress() const { return progressTerminal_ && !json_; }
    // Whether progress lines go anywhere: to a terminal, or to a capture's listener.
    bool takesProgress() const { return onProgress_ ? true : !captured_ && showsProgress(); }
    // Whether the words of a success are read: not in JSON mode on the tool's own output, which a
    // script reads for its fields (a capture keeps them).
    bool showsSuccessText() const { return captured_ != nullptr || !json_; }
    // The text of a language key with its placeholders filled; the key itself when the language
    // files cannot be found, so that a message never comes out empty.
    QString text(const QString& key, const QStringList& args = {}) const;
    // Why a file or a list was refused, in the user's language; the reader's English words when
    // the language files lack the key.
    QString refusal(const actionfile::Refusal& refusal) const;
    // The port (or WiFi host) the command works on: named at the head of every failure line and in
    // the JSON failure, so that a loop over a classroom's robots shows which one failed.
    void setPlace(const QString& place) { place_ = place; }
    // Writes to standard output; a failed write is remembered (see finish()).
    void print(const QString& text);
    // True once a write of standard output has failed: later results would be lost too.
    bool outputLost() const { return outputError_ != 0; }
    // Ends with success: prints the JSON result (with "ok": true) in JSON mode, or `text`; then
    // finish().
    int succeed(const QJsonObject& result = {}, const QString& text = QString());
    // The exit status of a command whose output is complete: 0, or the OutputLost status with its
    // line on standard error when any of the output could not be written.
    int finish();
    // Ends with a failure: the message as one line on standard error, and in JSON mode an object
    // with "ok": false, the failure's name, the message and `details` on standard output. Control
    // characters of the message (a file's complaint, a name) are shown escaped.
    int fail(Failure failure, const QString& message, const QJsonObject& details = {});
    // One line on standard error, "vantorik-cli: " and the line (already headed by its port).
    void errorLine(const QString& line);
    // Writes to standard error as is (the several robots' progress board); nothing is remembered.
    void writeTerminal(const QString& text);
    // Rewrites the progress line; nothing when standard error is not a terminal or in JSON mode.
    void progress(const QString& line);
    // Ends the progress line, if one was shown.
    void endProgress();
    // From now on nothing is written: results, failures and printed text go to `into`, progress
    // lines to `onProgress` (any thread may run the command; `into` belongs to it until it ends).
    void captureInto(Captured* into, std::function<void(const QString&)> onProgress);

private:
    void writeError(const QString& line);

    QString lan_;
    bool json_;
    bool progressTerminal_;
    bool progressShown_ = false;
    QString place_;
    int outputError_ = 0;  // errno of the first failed write of standard output
    Captured* captured_ = nullptr;
    std::function<void(const QString&)> onProgress_;
};

}  // namespace cli
