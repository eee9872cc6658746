// The online run's decisions without a window: what follows the end of the list, and when the
// editor claims the port as its only reader.
#include <QSignalSpy>
#include <QtTest>

#include "editor/onlinerun.h"

using AtEnd = OnlineRun::AtEnd;
Q_DECLARE_METATYPE(AtEnd)

class TestOnlineRun : public QObject {
    Q_OBJECT

private slots:
    void listPlayed_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<AtEnd>("next");
        QTest::addColumn<bool>("stillOn");
        QTest::newRow("no run") << false << true << true << AtEnd::Ignored << false;
        QTest::newRow("looping") << true << true << true << AtEnd::Again << true;
        QTest::newRow("once") << true << false << true << AtEnd::Over << false;
        QTest::newRow("looping, robot gone") << true << true << false << AtEnd::Disconnected << false;
        QTest::newRow("once, robot gone") << true << false << false << AtEnd::Disconnected << false;
    }
    void listPlayed() {
        QFETCH(bool, on);
        QFETCH(bool, loop);
        QFETCH(bool, connected);
        QFETCH(AtEnd, next);
        QFETCH(bool, stillOn);
        OnlineRun run;
        if (on) run.startPlaying(run.begin());
        QCOMPARE(run.listPlayed(loop, connected), next);
        QCOMPARE(run.isOn(), stillOn);
    }

    // The claim holds while the window is shown or a run is on, and each change is told once.
    void readerClaim() {
        OnlineRun run;
        QSignalSpy told(&run, &OnlineRun::readerClaimChanged);
        const auto claims = [&] {
            QList<bool> out;
            for (const QList<QVariant>& args : told) out << args.at(0).toBool();
            return out;
        };
        QVERIFY(!run.claimsReader());
        run.setWindowShown(true);
        run.setWindowShown(true);
        QCOMPARE(claims(), QList<bool>{true});
        const int first = run.begin();
        run.setWindowShown(false);  // hidden during a run: still claimed
        QVERIFY(run.claimsReader());
        QCOMPARE(claims(), QList<bool>{true});
        run.startPlaying(first);
        run.end();
        QCOMPARE(claims(), (QList<bool>{true, false}));
        run.begin();  // a run behind a hidden window claims the port
        QCOMPARE(claims(), (QList<bool>{true, false, true}));
        run.listPlayed(false, true);
        QCOMPARE(claims(), (QList<bool>{true, false, true, false}));
    }
};

QTEST_MAIN(TestOnlineRun)
#include "test_onlinerun.moc"
