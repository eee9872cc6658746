// The editor over WiFi: the operations on the robot itself are held disabled, a line and each
// control's tool tip say in the window's language that they need the USB cable, and everything
// comes back when the WiFi connection ends.
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

#include "editor/cableonlyoperations.h"
#include "editorfixture.h"
#include "ui/languagetool.h"

namespace {

QString text(const QString& lan, const char* key) {
    return LanguageTool::getTranslateStr(lan, QLatin1String(key));
}

// The tool tip a hover over `control` brings up.
QString hoverTip(QWidget* control) {
    QToolTip::hideText();
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(control, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class TestCableOnlyOperations : public QObject {
    Q_OBJECT

private slots:
    void heldWhileOverWifi_data();
    void heldWhileOverWifi();
    void oneGatePerEditor();
};

void TestCableOnlyOperations::heldWhileOverWifi_data() {
    QTest::addColumn<QString>("lan");
    QTest::newRow("en") << "en";
    QTest::newRow("cn") << "cn";
}

void TestCableOnlyOperations::heldWhileOverWifi() {
    QFETCH(QString, lan);
    TestEditor dlg(lan);
    dlg.changeLanguage(lan);
    dlg.show();
    CableOnlyOperations* gate = CableOnlyOperations::of(&dlg);
    QVERIFY(!gate->notice()->isVisible());
    QVERIFY(!gate->controls().isEmpty());

    gate->setOverWifi(true);
    QVERIFY(gate->notice()->isVisible());
    QCOMPARE(gate->notice()->text(), text(lan, "needs_usb_cable"));
    for (QWidget* control : gate->controls()) {
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(hoverTip(control), text(lan, "needs_usb_cable_tip"));
    }
    // Composing is not held.
    QVERIFY(dlg.Button_AddAction->isEnabled());
    QVERIFY(dlg.Button_OpenActionGroup->isEnabled());

    // A language switch of the open window: the line follows with the form, the tips when shown.
    const QString other = lan == QLatin1String("en") ? QStringLiteral("cn") : QStringLiteral("en");
    dlg.changeLanguage(other);
    QCOMPARE(gate->notice()->text(), text(other, "needs_usb_cable"));
    QCOMPARE(hoverTip(dlg.Button_Download), text(other, "needs_usb_cable_tip"));

    gate->setOverWifi(false);
    QVERIFY(!gate->notice()->isVisible());
    for (QWidget* control : gate->controls())
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(dlg.Button_Run->graphicsEffect() == nullptr);
    // The controls' own tips again.
    dlg.Button_Download->setToolTip(QStringLiteral("its own"));
    QCOMPARE(hoverTip(dlg.Button_Download), QStringLiteral("its own"));
}

void TestCableOnlyOperations::oneGatePerEditor() {
    TestEditor a(QStringLiteral("en"));
    TestEditor b(QStringLiteral("en"));
    QCOMPARE(CableOnlyOperations::of(&a), CableOnlyOperations::of(&a));
    QVERIFY(CableOnlyOperations::of(&a) != CableOnlyOperations::of(&b));
    CableOnlyOperations::of(&a)->setOverWifi(true);
    QVERIFY(b.Button_Download->isEnabled());
}

QTEST_MAIN(TestCableOnlyOperations)
#include "test_cableonlyoperations.moc"
