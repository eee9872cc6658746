// Which robot the WiFi connect button reaches: a typed address, the chosen robot of a scan, or
// nothing; and which texts count as a robot's address.
#include <QtTest>

#include "app/wifitarget.h"

using wifitarget::Target;

// Checks wifitarget's two functions against tables of rows: normalisedAddress turns a text into a
// dotted address or an empty string, and choose picks a target from the typed text, the list's
// index and entry, and the scan's addresses. Qt Test pairs each slot with its _data slot by name
// and runs it once per row. Columns are fetched by name and type, so a change to one must be made
// in both slots.
class TestWifiTarget : public QObject {
    Q_OBJECT

private slots:
    void normalisedAddress_data();
    void normalisedAddress();
    void choose_data();
    void choose();
};

// An empty expected address means the text is refused.
void TestWifiTarget::normalisedAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain") << "192.168.4.1"
                           << "192.168.4.1";
    QTest::newRow("spaces around") << "  10.0.0.7 "
                                   << "10.0.0.7";
    // Zeros are dropped part by part: 004 becomes 4 and 001 becomes 1.
    QTest::newRow("leading zeros") << "192.168.004.001"
                                   << "192.168.4.1";
    QTest::newRow("loopback") << "127.0.0.1"
                              << "127.0.0.1";
    QTest::newRow("three parts") << "192.168.4"
                                 << "";
    QTest::newRow("part too large") << "192.168.4.256"
                                    << "";
    QTest::newRow("five parts") << "1.2.3.4.5"
                                << "";
    QTest::newRow("host name") << "robot.local"
                               << "";
    // A port makes the whole text invalid; it is not cut off to save the address.
    QTest::newRow("with port") << "192.168.4.1:9023"
                               << "";
    // Four parts within 0 to 255 are not enough: this address and the broadcast one name no single
    // host.
    QTest::newRow("unspecified") << "0.0.0.0"
                                 << "";
    QTest::newRow("broadcast") << "255.255.255.255"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWifiTarget::normalisedAddress() {
    QFETCH(QString, text);
    QFETCH(QString, address);
    QCOMPARE(wifitarget::normalisedAddress(text), address);
}

void TestWifiTarget::choose_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("id");
    const QStringList two{"192.168.1.20", "192.168.1.21"};
    // The kind travels as an int, so the enum needs no metatype declaration to be a column.
    const auto kind = [](Target::Kind k) { return int(k); };
    QTest::newRow("nothing") << "" << -1 << "" << QStringList() << kind(Target::Kind::None) << ""
                             << "";
    // Index 1 takes the second address, and the identifier is what follows the colon in the entry.
    QTest::newRow("listed robot") << "" << 1 << "VANTORIK:B2" << two << kind(Target::Kind::Listed)
                                  << "192.168.1.21"
                                  << "B2";
    // Choosing an entry fills the field with its address: the identifier is still the entry's.
    QTest::newRow("field shows the chosen robot")
        << "192.168.1.21" << 1 << "VANTORIK:B2" << two << kind(Target::Kind::Listed) << "192.168.1.21"
        << "B2";
    QTest::newRow("typed, another than chosen")
        << "192.168.1.99" << 1 << "VANTORIK:B2" << two << kind(Target::Kind::Typed) << "192.168.1.99"
        << "";
    QTest::newRow("typed, list empty")
        << "10.1.1.5" << -1 << "" << QStringList() << kind(Target::Kind::Typed) << "10.1.1.5"
        << "";
    // A bad text does not fall back to the robot chosen at index 0.
    QTest::newRow("typed wrongly") << "192.168.1" << 0 << "VANTORIK:A1" << two << kind(Target::Kind::Invalid)
                                   << ""
                                   << "";
    QTest::newRow("entry without identifier")
        << "" << 0 << "VANTORIK" << two << kind(Target::Kind::Listed) << "192.168.1.20"
        << "";
    // Index 2 with two addresses has none to take, so the entry's text alone yields no target.
    QTest::newRow("entry beyond the addresses")
        << "" << 2 << "VANTORIK:C3" << two << kind(Target::Kind::None) << ""
        << "";
}

void TestWifiTarget::choose() {
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, entry);
    QFETCH(QStringList, addresses);
    QFETCH(int, kind);
    QFETCH(QString, ip);
    QFETCH(QString, id);
    const Target target = wifitarget::choose(typed, index, entry, addresses);
    // Compared first, since a failed QCOMPARE leaves the function and a wrong kind explains a
    // wrong address.
    QCOMPARE(int(target.kind), kind);
    QCOMPARE(target.ip, ip);
    QCOMPARE(target.id, id);
}

QTEST_GUILESS_MAIN(TestWifiTarget)
#include "test_wifitarget.moc"
