// The slot list's marks of what this computer downloaded: the robot they belong to, how the
// settings keep them, and how downloads and erases change them.
#include <QComboBox>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/slotmarks.h"
#include "widgets/slotmarkdelegate.h"

// Covers three layers in turn. The static functions (robot key, settings lines, mark text) are
// checked on plain values, then a SlotMarks over a real combo box is driven by the calls a
// download or erase makes, and last the delegate's text is read without painting. A download is a
// run of downloadProgress calls closed by downloadFinished; erasing one slot is eraseChosen, then
// eraseFinished. What is stored goes to settings under a temporary directory, emptied before each
// test and each data row.
class TestSlotMarks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void robotKey_data();
    void robotKey();
    void decode_data();
    void decode();
    void encodeRoundTrip();
    void markText();
    void downloadsAndErases();
    void keptPerRobot();
    void drawnBesideTheNumber();

private:
    // Holds the redirected settings; the directory is deleted along with the test object.
    QTemporaryDir dir;
};

using Marks = SlotMarks::Marks;
using Mark = SlotMarks::Mark;
// Needed for addColumn and QFETCH to carry Marks; the macro has to stand at global scope, so it
// cannot move into the unnamed namespace.
Q_DECLARE_METATYPE(SlotMarks::Marks)

namespace {

// The same instant as "2026-12-31T12:00:00Z" in the decode rows. Being UTC and whole seconds, it
// compares equal in any time zone and survives a text form without fractions.
const QDateTime kNoon(QDate(2026, 12, 31), QTime(12, 0), Qt::UTC);

// Slot 6 sits at index 0, so number and index differ and slots must be looked up by text.
void fillSlots(QComboBox& box) {
    for (int slot = 6; slot <= 12; ++slot) box.addItem(QString::number(slot));
}

// A slot the box lacks also gives an empty string (findText returns -1), so an isEmpty check means
// something just for slots 6 to 12.
QString markOf(const QComboBox& box, const QString& slot) {
    return box.itemData(box.findText(slot), SlotMarks::kMarkRole).toString();
}

}  // namespace

void TestSlotMarks::initTestCase() {
    QVERIFY(dir.isValid());
    // Takes effect only for QSettings objects made afterwards, hence here, before any test runs.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
}

void TestSlotMarks::init() {
    // The temporary writes the cleared state out as it is destroyed. Two tests use the same robot
    // key, so marks left by one that failed halfway would otherwise show up in the other.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vantorik"),
              QStringLiteral("vantorik"))
        .clear();
}

void TestSlotMarks::robotKey_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("wifi");
    QTest::addColumn<QString>("key");
    QTest::newRow("USB serial number") << "A50285BI"
                                       << ""
                                       << "usb:A50285BI";
    QTest::newRow("serial wins over WiFi") << "A50285BI"
                                           << "HX-3C71"
                                           << "usb:A50285BI";
    QTest::newRow("WiFi identifier") << ""
                                     << "HX-3C71"
                                     << "wifi:HX-3C71";
    // Blank names count as absent, giving the empty key that keptPerRobot uses for an unknown
    // robot.
    QTest::newRow("blanks are no name") << "  "
                                        << " "
                                        << "";
    QTest::newRow("nothing known (a pseudo-terminal)") << ""
                                                       << ""
                                                       << "";
}

void TestSlotMarks::robotKey() {
    QFETCH(QString, serial);
    QFETCH(QString, wifi);
    QFETCH(QString, key);
    QCOMPARE(SlotMarks::robotKey(serial, wifi), key);
}

void TestSlotMarks::decode_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Marks>("marks");
    QTest::newRow("one") << QStringList{"7|2026-12-31T12:00:00Z|walk.rob"}
                         << Marks{{7, Mark{"walk.rob", kNoon}}};
    // Only the first two bars separate fields; the rest of the line is the name.
    QTest::newRow("a '|' in the file name stays")
        << QStringList{"7|2026-12-31T12:00:00Z|a|b.rob"} << Marks{{7, Mark{"a|b.rob", kNoon}}};
    QTest::newRow("never saved list")
        << QStringList{"9|2026-12-31T12:00:00Z|"} << Marks{{9, Mark{"", kNoon}}};
    // Bad slot numbers, an unreadable time and missing fields each drop their own line; the good
    // last line must still be read.
    QTest::newRow("hand-edited rubbish left out") << QStringList{"x|2026-12-31T12:00:00Z|a.rob",
                                                                 "300|2026-12-31T12:00:00Z|a.rob",
                                                                 "-1|2026-12-31T12:00:00Z|a",
                                                                 "8|yesterday|a.rob",
                                                                 "8",
                                                                 "",
                                                                 "6|2026-12-31T12:00:00Z|ok.rob"}
                                                  << Marks{{6, Mark{"ok.rob", kNoon}}};
    QTest::newRow("the later line of a slot wins")
        << QStringList{"7|2026-12-30T12:00:00Z|old.rob", "7|2026-12-31T12:00:00Z|new.rob"}
        << Marks{{7, Mark{"new.rob", kNoon}}};
}

void TestSlotMarks::decode() {
    QFETCH(QStringList, lines);
    QFETCH(Marks, marks);
    QCOMPARE(SlotMarks::decode(lines), marks);
}

void TestSlotMarks::encodeRoundTrip() {
    const Marks marks{
        {6, Mark{"wave.rob", kNoon}}, {254, Mark{"", kNoon.addSecs(-3600)}}, {9, Mark{"x|y", kNoon}}};
    QCOMPARE(SlotMarks::decode(SlotMarks::encode(marks)), marks);
}

void TestSlotMarks::markText() {
    // The mark shows local time, so the expected text is converted too instead of being written
    // out.
    const QString time = kNoon.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    QCOMPARE(SlotMarks::markText(Mark{"walk.rob", kNoon}), QStringLiteral("\u2713 walk.rob  ") + time);
    QCOMPARE(SlotMarks::markText(Mark{"", kNoon}), QStringLiteral("\u2713 ") + time);
}

// A download that succeeds marks its slot with the file's name; one that fails, nothing; an erase
// that succeeds takes the marks of what it erased away.
void TestSlotMarks::downloadsAndErases() {
    QComboBox box;
    fillSlots(box);
    QString file = QStringLiteral("/home/pupil/dances/walk.rob");
    // The callbacks supply the robot's key and the list's path. The path is captured by reference
    // so that the test can change it mid-download; box and file are declared first because they
    // must outlive marks.
    SlotMarks marks(
        &box, [] { return QStringLiteral("usb:A50285BI"); }, [&file] { return file; });
    marks.refresh();
    QVERIFY(marks.marks().isEmpty());

    marks.downloadProgress(QStringLiteral("7"), 0, 3);
    // The file saved under another name while the download runs: the slot holds what was sent.
    file = QStringLiteral("/home/pupil/dances/other.rob");
    // The name was taken at progress 0 of 3, so the new path must not reach the mark.
    marks.downloadProgress(QStringLiteral("7"), 1, 3);
    marks.downloadProgress(QStringLiteral("7"), 3, 3);
    marks.downloadFinished(true);
    QCOMPARE(marks.marks().keys(), QList<int>{7});
    QCOMPARE(marks.marks().value(7).file, QStringLiteral("walk.rob"));
    QVERIFY(qAbs(marks.marks().value(7).time.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    QVERIFY(markOf(box, QStringLiteral("7")).contains(QStringLiteral("walk.rob")));
    QVERIFY(markOf(box, QStringLiteral("6")).isEmpty());
    // The mark lives in its own role; the entry's text stays the bare number.
    QCOMPARE(box.itemText(box.findText(QStringLiteral("7"))), QStringLiteral("7"));

    marks.downloadProgress(QStringLiteral("8"), 0, 2);
    marks.downloadFinished(false);
    QCOMPARE(marks.marks().keys(), QList<int>{7});

    // An empty path is a list never saved: its slot is still marked, with no name.
    file.clear();
    marks.downloadProgress(QStringLiteral("9"), 0, 2);
    marks.downloadFinished(true);
    QCOMPARE(marks.marks().keys(), (QList<int>{7, 9}));
    QCOMPARE(marks.marks().value(9).file, QString());

    // Erase slot: the slot chosen when it was asked for, even if the list moved on since.
    box.setCurrentIndex(box.findText(QStringLiteral("9")));
    marks.eraseChosen();
    box.setCurrentIndex(box.findText(QStringLiteral("7")));
    // The arguments are whether everything was erased and whether it succeeded. A failure keeps
    // both marks.
    marks.eraseFinished(false, false);
    QCOMPARE(marks.marks().keys(), (QList<int>{7, 9}));
    box.setCurrentIndex(box.findText(QStringLiteral("9")));
    marks.eraseChosen();
    box.setCurrentIndex(box.findText(QStringLiteral("7")));
    marks.eraseFinished(false, true);
    QCOMPARE(marks.marks().keys(), QList<int>{7});
    QVERIFY(markOf(box, QStringLiteral("9")).isEmpty());

    // Erasing everything needs no eraseChosen first.
    marks.eraseFinished(true, true);
    QVERIFY(marks.marks().isEmpty());
    QVERIFY(markOf(box, QStringLiteral("7")).isEmpty());
}

// The marks are the robot's: the same robot in another run sees them, another robot on the same
// port does not, and a robot that cannot be told apart keeps none.
void TestSlotMarks::keptPerRobot() {
    QString robot = QStringLiteral("usb:A50285BI");
    {
        // The scope ends the first SlotMarks, so the second can know slot 10 only from the
        // settings.
        QComboBox box;
        fillSlots(box);
        SlotMarks marks(
            &box, [&robot] { return robot; }, [] { return QStringLiteral("bow.rob"); });
        marks.downloadProgress(QStringLiteral("10"), 0, 1);
        marks.downloadFinished(true);
    }
    QComboBox box;
    fillSlots(box);
    SlotMarks marks(
        &box, [&robot] { return robot; }, [] { return QStringLiteral("bow.rob"); });
    marks.refresh();
    QCOMPARE(marks.marks().keys(), QList<int>{10});
    QVERIFY(markOf(box, QStringLiteral("10")).contains(QStringLiteral("bow.rob")));

    // QSettings treats slashes and backslashes in keys specially; the marks must still come back
    // under this name below.
    robot = QStringLiteral("usb:OTHER/ROBOT\\1");
    marks.refresh();
    QVERIFY(marks.marks().isEmpty());
    QVERIFY(markOf(box, QStringLiteral("10")).isEmpty());
    marks.downloadProgress(QStringLiteral("6"), 0, 1);
    marks.downloadFinished(true);

    // With no key the download of slot 7 is recorded nowhere. Returning to the other two robots
    // then finds just {6} and {10}, so nothing leaked between them.
    robot.clear();
    marks.refresh();
    marks.downloadProgress(QStringLiteral("7"), 0, 1);
    marks.downloadFinished(true);
    QVERIFY(marks.marks().isEmpty());

    robot = QStringLiteral("usb:OTHER/ROBOT\\1");
    marks.refresh();
    QCOMPARE(marks.marks().keys(), QList<int>{6});
    robot = QStringLiteral("usb:A50285BI");
    marks.refresh();
    QCOMPARE(marks.marks().keys(), QList<int>{10});
}

namespace {
// Makes the protected initStyleOption callable, so the text to be drawn can be checked without a
// view.
struct OpenDelegate : SlotMarkDelegate {
    using SlotMarkDelegate::initStyleOption;
    using SlotMarkDelegate::SlotMarkDelegate;
};
}  // namespace

// The list draws the mark after the number; the entry's text, which is the slot sent, stays.
void TestSlotMarks::drawnBesideTheNumber() {
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("7")));
    model.appendRow(new QStandardItem(QStringLiteral("8")));
    model.setData(model.index(0, 0), QStringLiteral("\u2713 walk.rob"), SlotMarks::kMarkRole);
    OpenDelegate delegate(SlotMarks::kMarkRole);
    QStyleOptionViewItem option;
    delegate.initStyleOption(&option, model.index(0, 0));
    QVERIFY(option.text.startsWith(QLatin1String("7")));
    QVERIFY(option.text.endsWith(QStringLiteral("\u2713 walk.rob")));
    QStyleOptionViewItem plain;
    delegate.initStyleOption(&plain, model.index(1, 0));
    // A row without a mark keeps its plain number, with nothing appended.
    QCOMPARE(plain.text, QStringLiteral("8"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("7"));
}

// Supplies the application object that the combo boxes need.
QTEST_MAIN(TestSlotMarks)
#include "test_slotmarks.moc"
