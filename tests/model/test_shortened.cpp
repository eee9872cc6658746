// What a refusal quotes from outside: short texts as they are, long ones by their head, an ellipsis
// and their length, control characters never raw; and a JSON reader's message with its token cut.
#include <QtTest>
#include <string>

#include "model/shortened.h"

namespace {

const QChar kEllipsis(0x2026);

}  // namespace

class TestShortened : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void jsonErrors_data();
    void jsonErrors();
};

void TestShortened::texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString head(kShownHead, 'a');
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("as long as the head") << head << head;
    QTest::newRow("one more") << head + "b" << head + kEllipsis + " (33 characters)";
    QTest::newRow("30,000,004 characters")
        << QString(30000000, '0') + "9999" << QString(kShownHead, '0') + kEllipsis + " (30000004 characters)";
    QTest::newRow("control characters") << QString("a\x1b[2J\r\nb\tc") << "a?[2J??b?c";
    // A character of two units is never cut in half, nor taken for two.
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    QTest::newRow("a character of two units at the cut")
        << QString(kShownHead - 1, 'x') + clef + "tail"
        << QString(kShownHead - 1, 'x') + kEllipsis + " (37 characters)";
    QTest::newRow("a character of two units kept") << "x" + clef << "x" + clef;
    QTest::newRow("a lone half") << QString("a") + QChar(0xD834) + "b"
                                 << "a?b";
}

void TestShortened::texts() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shortened(text), shown);
    // The same text as UTF-8 bytes; the bytes' version counts characters, the text's UTF-16 units.
    const QByteArray utf8 = text.toUtf8();
    const QString fromBytes = shortened(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (text.size() == text.toUcs4().size()) QCOMPARE(fromBytes, shown);
    QVERIFY(fromBytes.size() <= kShownHead + 30);
}

void TestShortened::jsonErrors_data() {
    QTest::addColumn<QByteArray>("what");
    QTest::addColumn<QString>("shown");
    const QByteArray head = "[json.exception.parse_error.101] parse error at line 1, column ";
    QTest::newRow("no token") << head + "1: syntax error while parsing value - unexpected end of input"
                              << "parse error at line 1, column 1: unexpected end of input";
    QTest::newRow("a short token and what was expected")
        << head + "4: syntax error while parsing value - invalid literal; last read: 'tru'; expected ']'"
        << "parse error at line 1, column 4: invalid literal; last read: 'tru'; expected ']'";
    QTest::newRow("a long token")
        << head +
               "60001: syntax error while parsing value - invalid string: missing closing quote; last "
               "read: '\"" +
               QByteArray(60000, 's') + "'"
        << "parse error at line 1, column 60001: invalid string: missing closing quote; last read: '\"" +
               QString(19, 's') + kEllipsis + " (60001 characters)'";
    QTest::newRow("a long number") << "[json.exception.out_of_range.406] number overflow parsing '1" +
                                          QByteArray(400, '0') + "'"
                                   << "number overflow parsing '1" + QString(19, '0') + kEllipsis +
                                          " (401 characters)'";
    QTest::newRow("a quote inside the token")
        << head + "9: x - y; last read: '" + QByteArray(50, '\'') + "'; expected ']'"
        << "parse error at line 1, column 9: x - y; last read: '" + QString(20, '\'') + kEllipsis +
               " (50 characters)'; expected ']'";
    // The reader's longest words at a far place: what was expected goes to keep the message short.
    const QByteArray control =
        "syntax error while parsing object key - invalid string: control character U+0001 "
        "(SOH) must be escaped to \\u0001; last read: '\"" +
        QByteArray(600, 'x') + "\x01'; expected string literal";
    QTest::newRow("long words, a far place, a long token")
        << QByteArray(head).replace("column ", "column 123456789") + ": " + control
        << "parse error at line 1, column 123456789: invalid string: control character U+0001 (SOH) must be "
           "escaped to \\u0001; last read: '\"" +
               QString(19, 'x') + kEllipsis + " (602 characters)'";
}

void TestShortened::jsonErrors() {
    QFETCH(QByteArray, what);
    QFETCH(QString, shown);
    const QString text = shortenedJsonError(what.toStdString());
    QCOMPARE(text, shown);
    QVERIFY(text.size() <= kJsonErrorLength);
}

QTEST_GUILESS_MAIN(TestShortened)
#include "test_shortened.moc"
