#pragma once
// The two language tables ("cn" and "en") and their lookups. Class-wide and filled on first use,
// so that any code, even code that runs while the program loads, can ask for a text. The lookups
// may be called from any thread.
#include <QHash>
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
    // When that file is missing, unreadable or broken, the table compiled into the program serves
    // instead (a trace line says so); a file on disk that reads wins.
    static Table initLanguage(const QString& code);
    // The table compiled into the program for a code; empty for a code it does not carry.
    static Table builtInTable(const QString& code);

    // Text of a key in the language of the code. A key that language lacks gives the other
    // language's text, and a key both lack gives `fallback` (a widget's own text); the console
    // says once per key and language which key is missing. Empty for an unknown code.
    static QString getTranslateStr(const QString& code, const QString& key,
                                   const QString& fallback = QString());

    // Key whose text equals the given text in the table of the other language (the one being left):
    // code "cn" searches enList, any other code cnList. Empty when nothing matches.
    static QString findKeyByStr(const QString& code, const QString& text);

    // Reads one language file. A missing, unreadable or broken file gives an empty table and a
    // trace line naming the path; members whose value is not a text are skipped. `ok`, when
    // given, tells whether the file was read and parsed.
    static Table loadTable(const QString& path, bool* ok = nullptr);
    // The table in the bytes of a language file, as loadTable reads them, in time linear in their
    // size; `source` names the file in the trace lines. A key given twice keeps its first place
    // and its last text. `refusal`, when given, receives why a broken file was refused (what its
    // trace line says after the source), with whatever it quotes of the file shortened.
    static Table parseTable(const QByteArray& bytes, const QString& source, bool* ok = nullptr,
                            QString* refusal = nullptr);

    // First key of the table, in table order, whose text equals the given text; empty if none.
    static QString findKeyIn(const Table& table, const QString& text);
    // Text of a key in the table; empty if absent.
    static QString textIn(const Table& table, const QString& key);

    // Puts these tables in place of the class-wide ones (a window shown with broken language
    // files, in tests). Tables handed out before stay valid.
    static void useTables(const Table& cn, const Table& en);

    // One language's table with its two indexes, each lookup in constant time.
    class Indexed {
    public:
        Indexed() = default;
        explicit Indexed(Table table);
        const Table& table() const { return table_; }
        bool contains(const QString& key) const { return byKey_.contains(key); }
        QString text(const QString& key) const;
        // The first key in table order whose text is `text`; never one for an empty text.
        QString firstKeyOf(const QString& text) const;

    private:
        Table table_;
        QHash<QString, int> byKey_;
        QHash<QString, int> byText_;
    };
};
