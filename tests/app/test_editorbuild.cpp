// The editor built in idle turns once the main window is on screen: the loop turns between its
// parts, a use before the end finishes it with the program's state at that moment, and a window
// closed before the end takes the half-built editor with it.
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/editorbuild.h"
#include "app/mainwindow.h"
#include "editor/actioneditdlg.h"
#include "editor/editorpreview.h"
#include "editor/servopanel.h"
#include "preview/robotpreviewwindow.h"
#include "ui/idlesteps.h"
#include "ui/languagetool.h"
#include "widgets/servowidget.h"

namespace {

// Turns the loop one pass at a time until the building has begun, so that a test can act while
// parts are still left.
bool turnUntilBegun(const EditorBuild* build) {
    for (int pass = 0; pass < 100000 && !build->steps()->isStarted(); ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return build->steps()->isStarted() && !build->isDone();
}

}  // namespace

class TestEditorBuild : public QObject {
    Q_OBJECT

private slots:
    void builtWhileTheWindowStandsIdle();
    void useBeforeTheEndFinishesIt_data();
    void useBeforeTheEndFinishesIt();
    void closedBeforeTheEnd();
};

void TestEditorBuild::builtWhileTheWindowStandsIdle() {
    MainWindow w;
    auto* build = w.findChild<EditorBuild*>();
    QVERIFY(build);
    // Nothing before the window is on screen.
    QCoreApplication::processEvents();
    QVERIFY(!w.findChild<ActionEditDlg*>());
    int turns = 0;
    QTimer counter;
    counter.setInterval(0);
    connect(&counter, &QTimer::timeout, [&] {
        if (build->steps()->isStarted() && !build->isDone()) ++turns;
    });
    counter.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(build->isDone(), 30000);
    // Other work ran between the parts: the build never took the loop for itself.
    QVERIFY2(turns >= 3, qPrintable(QString::number(turns)));
    ActionEditDlg* dlg = w.findChild<ActionEditDlg*>();
    QVERIFY(dlg);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(w.editorDialog(), dlg);
    QCOMPARE(w.findChildren<ActionEditDlg*>().size(), 1);
    QCOMPARE(dlg->parts().cards->cards().size(), 18);
    // Then the preview window, hidden, in idle turns of its own.
    QTRY_VERIFY(dlg->parts().preview->window());
    QVERIFY(!dlg->parts().preview->window()->isVisible());
    QCOMPARE(dlg->findChildren<RobotPreviewWindow*>().size(), 1);
}

void TestEditorBuild::useBeforeTheEndFinishesIt_data() {
    QTest::addColumn<int>("language");  // the index chosen while parts are left, or -1
    QTest::newRow("as started") << -1;
    QTest::newRow("Chinese chosen meanwhile") << 0;
    QTest::newRow("English chosen meanwhile") << 1;
}

void TestEditorBuild::useBeforeTheEndFinishesIt() {
    QFETCH(int, language);
    MainWindow w;
    auto* build = w.findChild<EditorBuild*>();
    w.show();
    QVERIFY(turnUntilBegun(build));
    QVERIFY(build->steps()->left() > 0);
    if (language >= 0) w.lanComboBox->setCurrentIndex(language);
    ActionEditDlg* dlg = w.editorDialog();
    QVERIFY(dlg);
    QVERIFY(build->isDone());
    QCOMPARE(build->steps()->left(), 0);
    // The editor wanted now does not wait for the preview window, which comes later.
    QVERIFY(!dlg->parts().preview->window());
    QCOMPARE(dlg->parts().cards->cards().size(), 18);
    for (ServoWidget* card : dlg->parts().cards->cards()) QVERIFY(card->isBuilt());
    const QString lan = w.currentLanguage();
    QCOMPARE(dlg->language(), lan);
    QCOMPARE(dlg->Button_AddAction->text(), LanguageTool::getTranslateStr(lan, QStringLiteral("add_action")));
    // The idle turns that follow build nothing more.
    for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
    QCOMPARE(w.findChildren<ActionEditDlg*>().size(), 1);
    QCOMPARE(w.editorDialog(), dlg);
    QTRY_VERIFY(dlg->parts().preview->window());
    QCOMPARE(dlg->parts().preview->window()->language(), lan);
    // And it opens as one built at once does.
    w.tabWidget->setCurrentIndex(2);
    QTRY_VERIFY(dlg->isVisible());
    QCOMPARE(w.tabWidget->currentIndex(), 0);
}

void TestEditorBuild::closedBeforeTheEnd() {
    auto w = std::make_unique<MainWindow>();
    auto* build = w->findChild<EditorBuild*>();
    w->show();
    QVERIFY(turnUntilBegun(build));
    QPointer<ActionEditDlg> pending = w->findChild<ActionEditDlg*>();
    QVERIFY(pending);
    w.reset();
    QVERIFY(!pending);
    QCoreApplication::processEvents();
}

QTEST_MAIN(TestEditorBuild)
#include "test_editorbuild.moc"
