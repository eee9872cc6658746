#pragma once
// The two language tables ("cn" and "en") and their lookups. Class-wide and filled on first use,
// so that any code, even code that runs while the program loads, can ask for a text.
#include <QPair>
#include <QString>
#include <QVector>

class LanguageTool {
public:
    // Key to display text, in the order of the members in the file: the reverse lookup takes the
    // first match, so the order must survive loading.
    using Table = QVector<QPair<QString, QString>>;

    LanguageTool() = delete;

    static const Table& cnList();
    static const Table& enList();

    // Absolute path of a data file, given relative to the data directory (e.g. "language/cn.json").
    static QString resource_path(const QString& relative);

    // Reads the table of a language code from "language/<code>.json" under the data directory.
    static Table initLanguage(const QString& code);

    // Text of a key in the language of the code; empty for an absent key or an unknown code.
    static QString getTranslateStr(const QString& code, const QString& key);

    // Key whose text equals the given text in the table of the other language (the one being left):
    // code "cn" searches enList, any other code cnList. Empty when nothing matches.
    static QString findKeyByStr(const QString& code, const QString& text);

    // Reads one language file. A missing, unreadable or broken file gives an empty table and a
    // trace line naming the path; members whose value is not a text are skipped.
    static Table loadTable(const QString& path);
    // The table in the bytes of a language file, as loadTable reads them; `source` names the file
    // in the trace lines.
    static Table parseTable(const QByteArray& bytes, const QString& source);

    // First key of the table, in table order, whose text equals the given text; empty if none.
    static QString findKeyIn(const Table& table, const QString& text);
    // Text of a key in the table; empty if absent.
    static QString textIn(const Table& table, const QString& key);
};
