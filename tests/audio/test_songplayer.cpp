// The song's playback against SDL's outputs without sound: "dummy" at the song's own pace, and
// "disk" into /dev/null without its pauses, which plays a minute of song in well under a second.
// The playhead a view shows, read at a view's frame rate, keeps within 10 ms of the output's
// clock all the way, and the clock counts the song through to its end.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "audio/songplayer.h"
#include "generatedsong.h"

class TestSongPlayer : public QObject {
    Q_OBJECT

private slots:
    void playheadKeepsToTheClock_data();
    void playheadKeepsToTheClock();
    void playsFromAPosition();
    void refusesWhatIsNoSong();

private:
    QTemporaryDir dir;
};

void TestSongPlayer::playheadKeepsToTheClock_data() {
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<double>("seconds");
    QTest::newRow("dummy, 3 s at the song's pace") << QByteArray("dummy") << 3.0;
    QTest::newRow("disk, 60 s faster than real time") << QByteArray("disk") << 60.0;
}

void TestSongPlayer::playheadKeepsToTheClock() {
    QFETCH(QByteArray, driver);
    QFETCH(double, seconds);
    qputenv("SDL_AUDIODRIVER", driver);
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    qputenv("SDL_DISKAUDIODELAY", "0");
    const QString path = dir.filePath(QStringLiteral("song%1.wav").arg(seconds));
    QVERIFY(generatedsong::writeClicks(path, 120, seconds));

    SongPlayer player;
    QString error;
    QVERIFY2(player.open(path, &error), qPrintable(error));
    QCOMPARE(player.driver(), QString::fromLatin1(driver));
    QCOMPARE(player.rate(), 44100);
    QSignalSpy ended(&player, &SongPlayer::ended);

    double worst = 0;
    double lastPlayhead = 0;
    int samples = 0;
    bool backwards = false;
    QTimer frame;
    frame.setInterval(driver == "dummy" ? 16 : 0);
    connect(&frame, &QTimer::timeout, [&]() {
        const SongPlayer::Reading now = player.read();
        const double playhead = now.position;
        const double clock = now.clock;
        worst = std::max(worst, std::abs(playhead - clock));
        backwards = backwards || playhead + 1e-9 < lastPlayhead;
        lastPlayhead = playhead;
        ++samples;
    });
    player.play(0);
    frame.start();
    QVERIFY(ended.wait(static_cast<int>(seconds * 1000) + 20000));
    frame.stop();

    QVERIFY(!player.isPlaying());
    qInfo("%s: the playhead at most %.2f ms from the clock over %.0f s of song", driver.constData(),
          worst * 1000, seconds);
    QVERIFY2(worst <= 0.010, qPrintable(QStringLiteral("%1 ms").arg(worst * 1000)));
    QVERIFY(!backwards);
    QVERIFY2(samples >= 100, qPrintable(QString::number(samples)));
    // The end comes once the output took the whole song (faster than real time the output takes
    // more silence before the stop reaches it).
    QVERIFY2(player.clockSeconds() >= seconds - 0.01, qPrintable(QString::number(player.clockSeconds())));
}

void TestSongPlayer::playsFromAPosition() {
    qputenv("SDL_AUDIODRIVER", "dummy");
    const QString path = dir.filePath(QStringLiteral("position.wav"));
    QVERIFY(generatedsong::writeClicks(path, 120, 10));
    SongPlayer player;
    QVERIFY(player.open(path));
    player.play(7.5);
    QVERIFY(player.isPlaying());
    QVERIFY(player.positionSeconds() >= 7.5);
    QTRY_VERIFY(player.clockSeconds() > 7.6);
    player.stop();
    const double stopped = player.positionSeconds();
    QVERIFY(stopped < 9.5);
    // Stopped, the position stands still: it does not move within 50 ms (a playhead run by a timer
    // of its own would, and this ends as soon as it does).
    QVERIFY(!QTest::qWaitFor([&] { return player.positionSeconds() != stopped; }, 50));
}

void TestSongPlayer::refusesWhatIsNoSong() {
    qputenv("SDL_AUDIODRIVER", "dummy");
    const QString path = dir.filePath(QStringLiteral("letter.wav"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a song");
    f.close();
    SongPlayer player;
    QString error;
    QVERIFY(!player.open(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!player.isOpen());
    player.play(0);  // nothing to play: no effect
    QVERIFY(!player.isPlaying());
}

QTEST_GUILESS_MAIN(TestSongPlayer)
#include "test_songplayer.moc"
