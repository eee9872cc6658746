// A picture decoded ahead must be the one a form's QPixmap(path) then takes from the cache, with
// the same pixels as a picture decoded on the spot.
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QtTest>

#include "ui/picturewarmup.h"

class TestPictureWarmup : public QObject {
    Q_OBJECT

private slots:
    void formFindsTheDecodedPicture() {
        const QString path = QStringLiteral(":/images/robot.png");
        QPixmapCache::clear();
        const QImage decodedHere(path);
        QPixmapCache::clear();

        PictureWarmup* warmup = PictureWarmup::start({path, QStringLiteral(":/images/pic4.png")}, this);
        QSignalSpy ready(warmup, &PictureWarmup::ready);
        QVERIFY(ready.wait(10000));
        QPixmap cached;
        QVERIFY2(QPixmapCache::find(PictureWarmup::cacheKey(path), &cached), "not under QPixmap's own key");

        const QPixmap asTheFormLoadsIt(path);
        QCOMPARE(asTheFormLoadsIt.cacheKey(), cached.cacheKey());
        QCOMPARE(asTheFormLoadsIt.toImage().convertToFormat(QImage::Format_ARGB32),
                 decodedHere.convertToFormat(QImage::Format_ARGB32));
        delete warmup;
    }

    // Decoded at the size a label with scaled contents shows it, the picture draws the label's
    // pixels exactly, for a picture with alpha and one without.
    void pictureAtItsShownSizeDrawsTheSame_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("robot, alpha") << QStringLiteral(":/images/robot.png") << QSize(1100, 500);
        QTest::newRow("smaller, opaque") << QStringLiteral(":/images/pic4.png") << QSize(300, 170);
    }
    void pictureAtItsShownSizeDrawsTheSame() {
        QFETCH(QString, path);
        QFETCH(QSize, shown);
        QPixmapCache::clear();
        const auto drawn = [&shown](const QPixmap& pixmap) {
            QLabel label;
            label.setScaledContents(true);
            label.setPixmap(pixmap);
            label.resize(shown);
            return label.grab().toImage();
        };
        const QImage whole = drawn(QPixmap(path));
        QPixmapCache::clear();

        PictureWarmup* warmup = PictureWarmup::start(QVector<PictureWarmup::Picture>{{path, shown}}, this);
        QSignalSpy ready(warmup, &PictureWarmup::ready);
        QVERIFY(ready.wait(10000));
        const QPixmap asTheFormLoadsIt(path);
        QCOMPARE(asTheFormLoadsIt.size(), shown);
        QCOMPARE(drawn(asTheFormLoadsIt), whole);
        delete warmup;
    }

    // A missing picture is skipped; ending the program while decoding waits for the thread.
    void missingPictureAndEarlyEnd() {
        QPixmapCache::clear();
        auto* warmup = PictureWarmup::start({QStringLiteral(":/images/none.png")}, nullptr);
        QSignalSpy ready(warmup, &PictureWarmup::ready);
        QVERIFY(ready.wait(10000));
        QPixmap cached;
        QVERIFY(!QPixmapCache::find(PictureWarmup::cacheKey(QStringLiteral(":/images/none.png")), &cached));
        delete warmup;
        delete PictureWarmup::start({QStringLiteral(":/images/robot.png")}, nullptr);
    }
};

QTEST_MAIN(TestPictureWarmup)
#include "test_picturewarmup.moc"
