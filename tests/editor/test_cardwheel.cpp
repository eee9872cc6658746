// On a screen smaller than the editor, the wheel over a servo card scrolls the editor and sends
// nothing to the robot until the card's control has been chosen.
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

#include "editor/servopanel.h"
#include "editorfixture.h"
#include "wheelturn.h"
#include "widgets/servowidget.h"

class TestCardWheel : public QObject {
    Q_OBJECT

private slots:
    void wheelOverCard_data();
    void wheelOverCard();
};

void TestCardWheel::wheelOverCard_data() {
    QTest::addColumn<QString>("part");
    QTest::newRow("position slider") << "angleSlider";
    QTest::newRow("position spin box") << "angleSpinBox";
    QTest::newRow("offset slider") << "offsetSlider";
}

void TestCardWheel::wheelOverCard() {
    QFETCH(QString, part);
    WireEnd wire;
    QVERIFY(wire.ok());
    TestEditor dlg(QStringLiteral("en"), &wire.port);
    dlg.show();
    // A laptop's screen: the editor's content is taller than the window and scrolls.
    dlg.resize(1000, 500);
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    ServoWidget* card = dlg.parts().cards->cards()[5];
    // The cards scroll in their own area above the table.
    QScrollBar* scroll = dlg.cardsScrollArea->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    QWidget* control = card->findChild<QWidget*>(part);
    QVERIFY(control);
    wire.take();

    const int position = card->getAngleValue();
    const int offset = card->getOffsetValue();
    turnWheel(control, QPoint(0, -120));
    QVERIFY(scroll->value() > 0);
    QCOMPARE(card->getAngleValue(), position);
    QCOMPARE(card->getOffsetValue(), offset);
    QVERIFY(wire.take().isEmpty());

    // Chosen by Tab, the control turns, and the robot follows.
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    const int scrolled = scroll->value();
    turnWheel(control, QPoint(0, 120));
    QCOMPARE(scroll->value(), scrolled);
    const QList<QByteArray> sent = wire.waitFor(1);
    QVERIFY(!sent.isEmpty());
    QVERIFY2(sent.first().startsWith(part == QLatin1String("offsetSlider") ? "G|1|6|" : "L|1|0|0|6|"),
             sent.first().constData());
}

QTEST_MAIN(TestCardWheel)
#include "test_cardwheel.moc"
