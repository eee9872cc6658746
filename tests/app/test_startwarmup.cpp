// The start's warm-up: the pictures it decodes are the ones QPixmap would have made on the spot,
// under the key QPixmap looks for, and its list is the main window's first frame, no more, no less.
#include <QDir>
#include <QPixmap>
#include <QPixmapCache>
#include <QSet>
#include <QtTest>

#include "app/mainwindow.h"
#include "app/startwarmup.h"
#include "ui/picturewarmup.h"

namespace {

// Every picture compiled in under :/images (the shown-size copies included) that is in the cache.
QSet<QString> cachedPictures() {
    QSet<QString> cached;
    for (const QString& folder : {QStringLiteral(":/images"), QStringLiteral(":/images/shown")}) {
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            const QString path = folder + QLatin1Char('/') + name;
            QPixmap found;
            if (QPixmapCache::find(PictureWarmup::cacheKey(path), &found)) cached.insert(path);
        }
    }
    return cached;
}

}  // namespace

class TestStartWarmup : public QObject {
    Q_OBJECT

private slots:
    void picturesAreThoseDecodedOnTheSpot() {
        const QStringList paths = StartWarmup::firstFramePictures();
        QVector<QImage> onTheSpot;
        for (const QString& path : paths) {
            QPixmapCache::clear();
            onTheSpot.append(QPixmap(path).toImage());
            QVERIFY2(!onTheSpot.last().isNull(), qPrintable(path + " is not among the pictures"));
        }
        QPixmapCache::clear();

        StartWarmup warmup(paths);
        warmup.finish();
        for (int i = 0; i < paths.size(); ++i) {
            QPixmap cached;
            QVERIFY2(QPixmapCache::find(PictureWarmup::cacheKey(paths.at(i)), &cached),
                     qPrintable(paths.at(i)));
            const QImage image = cached.toImage();
            QCOMPARE(image.format(), onTheSpot.at(i).format());
            QVERIFY2(image == onTheSpot.at(i), qPrintable(paths.at(i) + " has other pixels"));
        }
    }

    void aPictureAlreadyCachedStays() {
        const QString path = QStringLiteral(":/images/icon.png");
        QPixmapCache::clear();
        QPixmap mine(8, 8);
        mine.fill(Qt::red);
        QPixmapCache::insert(PictureWarmup::cacheKey(path), mine);
        StartWarmup warmup({path, QStringLiteral(":/images/none.png")});
        warmup.finish();
        QPixmap cached;
        QVERIFY(QPixmapCache::find(PictureWarmup::cacheKey(path), &cached));
        QCOMPARE(cached.cacheKey(), mine.cacheKey());
        QVERIFY(!QPixmapCache::find(PictureWarmup::cacheKey(QStringLiteral(":/images/none.png")), &cached));
    }

    // A picture added to the first frame and not to the list is decoded on the user-interface
    // thread again; one listed that the frame does not draw is decoded and kept for nothing.
    void listIsTheFirstFrame() {
        QPixmapCache::clear();
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grab();  // the first frame, drawn whole (the drop-down arrows are read when drawn)
        QSet<QString> drawn = cachedPictures();
        // Decoded ahead for the editor, on a thread of its own.
        drawn.remove(QStringLiteral(":/images/robot.png"));
        const QStringList listed = StartWarmup::firstFramePictures();
        const QSet<QString> warmed(listed.begin(), listed.end());
        QStringList unlisted = QSet<QString>(drawn).subtract(warmed).values();
        QStringList undrawn = QSet<QString>(warmed).subtract(drawn).values();
        unlisted.sort();
        undrawn.sort();
        QVERIFY2(unlisted.isEmpty(), qPrintable("drawn but not decoded ahead: " + unlisted.join(", ")));
        QVERIFY2(undrawn.isEmpty(), qPrintable("decoded ahead but not drawn: " + undrawn.join(", ")));
    }
};

QTEST_MAIN(TestStartWarmup)
#include "test_startwarmup.moc"
