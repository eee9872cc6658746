// Songs opened on the loader's thread: the result and rising progress arrive on the loader's
// thread, a refusal names the file, a second load supersedes the first, and a loader destroyed
// mid-way ends its thread.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "audio/songloader.h"
#include "generatedsong.h"

Q_DECLARE_METATYPE(std::shared_ptr<const Song>)

class TestSongLoader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsWithProgress();
    void refusalNamesTheFile();
    void secondLoadSupersedesTheFirst();
    void destroyedWhileLoading();

private:
    QTemporaryDir dir;
    QString song;
};

void TestSongLoader::initTestCase() {
    qRegisterMetaType<std::shared_ptr<const Song>>();
    song = dir.filePath(QStringLiteral("song.wav"));
    QVERIFY(generatedsong::writeClicks(song, 120, 40));
}

void TestSongLoader::loadsWithProgress() {
    SongLoader loader;
    QVector<int> seen;
    connect(&loader, &SongLoader::progress, [&](int p) {
        QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
        seen << p;
    });
    QSignalSpy loaded(&loader, &SongLoader::loaded);
    loader.load(song);
    QVERIFY(loader.isLoading());
    QVERIFY(loaded.wait(20000));
    QVERIFY(!loader.isLoading());
    const auto result = loaded.first().first().value<std::shared_ptr<const Song>>();
    QVERIFY(result);
    QVERIFY(result->beats.size() > 40);
    QVERIFY(seen.size() > 5);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(seen.last(), 1000);
}

void TestSongLoader::refusalNamesTheFile() {
    const QString text = dir.filePath(QStringLiteral("notes.wav"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("la la la");
    f.close();
    SongLoader loader;
    QSignalSpy refused(&loader, &SongLoader::refused);
    loader.load(text);
    QVERIFY(refused.wait(10000));
    QCOMPARE(refused.first().at(0).toString(), QStringLiteral("song_unreadable"));
    QCOMPARE(refused.first().at(1).toStringList().first(), QDir::toNativeSeparators(text));
}

void TestSongLoader::secondLoadSupersedesTheFirst() {
    const QString other = dir.filePath(QStringLiteral("short.wav"));
    QVERIFY(generatedsong::writeClicks(other, 90, 5));
    SongLoader loader;
    QSignalSpy loaded(&loader, &SongLoader::loaded);
    loader.load(song);
    loader.load(other);
    QVERIFY(loaded.wait(20000));
    // Only the second one is told. The first worker was joined before the second began, so its
    // queued report, if any, came before the second's and has been handled already.
    QCoreApplication::processEvents();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().first().value<std::shared_ptr<const Song>>()->path, other);
}

void TestSongLoader::destroyedWhileLoading() {
    // The destructor cancels and joins: nothing arrives afterwards, and nothing hangs.
    auto loader = std::make_unique<SongLoader>();
    QSignalSpy progress(loader.get(), &SongLoader::progress);
    loader->load(song);
    QVERIFY(progress.wait(10000));
    loader.reset();
    QCoreApplication::processEvents();
}

QTEST_GUILESS_MAIN(TestSongLoader)
#include "test_songloader.moc"
