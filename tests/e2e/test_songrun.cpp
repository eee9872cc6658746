// A list with a song played online against the virtual robot, the song through SDL's dummy
// output: the song starts at the robot's first report (shifted by the latency setting), and the
// table's marker moves to each row as the song reaches it, while the robot's reports, which lag
// by the line's delays, still arrive for every row.
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "app/mainwindow.h"
#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/editorparts.h"
#include "editor/onlinerun.h"
#include "editor/songtrack.h"
#include "editorwindow.h"
#include "generatedsong.h"

class SongRunEndToEnd : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorWindow> ed;
    ActionEditDlg* dlg = nullptr;
    QTemporaryDir dir;

    // The song's position at each report of the robot, by row; and at each move of the marker.
    struct Report {
        int row;
        qint64 songMs;
    };

private slots:
    void initTestCase() {
        qputenv("SDL_AUDIODRIVER", "dummy");
        QVERIFY(generatedsong::writeClicks(dir.filePath(QStringLiteral("song.wav")), 120, 8));
    }

    void init() {
        ed = std::make_unique<EditorWindow>();
        QVERIFY2(ed->start(), qPrintable(ed->error()));
        dlg = ed->dialog();
    }
    void cleanup() { ed.reset(); }

    void markerKeepsToTheSong_data() {
        QTest::addColumn<int>("latency");
        QTest::newRow("no latency") << 0;
        QTest::newRow("report 150 ms behind the robot") << 150;
    }

    void markerKeepsToTheSong() {
        QFETCH(int, latency);
        const EditorParts& p = dlg->parts();
        // Six rows of 250 ms: 1.5 s of the song.
        QVector<ActionInfo> list(6);
        for (int i = 0; i < list.size(); ++i) {
            list[i].duration = 250;
            list[i].servoPos[0] = 1000 + 100 * i;
        }
        p.document->reset(list);
        p.song->openSong(dir.filePath(QStringLiteral("song.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(p.song->song() != nullptr, 20000);
        p.song->setLatencyMs(latency);

        QVector<Report> reports;
        QVector<Report> marks;
        QObject context;
        connect(p.online, &OnlineRun::rowChanged, &context, [&](int row) {
            // After the song's own handler: the song has been started by the first report.
            QMetaObject::invokeMethod(
                &context,
                [&, row] {
                    reports.append({row, p.song->positionMs()});
                },
                Qt::QueuedConnection);
        });
        connect(p.document, &ActionDocument::markerChanged, &context, [&](int row) {
            if (p.online->isOn()) marks.append({row, p.song->positionMs()});
        });
        QVERIFY(!p.song->isPlaying());
        dlg->runOnlineClick();
        QTRY_VERIFY_WITH_TIMEOUT(!ed->boxes.isEmpty(), 15000);
        QTRY_VERIFY(!p.online->isOn());
        // The run's end stops the song.
        QVERIFY(!p.song->isPlaying());

        QTRY_COMPARE(reports.size(), 6);
        QString seen;
        for (const Report& r : reports) seen += QStringLiteral(" %1:%2").arg(r.row).arg(r.songMs);
        QString marked;
        for (const Report& r : marks) marked += QStringLiteral(" %1:%2").arg(r.row).arg(r.songMs);
        qInfo("song position at each report (row:ms):%s; at each mark:%s", qPrintable(seen),
              qPrintable(marked));
        QCOMPARE(reports.first().row, 0);
        QVERIFY2(std::abs(reports.first().songMs - latency) <= 60, qPrintable(seen));
        for (int i = 0; i < reports.size(); ++i) QCOMPARE(reports[i].row, i);
        // Every row is marked in turn, at the first frame after the song reaches it (a frame is
        // 16 ms; the bound leaves room for a loaded machine and the sanitizers).
        QVector<int> rows;
        for (const Report& m : marks) rows << m.row;
        QCOMPARE(rows.mid(rows.indexOf(1)), (QVector<int>{1, 2, 3, 4, 5}));
        for (const Report& m : marks) {
            if (m.row == 0) continue;
            const qint64 late = m.songMs - (250LL * m.row + latency);
            QVERIFY2(late >= 0 && late <= 60, qPrintable(marked));
        }
    }
};

QTEST_MAIN(SongRunEndToEnd)
#include "test_songrun.moc"
