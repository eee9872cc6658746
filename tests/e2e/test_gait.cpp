// A gait generated in the editor against the virtual robot, inside the real main window: it is
// the tool's gait row for row, downloads as the tool's file would, and plays online.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "app/mainwindow.h"
#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/actionlistpanel.h"
#include "editor/editoractions.h"
#include "editor/gaitdialog.h"
#include "editorwindow.h"
#include "link/protocol.h"
#include "model/actionfile.h"
#include "preview/robotpreviewwindow.h"
#include "queuedrecord.h"
#include "ui/toasttip.h"

namespace {

using editorwire::startingWith;

// A ripple gait of one short cycle: seven rows, about a second.
kinematics::GaitParameters shortRipple() {
    kinematics::GaitParameters p;
    p.kind = kinematics::GaitKind::Ripple;
    p.stride = 30;
    p.lift = 20;
    p.direction = 30;
    p.cycles = 1;
    p.period = 900;
    p.phasePoses = 2;
    return p;
}

// The same gait from the tool, with the robot model the editor draws with (its file, if any).
QStringList toolWords(const QString& out) {
    QStringList words{QStringLiteral("gait"),          QStringLiteral("ripple"),
                      QStringLiteral("--stride"),      QStringLiteral("30"),
                      QStringLiteral("--lift"),        QStringLiteral("20"),
                      QStringLiteral("--direction"),   QStringLiteral("30"),
                      QStringLiteral("--cycles"),      QStringLiteral("1"),
                      QStringLiteral("--period"),      QStringLiteral("900"),
                      QStringLiteral("--phase-poses"), QStringLiteral("2"),
                      QStringLiteral("--out"),         out};
    if (QFile::exists(RobotPreviewWindow::defaultModelPath()))
        words << QStringLiteral("--model") << RobotPreviewWindow::defaultModelPath();
    return words;
}

}  // namespace

class GaitEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorWindow> ed;
    ActionEditDlg* dlg = nullptr;
    QTemporaryDir dir;

    // Opens "Generate gait…" as a user does and answers the dialog: the values set, Insert clicked.
    bool insertGait(const kinematics::GaitParameters& p) {
        bool answered = false;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, &watcher, [&] {
            auto* dialog = qobject_cast<GaitDialog*>(QApplication::activeModalWidget());
            if (!dialog || answered) return;
            answered = true;
            dialog->setParameters(p);
            QTest::mouseClick(dialog->insertButton(), Qt::LeftButton);
        });
        watcher.start(20);
        dlg->parts().actions->generateGait->trigger();
        return answered;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init() {
        ed = std::make_unique<EditorWindow>();
        QVERIFY2(ed->start(), qPrintable(ed->error()));
        dlg = ed->dialog();
    }

    void cleanup() { ed.reset(); }

    void downloadsAsTheToolsFile() {
        const QString file = dir.filePath(QStringLiteral("walk.rob"));
        QProcess tool;
        tool.start(QStringLiteral(VANTORIK_CLI_PATH), toolWords(file));
        QVERIFY(tool.waitForFinished(10000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        const ActionFileResult fromTool = parseActionFile(read.readAll());
        QVERIFY(fromTool.ok());
        QCOMPARE(fromTool.actions.size(), 7);

        QVERIFY(insertGait(shortRipple()));
        QCOMPARE(dlg->parts().document->actions(), fromTool.actions);
        ed->forget();
        dlg->downloadClick();
        QTRY_VERIFY_WITH_TIMEOUT(dlg->Button_Download->isEnabled(), 10000);
        QCOMPARE(dlg->parts().toast->text(), ed->t("download_success"));
        // What the robot received is the tool's file downloaded, message for message.
        QList<QByteArray> expected;
        const int count = fromTool.actions.size();
        for (int i = 0; i < count; ++i) {
            const ActionInfo& a = fromTool.actions[i];
            expected << protocol::downloadActionCmd(QStringLiteral("6"), count, i + 1, a.duration, a.servoPos)
                            .toUtf8();
        }
        QCOMPARE(startingWith(ed->sent(), "K|3|"), expected);
    }

    void playsOnline() {
        QVERIFY(insertGait(shortRipple()));
        const int rows = dlg->parts().document->size();
        QCOMPARE(rows, 7);
        ed->forget();
        QueuedRecord<int> played(dlg->parts().session, &RobotSession::runonlineSetIndexSignal);
        QList<int> marked;
        QObject context;
        connect(
            dlg->parts().session, &RobotSession::runonlineSetIndexSignal, &context,
            [&] { marked << dlg->parts().list->currentRow(); }, Qt::QueuedConnection);
        dlg->runOnlineClick();
        QTRY_VERIFY_WITH_TIMEOUT(!ed->boxes.isEmpty(), 15000);
        QCOMPARE(ed->boxes, QStringList{ed->t("runonline_over") + " / " + ed->t("runonline_over")});
        QCOMPARE(startingWith(ed->sent(), "K|3|0|").size(), rows);
        // The marker went over every row in order.
        QList<int> expectedRows;
        for (int r = 0; r < rows; ++r) expectedRows << r;
        QTRY_COMPARE(played.values(), expectedRows);
        QTRY_COMPARE(marked, expectedRows);
    }
};

QTEST_MAIN(GaitEndToEnd)
#include "test_gait.moc"
