#pragma once
// What the tool says: texts in the user's language, results on standard output (plain or JSON),
// one-line errors on standard error, and the download's progress line on a terminal only.
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "cli/failure.h"

namespace cli {

class ToolIo {
public:
    ToolIo(const QString& lan, bool json, bool progressTerminal);

    bool json() const { return json_; }
    // The text of a language key with its placeholders filled; the key itself when the language
    // files cannot be found, so that a message never comes out empty.
    QString text(const QString& key, const QStringList& args = {}) const;
    void print(const QString& text);
    // Ends with success: prints the JSON result (with "ok": true) in JSON mode, or `text`.
    int succeed(const QJsonObject& result = {}, const QString& text = QString());
    // Ends with a failure: the message as one line on standard error, and in JSON mode an object
    // with "ok": false, the failure's name and the message on standard output.
    int fail(Failure failure, const QString& message);
    // Rewrites the progress line; nothing when standard error is not a terminal or in JSON mode.
    void progress(const QString& line);
    // Ends the progress line, if one was shown.
    void endProgress();

private:
    QString lan_;
    bool json_;
    bool progressTerminal_;
    bool progressShown_ = false;
};

}  // namespace cli
