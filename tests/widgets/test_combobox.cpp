// The port selector: a press reports itself and leaves the list closed, the release opens it, and
// nothing else (keyboard included) can open it.
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

#include "widgets/combobox.h"

class TestComboBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void usesListView();
    void pressReportsAndReleaseOpens();
    void pressRefillsBeforeListOpens();
    void showPopupDoesNothing();
    void keyboardDoesNotOpen_data();
    void keyboardDoesNotOpen();

private:
    ComboBox* combo = nullptr;
};

// Qt Test calls this before each test function and each data row, so every run starts with two
// entries and a closed list.
void TestComboBox::init() {
    combo = new ComboBox;
    combo->addItems({"/dev/ttyUSB0", "/dev/ttyUSB1"});
    combo->resize(120, 30);
    combo->show();
    QVERIFY(QTest::qWaitForWindowExposed(combo));
}

void TestComboBox::cleanup() {
    delete combo;
    combo = nullptr;
}

void TestComboBox::usesListView() { QVERIFY(qobject_cast<QListView*>(combo->view()) != nullptr); }

void TestComboBox::pressReportsAndReleaseOpens() {
    QSignalSpy clicked(combo, &ComboBox::clicked);
    QTest::mousePress(combo, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // Checked between press and release, the one moment that tells opening on release from opening
    // on press.
    QVERIFY(!combo->view()->isVisible());

    QTest::mouseRelease(combo, Qt::LeftButton);
    QTRY_VERIFY(combo->view()->isVisible());
    // Still one: the release opens the list without reporting a second press.
    QCOMPARE(clicked.count(), 1);

    combo->hidePopup();
    QTRY_VERIFY(!combo->view()->isVisible());
}

void TestComboBox::pressRefillsBeforeListOpens() {
    // The owner refills the entries on `clicked`; the list that opens on release shows them.
    connect(combo, &ComboBox::clicked, combo, [this] {
        combo->clear();
        combo->addItem("/dev/ttyACM0");
        combo->setCurrentIndex(-1);
    });
    // A click is a press followed by a release, so the refill runs in between. The list then holds
    // one row instead of the two added in init.
    QTest::mouseClick(combo, Qt::LeftButton);
    QTRY_VERIFY(combo->view()->isVisible());
    QCOMPARE(combo->view()->model()->rowCount(), 1);
    QCOMPARE(combo->view()->model()->index(0, 0).data().toString(), QString("/dev/ttyACM0"));
    combo->hidePopup();
}

void TestComboBox::showPopupDoesNothing() {
    combo->showPopup();
    // Gives an opening that was only queued the chance to happen before the check.
    QCoreApplication::processEvents();
    QVERIFY(!combo->view()->isVisible());

    // The same closed box opens through showItems, which proves that the check above did not pass
    // merely because no list could be shown.
    combo->showItems();
    QTRY_VERIFY(combo->view()->isVisible());
    combo->hidePopup();
}

// These are keys on which a plain QComboBox calls showPopup.
void TestComboBox::keyboardDoesNotOpen_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void TestComboBox::keyboardDoesNotOpen() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QSignalSpy clicked(combo, &ComboBox::clicked);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    QVERIFY(!combo->view()->isVisible());
    // Keys must not count as a press either, or an owner would refill its entries without a list
    // opening.
    QCOMPARE(clicked.count(), 0);
}

QTEST_MAIN(TestComboBox)
#include "test_combobox.moc"
