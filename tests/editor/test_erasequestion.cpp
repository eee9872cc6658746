// Erasing a slot or every slot asks first, naming what goes, with No preselected, in the user's
// language; nothing reaches the robot on a No, and prompts that answer nothing erase nothing.
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "editor/actioneditdlg.h"
#include "editor/dialogprompts.h"
#include "editor/robotcommands.h"
#include "editorfixture.h"
#include "ui/languagetool.h"

namespace {

// Expected titles and button labels come from the translation table, while the questions are
// spelled out in the data rows, so a wrong wording there is caught.
QString text(const QString& lan, const char* key) {
    return LanguageTool::getTranslateStr(lan, QLatin1String(key));
}

// What the box showed, and the label of the button it had preselected.
struct BoxSeen {
    // Copied out while the box is open, because the checks run only after confirmErase has
    // returned and the box has closed. A QCOMPARE inside the timer's lambda would leave just the
    // lambda, not the test.
    QString title;
    QString text;
    QString defaultButton;
    QStringList buttons;
};

}  // namespace

class TestEraseQuestion : public QObject {
    Q_OBJECT

private slots:
    void boxNamesWhatGoes_data();
    void boxNamesWhatGoes();
    void buttonsAskFirst_data();
    void buttonsAskFirst();
    void noQuestionWithoutRobot();
    void promptsThatAnswerNothingEraseNothing();
};

void TestEraseQuestion::boxNamesWhatGoes_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");  // "return", "escape" or "yes"
    QTest::addColumn<bool>("erase");
    // An empty slot stands for every group. Return presses whichever button is preselected, so an
    // expected false here shows by behaviour, not only by label, that No is the default.
    QTest::newRow("all, en, return") << "en"
                                     << ""
                                     << "Erase every action group on the robot?"
                                     << "return" << false;
    QTest::newRow("slot 7, en, return") << "en"
                                        << "7"
                                        << "Erase action group 7?"
                                        << "return" << false;
    QTest::newRow("slot 7, en, escape") << "en"
                                        << "7"
                                        << "Erase action group 7?"
                                        << "escape" << false;
    QTest::newRow("slot 7, en, yes") << "en"
                                     << "7"
                                     << "Erase action group 7?"
                                     << "yes" << true;
    QTest::newRow("all, cn, return") << "cn"
                                     << ""
                                     << "擦除机器人上的全部动作组？"
                                     << "return" << false;
    QTest::newRow("slot 12, cn, yes") << "cn"
                                      << "12"
                                      << "擦除第 12 号动作组？"
                                      << "yes" << true;
}

void TestEraseQuestion::boxNamesWhatGoes() {
    QFETCH(QString, lan);
    QFETCH(QString, slot);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(bool, erase);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DialogPrompts prompts(&window, nullptr, lan);
    // No port is given: confirmErase only asks, and sends nothing itself.
    RobotCommands commands(nullptr, lan, &prompts, &window);

    BoxSeen seen;
    bool answered = false;
    QTimer watcher;
    // confirmErase blocks in the box's own event loop, so the answer has to come from a timer that
    // fires within that loop. It polls, since the box does not exist yet when the timer starts.
    connect(&watcher, &QTimer::timeout, &watcher, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before the box appears do nothing, and so do ticks after the answer, which could
        // otherwise record the buttons twice or press a key again.
        if (!box || answered) return;
        answered = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        // With no button preselected this stays empty and fails the later comparison with the No
        // label, instead of crashing on null.
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        if (answer == QLatin1String("yes")) {
            // Yes is found by its role, so the same step serves both languages.
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::YesRole) button->click();
        } else {
            QTest::keyClick(box, answer == QLatin1String("return") ? Qt::Key_Return : Qt::Key_Escape);
        }
    });
    watcher.start(20);
    // The watcher must already be running here, or nobody would answer the box and the call would
    // not return.
    QCOMPARE(commands.confirmErase(slot), erase);
    // Without this, a confirmErase that returned false and showed no box would get past the first
    // check in the No rows.
    QVERIFY(answered);
    QCOMPARE(seen.text, question);
    QCOMPARE(seen.title, text(lan, slot.isEmpty() ? "delete_all" : "delete_single"));
    QCOMPARE(seen.defaultButton, text(lan, "no"));
    QCOMPARE(seen.buttons.size(), 2);
    QVERIFY(seen.buttons.contains(text(lan, "yes")));
}

// The question is the title and the text joined by a bar, as the fixture records it. The wire
// column holds what the click alone may send: nothing after No, and after Yes on a slot a command
// that ends in the slot's number, as in K|4|7.
void TestEraseQuestion::buttonsAskFirst_data() {
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QList<QByteArray>>("wire");
    QTest::newRow("erase all, no") << true << false << "Erase All|Erase every action group on the robot?"
                                   << QList<QByteArray>{};
    QTest::newRow("erase all, yes") << true << true << "Erase All|Erase every action group on the robot?"
                                    << QList<QByteArray>{"K|5"};
    QTest::newRow("erase slot, no") << false << false << "Erase Slot|Erase action group 7?"
                                    << QList<QByteArray>{};
    QTest::newRow("erase slot, yes") << false << true << "Erase Slot|Erase action group 7?"
                                     << QList<QByteArray>{"K|4|7"};
}

void TestEraseQuestion::buttonsAskFirst() {
    QFETCH(bool, all);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QList<QByteArray>, wire);
    // Declared before the editor, so it is destroyed after it: the editor holds a pointer to this
    // port.
    WireEnd line;
    QVERIFY(line.ok());
    TestEditor dlg(QStringLiteral("en"), &line.port);
    dlg.comboBox_action->setCurrentText(QStringLiteral("7"));
    // The fixture answers the question itself, so no box opens and the click returns at once.
    dlg.eraseAnswer = yes;
    QPushButton* button = all ? dlg.Button_AllDelect : dlg.Button_DelectSingle;
    button->click();
    QCOMPARE(dlg.eraseQuestions, QStringList{question});
    // The task thread serves its queue in order: an offset read queued now comes behind an erase
    // queued by the click, so what precedes its "G|3" is all the click sent.
    dlg.readOffsetClick();
    // Silence cannot be waited for, so the offset read marks the end. After Yes on slot 7 two
    // messages are expected, K|4|7 and then G|3; after No just one, G|3, and an erase sent by
    // mistake would arrive in its place.
    QCOMPARE(line.waitFor(wire.size() + 1), wire + QList<QByteArray>{"G|3"});
}

void TestEraseQuestion::noQuestionWithoutRobot() {
    // No robot: the refusal says so, and there is nothing to ask about.
    TestEditor dlg(QStringLiteral("en"), nullptr);
    // Both slots are called directly, so the check covers the refusal in the code behind the
    // buttons.
    dlg.eraseAll();
    dlg.eraseSingle();
    QVERIFY(dlg.eraseQuestions.isEmpty());
}

void TestEraseQuestion::promptsThatAnswerNothingEraseNothing() {
    // A benchmark's or a tool's prompts leave the question to the default, and no prompts at all
    // ask nobody: either way the robot's groups stay.
    struct Silent : EditorPrompts {
        // Overrides the other prompts but not the erase question, so the answer comes from the
        // default in EditorPrompts.
        QString chooseOpenPath(const QString&) override { return QString(); }
        QString chooseSavePath(const QString&) override { return QString(); }
        QString chooseCsvPath(bool, const QString&) override { return QString(); }
        void showInformation(const QString&, const QString&) override {}
        UnsavedAnswer askUnsaved() override { return UnsavedAnswer::Cancel; }
        bool askRestore(const QString&, const QString&) override { return false; }
    } silent;
    // One call names a slot and the other asks for all groups, so between them both forms are
    // refused without a user's answer.
    QVERIFY(!RobotCommands(nullptr, QStringLiteral("en"), &silent).confirmErase(QStringLiteral("3")));
    QVERIFY(!RobotCommands(nullptr, QStringLiteral("en"), nullptr).confirmErase(QString()));
}

// Supplies main() with the application object that the widgets need. The moc include has to follow
// the class, since Q_OBJECT is used in a source file here.
QTEST_MAIN(TestEraseQuestion)
#include "test_erasequestion.moc"
