// The help pictures' copies at their shown size must look exactly as the large picture scaled by
// its label did, and a label is given its picture only once it is shown.
#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QtTest>

#include "ui/shownpicture.h"

namespace {

QImage shownBy(QLabel& label) {
    label.show();
    return label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class TestShownPicture : public QObject {
    Q_OBJECT

private slots:
    void copyLooksAsTheLabelScaledIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("walking help") << "pic1.png" << QSize(400, 400);
        QTest::newRow("shift help") << "pic2.png" << QSize(300, 300);
        QTest::newRow("rotate help") << "pic3.png" << QSize(300, 300);
    }
    void copyLooksAsTheLabelScaledIt() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QCOMPARE(ShownPicture::bestPath(name, size), ":/images/shown/" + name);

        QLabel before;
        before.setScaledContents(true);
        before.resize(size);
        before.setPixmap(QPixmap(":/images/" + name));

        QLabel after;
        after.setScaledContents(true);
        after.resize(size);
        ShownPicture::attach(&after, name);
        QVERIFY(after.pixmap(Qt::ReturnByValue).isNull());
        const QImage got = shownBy(after);
        QCOMPARE(after.pixmap(Qt::ReturnByValue).size(), size);
        QCOMPARE(got, shownBy(before));
    }

    // Another size (another display scale, a changed form) falls back to the picture itself.
    void otherSizesTakeThePicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("scale 2") << "pic1.png" << QSize(800, 800);
        QTest::newRow("no copy") << "pic4.png" << QSize(512, 512);
        QTest::newRow("unscaled label") << "pic2.png" << QSize();
    }
    void otherSizesTakeThePicture() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QCOMPARE(ShownPicture::bestPath(name, size), ":/images/" + name);
    }

    // A label that is already on screen gets its picture at once.
    void visibleLabelLoadsAtOnce() {
        QLabel label;
        label.resize(300, 300);
        label.setScaledContents(true);
        label.show();
        ShownPicture::attach(&label, "pic2.png");
        QVERIFY(!label.pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(300, 300));
    }
};

QTEST_MAIN(TestShownPicture)
#include "test_shownpicture.moc"
