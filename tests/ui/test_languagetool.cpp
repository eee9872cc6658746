// Language tables: lookups, the loader's handling of bad files, and the rules that the two shipped
// language files must meet so that a language switch works both ways.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/languagetool.h"

namespace {

// clang-format off
// Keys the windows ask for by name.
const QStringList kRequiredKeys = {
    "connect", "disconnect", "scan_device", "disconnect_wifi", "disconnect_serial", "serial_erro_tip",
    "not_support_wifi_mode", "general_control", "attitude_control", "action_edit", "number", "duration",
    "loop", "connect_first", "runonline", "add_action_first", "save_file", "download",
    "download_add_first", "runonline_stop", "disconnect_to_stop", "runonline_over", "choose_path_save",
    "choose_path_open", "open_file", "integrate_file", "robot_error", "save_file_success",
    "download_success", "download_fail", "delete_file_success", "delete_all_file_success",
    "delete_file_fail", "read_offset_success", "read_offset_fail", "download_offset_success",
    "download_offset_fail"};

// Chinese texts that the keys must carry, because the same widget shows the form default at start.
const QList<QPair<QString, QString>> kFixedChinese = {
    {"connect", "连接"}, {"scan_device", "扫描设备"}, {"general_control", "基础控制"},
    {"attitude_control", "姿态控制"}, {"action_edit", "动作组编辑"}, {"loop", "循环"}};

// Default texts of the two forms that a language switch must turn into English and back.
const QStringList kFormTexts = {
    "连接", "扫描设备", "左转（Q）", "右转（E）", "立正", "设备IP:", "电压：", "Z轴调节", "移动", "旋转",
    "Z移动", "Z旋转", "串口通信", "WIFI通信", "状态", "动作组编辑", "动作时间:", "总时长:   ", "动作组:",
    "添加动作", "更新动作", "上移动作", "插入动作", "删除动作", "下移动作", "读取偏差", "下载偏差",
    "舵机回中", "打开动作文件", "保存动作文件", "串联动作文件", "下载", "单个擦除", "全部擦除",
    "动作组运行", "停止"};
// clang-format on

QStringList keysOf(const LanguageTool::Table& table) {
    // Keeps the table's order and any repeats, so comparing two results checks the order of the
    // keys as well as their names.
    QStringList keys;
    for (const auto& member : table) keys << member.first;
    return keys;
}

}  // namespace

// Checks the lookups against the shipped tables, the loader against small files written to
// temporary folders, and last the shipped texts themselves. Qt Test runs the slots in the order
// declared here, initTestCase() first, and runs a slot once per row of the slot named like it with
// _data. The tables are shared by all tests, so a test that swaps them must put them back.
class TestLanguageTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void lookups_data();
    void lookups();
    void findKeyTakesFirstMatchInFileOrder();

    void loaderRejectsBadFiles_data();
    void loaderRejectsBadFiles();
    void loaderKeepsOrderAndSkipsNonTextMembers();
    void invalidCodeReadsNothing();
    void builtInTablesAreTheFiles();
    void duplicateKeyKeepsFirstPlaceLastText();
    void largeFileReadsInLinearTime();
    void missingKeyFallsBackAndIsToldOnce_data();
    void missingKeyFallsBackAndIsToldOnce();

    void filesHoldEveryRequiredKey();
    void filesHaveTheSameKeysInTheSameOrder();
    void noTextIsEmpty();
    void formTextsSwitchBothWays();
    void sharedTextsAreSharedInBothFiles();
    void serialErrorTipHasOnePlaceholder();
};

// When a check here fails, Qt Test runs none of the other tests, so missing language files show up
// as one clear failure instead of many.
void TestLanguageTool::initTestCase() {
    // The tables are looked up beside the test's folder (the build tree).
    QVERIFY2(QFileInfo(LanguageTool::resource_path("language/cn.json")).isFile(),
             qPrintable(LanguageTool::resource_path("language/cn.json")));
    QVERIFY(QFileInfo(LanguageTool::resource_path("language/en.json")).isFile());
    QVERIFY(!LanguageTool::cnList().isEmpty());
    QVERIFY(!LanguageTool::enList().isEmpty());
}

// Each row names the function to call in "call": "translate" goes from key to text, "find" from
// text to key. An empty "expected" means that nothing is found.
void TestLanguageTool::lookups_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("expected");

    QTest::newRow("cn key") << "translate"
                            << "cn"
                            << "connect"
                            << "连接";
    QTest::newRow("en key") << "translate"
                            << "en"
                            << "connect"
                            << "Connect";
    // No form text is passed in these rows, so a key that neither language holds ends as an empty
    // text.
    QTest::newRow("absent key") << "translate"
                                << "en"
                                << "no_such_key"
                                << "";
    QTest::newRow("empty key") << "translate"
                               << "cn"
                               << ""
                               << "";
    // The key exists in both tables, but a code other than "cn" or "en" gives no text at all, not
    // even a fallback.
    QTest::newRow("unknown code") << "translate"
                                  << "de"
                                  << "connect"
                                  << "";
    QTest::newRow("empty code") << "translate"
                                << ""
                                << "connect"
                                << "";
    QTest::newRow("code is case sensitive") << "translate"
                                            << "CN"
                                            << "connect"
                                            << "";
    // The text on screen is in the language being left: "en" means leaving Chinese.
    QTest::newRow("en finds by Chinese") << "find"
                                         << "en"
                                         << "连接"
                                         << "connect";
    QTest::newRow("cn finds by English") << "find"
                                         << "cn"
                                         << "Connect"
                                         << "connect";
    // With "en" the search goes through the Chinese table only, so a label that is already English
    // is not found and keeps its text.
    QTest::newRow("en does not find English") << "find"
                                              << "en"
                                              << "Connect"
                                              << "";
    QTest::newRow("cn does not find Chinese") << "find"
                                              << "cn"
                                              << "连接"
                                              << "";
    // Unlike a translation, a search with an unknown code still works: it goes through the Chinese
    // table, just as "en" does.
    QTest::newRow("other code searches Chinese") << "find"
                                                 << "xx"
                                                 << "扫描设备"
                                                 << "scan_device";
    QTest::newRow("exact match only") << "find"
                                      << "en"
                                      << "连接 "
                                      << "";
    // The padding is part of the text as the form holds it, so neither side may be trimmed: with
    // its three spaces the label is found, without them it is not.
    QTest::newRow("trailing spaces kept") << "find"
                                          << "en"
                                          << "总时长:   "
                                          << "total_duration";
    QTest::newRow("trailing spaces required") << "find"
                                              << "en"
                                              << "总时长:"
                                              << "";
    QTest::newRow("unknown text") << "find"
                                  << "en"
                                  << "COM:"
                                  << "";
    QTest::newRow("empty text never matches") << "find"
                                              << "en"
                                              << ""
                                              << "";
}

void TestLanguageTool::lookups() {
    QFETCH(QString, call);
    QFETCH(QString, code);
    QFETCH(QString, arg);
    QFETCH(QString, expected);
    // Anything but "translate" runs the search, so a misspelt "call" in a new row would silently
    // test the other function.
    const QString result = call == "translate" ? LanguageTool::getTranslateStr(code, arg)
                                               : LanguageTool::findKeyByStr(code, arg);
    QCOMPARE(result, expected);
}

// "Same" stands under zeta and then alpha. Zeta comes first in the table but last in the alphabet,
// so a search through sorted keys, or one that took the last match, would answer alpha and fail
// here.
void TestLanguageTool::findKeyTakesFirstMatchInFileOrder() {
    const LanguageTool::Table table = {{"zeta", "Same"}, {"alpha", "Same"}, {"beta", "Other"}};
    QCOMPARE(LanguageTool::findKeyIn(table, "Same"), QString("zeta"));
    QCOMPARE(LanguageTool::findKeyIn(table, "Other"), QString("beta"));
    QCOMPARE(LanguageTool::textIn(table, "alpha"), QString("Same"));
    QCOMPARE(LanguageTool::textIn(table, "gamma"), QString());
    // A table with an empty text (which a language file must not hold) still never matches an
    // empty label, which would otherwise get a text in place of its picture.
    QCOMPARE(LanguageTool::findKeyIn({{"blank", ""}}, ""), QString());
}

// Rows for files that must give an empty table and one warning. In the last row the unclosed text
// is 60001 characters long, the opening quote and 60000 x's, and the warning may quote only its
// first 20: the quote and 19 x's.
void TestLanguageTool::loaderRejectsBadFiles_data() {
    QTest::addColumn<QByteArray>("content");  // null: the file is not created
    QTest::addColumn<QString>("warning");     // pattern of the expected trace line

    // QByteArray() is null while QByteArray("") is empty but not null; the test tells them apart
    // with isNull(), so this row has no file and the next one a file of zero bytes.
    QTest::newRow("missing") << QByteArray() << "file not found: .*lang\\.json";
    QTest::newRow("empty") << QByteArray("") << "cannot parse .*lang\\.json: .*parse error";
    QTest::newRow("truncated") << QByteArray("{\"connect\": \"Con")
                               << "cannot parse .*lang\\.json: .*parse error";
    QTest::newRow("trailing comma") << QByteArray("{\"a\": \"b\",}") << "cannot parse .*parse error";
    // The bytes FF and FE occur nowhere in valid UTF-8, so the reader must refuse the text
    // although its quotes and braces are in order.
    QTest::newRow("invalid utf-8") << QByteArray("{\"a\": \"\xff\xfe\"}") << "cannot parse .*parse error";
    // This row and the next two are valid JSON whose outermost value is not an object, so they
    // pass the parser and must be refused by a check of their own, with the type named in the
    // warning.
    QTest::newRow("array") << QByteArray("[\"connect\", \"Connect\"]") << "not a JSON object but array";
    QTest::newRow("text") << QByteArray("\"connect\"") << "not a JSON object but string";
    QTest::newRow("null") << QByteArray("null") << "not a JSON object but null";
    // The reader quotes what it read last: by its head and its length only.
    QTest::newRow("a long text never closed")
        << "{\"a\": \"" + QByteArray(60000, 'x')
        << "cannot parse .*lang\\.json: .*last read: '\"x{19}\u2026 \\(60001 characters\\)'$";
}

void TestLanguageTool::loaderRejectsBadFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("lang.json");
    // The block ends the file's life before loadTable() runs, so the content is flushed to disk by
    // then.
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Must be announced before the call that logs it. Qt Test also fails the test if no such
    // message arrives, so this checks that the warning is given as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    // A bad file gives an empty table; nothing is thrown to the caller.
    QVERIFY(LanguageTool::loadTable(path).isEmpty());
}

void TestLanguageTool::loaderKeepsOrderAndSkipsNonTextMembers() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("lang.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // With a byte-order mark, which some editors add, and members out of alphabetical order.
    file.write(
        "\xEF\xBB\xBF{\"zulu\": \"Z\", \"count\": 3, \"alpha\": \"\xE8\xBF\x9E\xE6\x8E\xA5\", "
        "\"nested\": {\"a\": \"b\"}, \"none\": null, \"mike\": \"M\"}");
    // Flushes the buffered bytes; without it the loader could find the file still empty.
    file.close();

    // One warning for each member whose value is not text: a number, an object and a null. The
    // members around them must still be read.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skipping count .*number"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skipping nested .*object"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skipping none .*null"));
    const LanguageTool::Table table = LanguageTool::loadTable(path);
    // The escaped bytes E8 BF 9E E6 8E A5 in the file are the UTF-8 form of the two characters
    // expected for alpha. Zulu stays ahead of alpha, which shows that the table is not sorted.
    const LanguageTool::Table expected = {{"zulu", "Z"}, {"alpha", "连接"}, {"mike", "M"}};
    QCOMPARE(table, expected);

    // A directory where the file should be is unreadable as a file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("language: cannot"));
    QVERIFY(LanguageTool::loadTable(dir.path()).isEmpty());
}

// Two different refusals: a code with path parts in it is turned down as a code, whereas "xx" is
// well formed and fails only because it has no file. Both give an empty table.
void TestLanguageTool::invalidCodeReadsNothing() {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("invalid language code"));
    QVERIFY(LanguageTool::initLanguage("../language/cn").isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("file not found"));
    QVERIFY(LanguageTool::initLanguage("xx").isEmpty());
    QCOMPARE(LanguageTool::initLanguage("cn"), LanguageTool::cnList());
}

void TestLanguageTool::builtInTablesAreTheFiles() {
    // The program copied away from its files speaks the same texts.
    for (const QString& code : {QStringLiteral("cn"), QStringLiteral("en")}) {
        const LanguageTool::Table builtIn = LanguageTool::builtInTable(code);
        QVERIFY(!builtIn.isEmpty());
        // Tables are ordered lists of pairs, so this compares the order of the members as well as
        // their texts.
        QCOMPARE(builtIn, LanguageTool::loadTable(LanguageTool::resource_path("language/" + code + ".json")));
    }
    QVERIFY(LanguageTool::builtInTable("xx").isEmpty());
}

// The key "a" comes first and third. Its place stays the first, ahead of "b", but its text becomes
// "last", so the table has two members and not three.
void TestLanguageTool::duplicateKeyKeepsFirstPlaceLastText() {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("a is given twice in dup"));
    const LanguageTool::Table table =
        LanguageTool::parseTable(R"({"a": "first", "b": "B", "a": "last"})", "dup");
    QCOMPARE(table, (LanguageTool::Table{{"a", "last"}, {"b", "B"}}));
}

// An insert into an ordered map per key made 80,000 keys take seconds and a million never end.
// The time is measured in bench/bench_language; here the table must come out whole and in order,
// and be found by key and by text.
void TestLanguageTool::largeFileReadsInLinearTime() {
    // Keys count down while texts count up: i = 0 gives key_80000 with "text 0", and i = 79999
    // gives key_1 with "text 79999". A table sorted by key would therefore not begin and end as
    // checked below.
    constexpr int kKeys = 80000;
    QByteArray bytes = "{";
    for (int i = 0; i < kKeys; ++i) {
        // The separator goes before every member but the first, since JSON allows no comma after
        // the last one.
        if (i) bytes += ",\n";
        bytes += "\"key_" + QByteArray::number(kKeys - i) + "\": \"text " + QByteArray::number(i) + "\"";
    }
    bytes += "}";
    const LanguageTool::Table table = LanguageTool::parseTable(bytes, "large");
    QCOMPARE(table.size(), kKeys);
    QCOMPARE(table.first(), (QPair<QString, QString>("key_80000", "text 0")));
    QCOMPARE(table.last(), (QPair<QString, QString>("key_1", "text 79999")));
    const LanguageTool::Indexed indexed(table);
    // For i = 40000 the key number is 80000 - 40000, so both numbers are 40000 here, in the middle
    // of the table.
    QCOMPARE(indexed.text("key_40000"), QString("text 40000"));
    QCOMPARE(indexed.firstKeyOf("text 79999"), QString("key_1"));
}

// The order of fallback is the language asked for, then the other language, then the form's own
// text. "shown" is the text that must come back and "told" the console line that must go with it.
void TestLanguageTool::missingKeyFallsBackAndIsToldOnce_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("formText");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("told");  // pattern of the console line, empty for none
    QTest::newRow("in the language") << "en"
                                     << "both"
                                     << "表"
                                     << "Both"
                                     << "";
    QTest::newRow("English missing: the Chinese text") << "en"
                                                       << "cn_only"
                                                       << "表"
                                                       << "只有中文"
                                                       << "key cn_only missing in en, shown with the Chinese";
    QTest::newRow("Chinese missing: the English text") << "cn"
                                                       << "en_only"
                                                       << "表"
                                                       << "English only"
                                                       << "key en_only missing in cn, shown with the English";
    QTest::newRow("missing in both: the form's text") << "en"
                                                      << "neither"
                                                      << "表"
                                                      << "表"
                                                      << "key neither missing in en, shown with the form";
    QTest::newRow("missing in both, no form text") << "cn"
                                                   << "nowhere"
                                                   << ""
                                                   << ""
                                                   << "key nowhere missing in cn";
    // An unknown code skips the fallback altogether: the form's text is not used and no missing
    // key is reported.
    QTest::newRow("unknown code") << "de"
                                  << "both"
                                  << "表"
                                  << ""
                                  << "";
}

// Runs each lookup twice on two small tables put in place of the shipped ones: both calls must
// give the same text, but only the first may write the console line.
void TestLanguageTool::missingKeyFallsBackAndIsToldOnce() {
    QFETCH(QString, code);
    QFETCH(QString, key);
    QFETCH(QString, formText);
    QFETCH(QString, shown);
    QFETCH(QString, told);
    // Held as copies, not references, because the shared tables are about to be replaced and these
    // are what is put back afterwards.
    const LanguageTool::Table cn = LanguageTool::cnList(), en = LanguageTool::enList();
    LanguageTool::useTables({{"both", "两个"}, {"cn_only", "只有中文"}},
                            {{"both", "Both"}, {"en_only", "English only"}});

    // A message handler is a plain function pointer, so its lambda can capture nothing and needs a
    // static list. The list outlives each data row and is therefore cleared first.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { lines << message; });
    const QString first = LanguageTool::getTranslateStr(code, key, formText);
    const QString second = LanguageTool::getTranslateStr(code, key, formText);
    // The handler and the tables are restored before the first check: a failing QCOMPARE returns
    // from the function at once and would leave the small tables in place for the tests that
    // follow.
    qInstallMessageHandler(previous);
    LanguageTool::useTables(cn, en);

    QCOMPARE(first, shown);
    QCOMPARE(second, shown);
    // Other messages may be logged in between, so only lines with the word "missing" are counted.
    const QStringList missing = lines.filter("missing");
    if (told.isEmpty()) {
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    } else {
        QCOMPARE(missing.size(), 1);
        QVERIFY2(missing.first().contains(QRegularExpression(told)), qPrintable(missing.first()));
    }
}

// A lookup falls back to the other language, so an empty text here means that neither file has the
// key. That both files hold the same keys is checked by filesHaveTheSameKeysInTheSameOrder().
void TestLanguageTool::filesHoldEveryRequiredKey() {
    for (const QString& code : {QStringLiteral("cn"), QStringLiteral("en")}) {
        for (const QString& key : kRequiredKeys) {
            QVERIFY2(!LanguageTool::getTranslateStr(code, key).isEmpty(), qPrintable(code + ": " + key));
        }
    }
    for (const auto& fixed : kFixedChinese) {
        QCOMPARE(LanguageTool::getTranslateStr("cn", fixed.first), fixed.second);
    }
}

void TestLanguageTool::filesHaveTheSameKeysInTheSameOrder() {
    const QStringList cnKeys = keysOf(LanguageTool::cnList());
    QCOMPARE(keysOf(LanguageTool::enList()), cnKeys);
    // A set holds each key once, so equal sizes mean that no key is repeated in the table.
    QCOMPARE(QSet<QString>(cnKeys.begin(), cnKeys.end()).size(), cnKeys.size());
    // Lower-case words joined by single underscores: "read_offset_fail" passes, while "Connect",
    // "key_1" and "a__b" do not.
    static const QRegularExpression keyForm("^[a-z]+(_[a-z]+)*$");
    for (const QString& key : cnKeys) QVERIFY2(keyForm.match(key).hasMatch(), qPrintable(key));
}

// An empty text could not be told from an absent key, which also gives an empty result, and a
// search never finds it, so a label showing it could not be switched back.
void TestLanguageTool::noTextIsEmpty() {
    for (const auto* table : {&LanguageTool::cnList(), &LanguageTool::enList()}) {
        for (const auto& member : *table) QVERIFY2(!member.second.isEmpty(), qPrintable(member.first));
    }
}

// Follows a label through a switch to English and back. "连接" is found as connect, which gives
// "Connect"; that is found as connect again and must give "连接".
void TestLanguageTool::formTextsSwitchBothWays() {
    for (const QString& chinese : kFormTexts) {
        const QString key = LanguageTool::findKeyByStr("en", chinese);
        QVERIFY2(!key.isEmpty(), qPrintable("not in cn.json: " + chinese));
        const QString english = LanguageTool::getTranslateStr("en", key);
        QVERIFY2(!english.isEmpty(), qPrintable("not in en.json: " + key));
        // Also catches a key that only the Chinese file holds, because the fallback would return
        // the Chinese text itself.
        QVERIFY2(english != chinese, qPrintable(key));
        // The key is searched again from the English text, as a switch has only the label to go
        // by. If two keys shared that English text, the first would win and could bring back
        // another Chinese text.
        const QString back = LanguageTool::getTranslateStr("cn", LanguageTool::findKeyByStr("cn", english));
        QCOMPARE(back, chinese);
    }
    // Texts the form shows in both languages need no entry and so stay put.
    for (const QString& same : {QStringLiteral("COM:"), QStringLiteral("ms"), QStringLiteral("s")}) {
        // An empty key means that the text is not found, and it must be so for both directions of
        // the switch.
        QCOMPARE(LanguageTool::findKeyByStr("en", same), QString());
        QCOMPARE(LanguageTool::findKeyByStr("cn", same), QString());
    }
}

void TestLanguageTool::sharedTextsAreSharedInBothFiles() {
    // Two keys with one text in one file but different texts in the other would switch a widget
    // with the first key one way and fail to find it the other way.
    const LanguageTool::Table& cn = LanguageTool::cnList();
    for (const auto& a : cn) {
        for (const auto& b : cn) {
            // Skips a key paired with itself and the mirror of each pair. Of the nine pairings of
            // keys a, b and c only a/b, a/c and b/c are compared.
            if (a.first >= b.first) continue;
            const bool sameCn = a.second == b.second;
            const bool sameEn =
                LanguageTool::getTranslateStr("en", a.first) == LanguageTool::getTranslateStr("en", b.first);
            // The two answers must agree: both texts shared or both different. Two keys with one
            // Chinese text but "Stop" and "Halt" in English would fail here.
            QVERIFY2(sameCn == sameEn, qPrintable(a.first + " / " + b.first));
        }
    }
}

// Counting the single braces as well rules out any other brace in the text: "{} {0}" holds "{}"
// once but has two opening braces, so it fails the second check.
void TestLanguageTool::serialErrorTipHasOnePlaceholder() {
    for (const QString& code : {QStringLiteral("cn"), QStringLiteral("en")}) {
        const QString text = LanguageTool::getTranslateStr(code, "serial_erro_tip");
        QCOMPARE(text.count("{}"), 1);
        QCOMPARE(text.count('{'), 1);
        QCOMPARE(text.count('}'), 1);
    }
}

// Creates a QCoreApplication only, so these tests run without a display; nothing here makes a
// widget.
QTEST_GUILESS_MAIN(TestLanguageTool)
#include "test_languagetool.moc"
