// A language file: any bytes give a table (empty for a broken file, with a short refusal) whose
// lookups agree with it, and a table written back as a file reads as the same table.
#include <QSet>
#include <nlohmann/json.hpp>

#include "fuzzcheck.h"
#include "ui/languagetool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::quietQt();
    const QByteArray bytes = fuzzcheck::bytes(data, size);
    bool ok = false;
    QString refusal;
    const LanguageTool::Table table =
        LanguageTool::parseTable(bytes, QStringLiteral("fuzz.json"), &ok, &refusal);
    // A broken file is told in a line of its own: the file must not decide its length.
    FUZZ_CHECK(ok == refusal.isEmpty());
    FUZZ_CHECK_MSG(refusal.size() <= 200, refusal.left(300));

    QSet<QString> keys;
    for (const auto& member : table) {
        // Each key once, so that a lookup cannot depend on which duplicate comes first.
        FUZZ_CHECK_MSG(!keys.contains(member.first), member.first);
        keys.insert(member.first);
        FUZZ_CHECK(LanguageTool::textIn(table, member.first) == member.second);
        const QString key = LanguageTool::findKeyIn(table, member.second);
        if (member.second.isEmpty()) {
            FUZZ_CHECK(key.isEmpty());
        } else {
            FUZZ_CHECK(keys.contains(key));
            FUZZ_CHECK(LanguageTool::textIn(table, key) == member.second);
        }
        // Text from a file parsed as UTF-8 survives the trip back to UTF-8.
        for (const QString& s : {member.first, member.second}) {
            const QByteArray utf8 = s.toUtf8();
            FUZZ_CHECK(QString::fromUtf8(utf8.constData(), utf8.size()) == s);
        }
    }

    // The table as a file of its own, then read again.
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& member : table) doc[member.first.toStdString()] = member.second.toStdString();
    const std::string written = doc.dump(4);
    const LanguageTool::Table reread =
        LanguageTool::parseTable(QByteArray::fromStdString(written), QStringLiteral("rewritten.json"));
    FUZZ_CHECK(reread == table);
    return 0;
}
