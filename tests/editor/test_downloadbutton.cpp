// The Download button's closing message: what the slot holds after a failure, and the hint that no
// robot answers when not one action was acknowledged.
#include <QPushButton>
#include <QtTest>

#include "editor/downloadbutton.h"
#include "link/serialport.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

class TestDownloadButton : public QObject {
    Q_OBJECT

private slots:
    void closingMessage_data();
    void closingMessage();
};

void TestDownloadButton::closingMessage_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("acknowledged");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("hint");
    QTest::newRow("success") << "en" << true << 3 << "/dev/ttyS0" << false;
    QTest::newRow("nothing acknowledged") << "en" << false << 0 << "/dev/ttyS0" << true;
    QTest::newRow("nothing acknowledged, Chinese") << "cn" << false << 0 << "/dev/ttyUSB1" << true;
    // The robot answered the first: it is there, the fault lies elsewhere.
    QTest::newRow("part acknowledged") << "en" << false << 1 << "/dev/ttyS0" << false;
    QTest::newRow("no port known") << "en" << false << 0 << "" << false;
}

void TestDownloadButton::closingMessage() {
    QFETCH(QString, lan);
    QFETCH(bool, ok);
    QFETCH(int, acknowledged);
    QFETCH(QString, port);
    QFETCH(bool, hint);
    QPushButton button;
    ToastTip toast;
    SerialPort serial;
    serial.setPortName(port);
    DownloadButton download(&button, &toast, lan);
    download.setPort(&serial);
    download.start("6", 3);
    if (acknowledged > 0) download.progress("6", acknowledged, 3);
    download.finished(ok);
    const QString noRobot =
        LanguageTool::getTranslateStr(lan, "serial_no_robot").replace("{}", port.isEmpty() ? "?" : port);
    QVERIFY(!noRobot.isEmpty());
    QCOMPARE(toast.text().contains(noRobot), hint);
    QCOMPARE(toast.text().contains("\n"), hint);
    QVERIFY(button.isEnabled());
}

QTEST_MAIN(TestDownloadButton)
#include "test_downloadbutton.moc"
