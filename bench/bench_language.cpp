// Reading a language file of many keys, and looking texts up in it: the time must grow with the
// number of keys, not with its square (an ordered map's insert per key took 4.8 s for 80,000 keys
// and never ended for a million). Run by hand:
//   build/bench/bench_language
#include <QElapsedTimer>
#include <QtTest>

#include "ui/languagetool.h"

namespace {

QByteArray languageFile(int keys) {
    QByteArray bytes = "{";
    bytes.reserve(keys * 32);
    for (int i = 0; i < keys; ++i) {
        if (i) bytes += ",\n";
        bytes += "\"key_" + QByteArray::number(keys - i) + "\": \"text " + QByteArray::number(i) + "\"";
    }
    return bytes + "}";
}

}  // namespace

class BenchLanguage : public QObject {
    Q_OBJECT

private slots:
    void readAndIndex_data() {
        QTest::addColumn<int>("keys");
        for (int keys : {10000, 80000, 1000000}) QTest::addRow("%d keys", keys) << keys;
    }

    void readAndIndex() {
        QFETCH(int, keys);
        const QByteArray bytes = languageFile(keys);
        int size = 0;
        QBENCHMARK_ONCE {
            const LanguageTool::Indexed indexed(LanguageTool::parseTable(bytes, QStringLiteral("bench")));
            size = indexed.table().size();
        }
        QCOMPARE(size, keys);
    }

    // Every key looked up once by key and once by text, as a language switch does per widget.
    void lookUpEveryKey() {
        constexpr int kKeys = 80000;
        const LanguageTool::Indexed indexed(
            LanguageTool::parseTable(languageFile(kKeys), QStringLiteral("bench")));
        int found = 0;
        QBENCHMARK_ONCE {
            for (int i = 0; i < kKeys; ++i) {
                found += !indexed.text(QStringLiteral("key_%1").arg(i + 1)).isEmpty();
                found += !indexed.firstKeyOf(QStringLiteral("text %1").arg(i)).isEmpty();
            }
        }
        QCOMPARE(found, 2 * kKeys);
    }
};

QTEST_APPLESS_MAIN(BenchLanguage)
#include "bench_language.moc"
