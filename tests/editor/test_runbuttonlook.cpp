// The online-run button's look around the end of a run: the box that tells the end is read with
// the button still showing the run, and the idle look follows once the box is closed.
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "editor/actioneditdlg.h"
#include "editor/onlinerun.h"
#include "editor/robotsession.h"
#include "editorfixture.h"
#include "ui/languagetool.h"

namespace {

bool idleLook(const ActionEditDlg& dlg) { return dlg.Button_Run->styleSheet().contains("play-online.png"); }
bool runningLook(const ActionEditDlg& dlg) {
    return dlg.Button_Run->styleSheet().contains("pause-online.png");
}

// Records, for every box, whether the button already showed the idle look while it was open.
class LookAtBoxEditor : public TestEditor {
public:
    using TestEditor::TestEditor;
    QList<bool> idleWhileOpen;

protected:
    void showInformation(const QString& title, const QString& text) override {
        idleWhileOpen << idleLook(*this);
        TestEditor::showInformation(title, text);
    }
};

}  // namespace

class TestRunButtonLook : public QObject {
    Q_OBJECT

private slots:
    void endBoxBeforeIdleLook_data();
    void endBoxBeforeIdleLook();
    void stopTakesIdleLookAtOnce();
    void loopKeepsRunningLook();
};

void TestRunButtonLook::endBoxBeforeIdleLook_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("titleKey");
    QTest::newRow("run over") << true << "runonline_over";
    QTest::newRow("run stopped, robot gone") << false << "runonline_stop";
}

void TestRunButtonLook::endBoxBeforeIdleLook() {
    QFETCH(bool, connected);
    QFETCH(QString, titleKey);
    std::unique_ptr<WireEnd> wire;
    if (connected) {
        wire = std::make_unique<WireEnd>();
        QVERIFY(wire->ok());
    }
    LookAtBoxEditor dlg(QStringLiteral("en"), wire ? &wire->port : nullptr);
    QVERIFY(idleLook(dlg));
    dlg.parts().online->startPlaying(dlg.parts().online->begin());
    QVERIFY(runningLook(dlg));

    // The task thread's end of the list, as it arrives on the window's thread.
    emit dlg.parts().session->runonlineOverSignal();
    QCOMPARE(dlg.informations.size(), 1);
    QVERIFY(dlg.informations.first().startsWith(
        LanguageTool::getTranslateStr(QStringLiteral("en"), titleKey) + QLatin1Char('|')));
    QCOMPARE(dlg.idleWhileOpen, QList<bool>{false});
    QVERIFY(!dlg.parts().online->isOn());
    QVERIFY(idleLook(dlg));
}

void TestRunButtonLook::stopTakesIdleLookAtOnce() {
    WireEnd wire;
    QVERIFY(wire.ok());
    LookAtBoxEditor dlg(QStringLiteral("en"), &wire.port);
    dlg.parts().list->setActions({ActionInfo{}});
    dlg.parts().online->startPlaying(dlg.parts().online->begin());
    QVERIFY(runningLook(dlg));
    dlg.runOnlineClick();
    QVERIFY(idleLook(dlg));
    QVERIFY(dlg.informations.isEmpty());
    QVERIFY(wire.take().contains("K|2"));
}

void TestRunButtonLook::loopKeepsRunningLook() {
    WireEnd wire;
    QVERIFY(wire.ok());
    LookAtBoxEditor dlg(QStringLiteral("en"), &wire.port);
    dlg.checkBox->setChecked(true);
    dlg.parts().online->startPlaying(dlg.parts().online->begin());
    emit dlg.parts().session->runonlineOverSignal();
    QVERIFY(dlg.informations.isEmpty());
    QVERIFY(runningLook(dlg));
    QVERIFY(wire.take().contains("K|1|0"));
}

QTEST_MAIN(TestRunButtonLook)
#include "test_runbuttonlook.moc"
