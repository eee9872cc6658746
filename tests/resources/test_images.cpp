// The compiled-in pictures: every path the windows use resolves, with the size, alpha and colours
// the widgets depend on. The pad pictures double as click masks, so their shapes are checked
// pixel by pixel against the pad's geometry.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QtMath>
#include <QtTest>
#include <cmath>

#include "testpaths.h"

namespace {

// The ":/" start sends the lookup to the resources compiled into the program, so these tests need
// no picture files on disk.
const QString kPrefix = QStringLiteral(":/images/");

// The name is relative to kPrefix, and the size is the exact one in pixels, not a minimum.
struct Entry {
    const char* name;
    QSize size;
};

// Both the per-picture test and the folder test read this table. A new picture needs an entry here
// and a higher total in folderHoldsExactlyTheCatalogue.
const Entry kPngs[] = {
    {"icon.png", {50, 50}},           {"mini.png", {30, 30}},      {"normal.png", {30, 30}},
    {"close.png", {30, 30}},          {"connect.png", {150, 150}}, {"disconnect.png", {150, 150}},
    {"c_down.png", {21, 23}},         {"index.png", {23, 21}},     {"play-online.png", {120, 120}},
    {"pause-online.png", {120, 120}}, {"robot.png", {1200, 606}},  {"pic1.png", {512, 512}},
    {"pic2.png", {512, 512}},         {"pic3.png", {512, 512}},    {"pic4.png", {512, 512}},
    {"success.png", {100, 100}},      {"error.png", {100, 100}},   {"info.png", {100, 100}},
    {"center.png", {90, 90}},         {"bg_center.png", {90, 90}}, {"up.png", {171, 90}},
    {"bg_up.png", {171, 90}},         {"down.png", {171, 90}},     {"bg_down.png", {171, 90}},
    {"left.png", {90, 171}},          {"bg_left.png", {90, 171}},  {"right.png", {90, 171}},
    {"bg_right.png", {90, 171}},      {"gamepad.png", {100, 100}},
};

// Where each pad button sits in the 260 x 260 pad.
struct PadButton {
    const char* name;
    // Left, top, width and height in pad pixels. Pixel (x, y) of the picture therefore lands at
    // (rect.x() + x, rect.y() + y) of the pad.
    QRect rect;
};

// The order counts: padMasksDoNotOverlap uses the position in this table as the button's number,
// from 0 for the centre to 4 for the right. Neighbouring segments share a square: up covers
// columns 44 to 214 and rows 0 to 89, left covers columns 0 to 89 and rows 44 to 214, so both
// cover 44 to 89 each way.
const PadButton kPadButtons[] = {
    {"center.png", QRect(85, 85, 90, 90)},  {"up.png", QRect(44, 0, 171, 90)},
    {"down.png", QRect(44, 170, 171, 90)},  {"left.png", QRect(0, 44, 90, 171)},
    {"right.png", QRect(170, 44, 90, 171)},
};

// qRgb sets alpha to 255, so comparing a pixel with one of these constants also demands that it is
// fully opaque.
const QRgb kPadNormal = qRgb(110, 118, 139);
const QRgb kPadHighlight = qRgb(132, 151, 198);
const QRgb kWhite = qRgb(255, 255, 255);

// The common format lets the tests read alpha and plain, non-premultiplied colours the same way
// for every picture. A name that does not resolve gives a null image here, without a message.
QImage load(const QString& name) { return QImage(kPrefix + name).convertToFormat(QImage::Format_ARGB32); }

// The casts to quint8 matter where char is signed: a byte of 0xC4 would otherwise become negative
// and set the high bits of the result. Bytes 0x34 0x12 give 0x1234. The caller makes sure that at
// + 1 is inside the array.
quint16 le16(const QByteArray& b, int at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }

// The high half is widened to quint32 before the shift. As a quint16 it would be promoted to a
// signed int, which a value of 0x8000 or more would overflow.
quint32 le32(const QByteArray& b, int at) { return quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16; }

}  // namespace

class TestImages : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the one ending in _data fills a table, and its partner then
    // runs once for each row.
    void pngIsThereWithSizeAndAlpha_data();
    void pngIsThereWithSizeAndAlpha();
    void folderHoldsExactlyTheCatalogue();
    void padPairs_data();
    void padPairs();
    void padShapesStayInsideTheirRing();
    void padMasksDoNotOverlap();
    void opaqueColours_data();
    void opaqueColours();
    void lampsAreLighterAtTheRim_data();
    void lampsAreLighterAtTheRim();
    void iconFileDirectory();
    void iconFileReadsThroughQt();
    void iconReadsOnDarkAndLightPanels_data();
    void iconReadsOnDarkAndLightPanels();
};

void TestImages::pngIsThereWithSizeAndAlpha_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const Entry& e : kPngs) {
        QTest::newRow(e.name) << QString::fromLatin1(e.name) << e.size;
    }
}

void TestImages::pngIsThereWithSizeAndAlpha() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QImageReader reader(kPrefix + name);
    // The reader finds the format from the content, not from the file name. A path that does not
    // resolve gives an empty format and already fails here.
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    // Ask this of the picture as decoded. After the conversion below the answer would be yes for
    // any picture.
    QVERIFY(image.hasAlphaChannel());
    // Every picture is a shape on a transparent ground; the corners must let the window show.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    for (const QPoint& corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        QVERIFY2(qAlpha(argb.pixel(corner)) == 0,
                 qPrintable(QStringLiteral("corner %1,%2").arg(corner.x()).arg(corner.y())));
    }
    // And something must be drawn.
    bool anyOpaque = false;
    // Both loop conditions look at the flag, so the search ends at the first opaque pixel instead
    // of walking all 1200 x 606 pixels of the largest picture.
    for (int y = 0; y < argb.height() && !anyOpaque; ++y) {
        for (int x = 0; x < argb.width() && !anyOpaque; ++x) {
            anyOpaque = qAlpha(argb.pixel(x, y)) == 255;
        }
    }
    QVERIFY(anyOpaque);
}

// Comparing whole sets works in both directions: a picture missing from the folder fails, and so
// does a file nobody has listed.
void TestImages::folderHoldsExactlyTheCatalogue() {
    QSet<QString> expected{QStringLiteral("icon.ico")};
    for (const Entry& e : kPngs) {
        expected.insert(QString::fromLatin1(e.name));
    }
    // A set swallows duplicates, so a name entered twice in kPngs would go unnoticed without this
    // count. It is 29 PNG files and the one icon file.
    QCOMPARE(expected.size(), 30);
    const QStringList present = QDir(QStringLiteral(":/images")).entryList(QDir::Files);
    QCOMPARE(QSet<QString>(present.begin(), present.end()), expected);
}

void TestImages::padPairs_data() {
    QTest::addColumn<QString>("name");
    for (const PadButton& b : kPadButtons) {
        QTest::newRow(b.name) << QString::fromLatin1(b.name);
    }
}

void TestImages::padPairs() {
    QFETCH(QString, name);
    const QImage normal = load(name);
    const QImage held = load(QStringLiteral("bg_") + name);
    // This has to hold before the loops below, which read both pictures at coordinates taken from
    // the normal one.
    QCOMPARE(held.size(), normal.size());
    // The middle of each picture lies inside its drawn shape. For up.png it is (85, 45), about 85
    // pixels above the pad centre and so within the ring.
    const QPoint mid(normal.width() / 2, normal.height() / 2);
    QCOMPARE(normal.pixel(mid), kPadNormal);
    QCOMPARE(held.pixel(mid), kPadHighlight);
    // Both looks share one shape, so hovering never changes what the mask covers.
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            // Only the side of the threshold counts, not the exact alpha. Values of 130 and 200
            // agree, while 120 and 140 would let hovering change the clickable shape.
            if ((qAlpha(normal.pixel(x, y)) >= 128) != (qAlpha(held.pixel(x, y)) >= 128)) {
                QFAIL(qPrintable(QStringLiteral("shapes differ at %1,%2").arg(x).arg(y)));
            }
        }
    }
}

void TestImages::padShapesStayInsideTheirRing() {
    // Measured from the pad centre: the disc ends at 45, the ring runs from 52 to 129; the margins
    // allow for the anti-aliased rim of a pixel whose centre lies just outside.
    for (const PadButton& b : kPadButtons) {
        const bool isCenter = QByteArray(b.name) == "center.png";
        // The empty prefix stands for the normal look, so both looks of each button are measured.
        for (const QString& prefix : {QString(), QStringLiteral("bg_")}) {
            const QImage image = load(prefix + QString::fromLatin1(b.name));
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Distance from the pad centre (130, 130) to the centre of the pixel, hence
                    // the added 0.5. Pixel (0, 0) of center.png sits at pad (85, 85), which gives
                    // hypot(-44.5, -44.5), about 62.9, so it must be empty.
                    const qreal r = std::hypot(b.rect.x() + x + 0.5 - 130, b.rect.y() + y + 0.5 - 130);
                    const bool outside = isCenter ? r > 45.75 : (r < 51.25 || r > 129.75);
                    // Stricter than the click threshold of 128: even the faintest trace of colour
                    // outside the ring fails.
                    if (outside && qAlpha(image.pixel(x, y)) != 0) {
                        QFAIL(qPrintable(QStringLiteral("%1%2 drawn at %3,%4 (radius %5)")
                                             .arg(prefix, QString::fromLatin1(b.name))
                                             .arg(x)
                                             .arg(y)
                                             .arg(r)));
                    }
                }
            }
        }
    }
}

void TestImages::padMasksDoNotOverlap() {
    // The buttons' rectangles overlap at the diagonals; a click there must reach exactly one button,
    // so the opaque halves of the masks may not meet, and the gaps between segments must be clear.
    QVector<int> owners(260 * 260, -1);
    int index = 0;
    for (const PadButton& b : kPadButtons) {
        const QImage image = load(QString::fromLatin1(b.name));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) < 128) {
                    continue;
                }
                // Taken by reference, so the assignment below writes into the map. Pixel (10, 5)
                // of up.png goes to 5 * 260 + 54 = 1354. The index stays in range because every
                // rectangle in the table ends within 260 x 260.
                int& owner = owners[(b.rect.y() + y) * 260 + b.rect.x() + x];
                // Each button visits a pad pixel at most once, so a number found here always
                // belongs to an earlier button.
                if (owner != -1) {
                    QFAIL(qPrintable(QStringLiteral("%1 and %2 both opaque at pad %3,%4")
                                         .arg(kPadButtons[owner].name, b.name)
                                         .arg(b.rect.x() + x)
                                         .arg(b.rect.y() + y)));
                }
                owner = index;
            }
        }
        ++index;
    }
    struct Probe {
        QPoint at;
        int owner;
    };
    // A point 90 from the centre along a diagonal, in the middle of the ring's width. The offset
    // is about 63.6 each way, so the probes below land at (194, 66) and (66, 194), where two
    // rectangles overlap.
    const qreal d = 90 / qSqrt(2);
    // The owners are positions in kPadButtons. (130, 81) lies 49 above the centre, in the gap
    // between the disc and the ring, and so belongs to nobody.
    const Probe probes[] = {
        {{130, 130}, 0},
        {{130, 40}, 1},
        {{130, 220}, 2},
        {{40, 130}, 3},
        {{220, 130}, 4},
        {{130, 5}, 1},
        {{255, 130}, 4},
        {{130, 81}, -1},
        {QPoint(qRound(130 + d), qRound(130 - d)), -1},
        {QPoint(qRound(130 - d), qRound(130 + d)), -1},
        {{0, 0}, -1},
        {{259, 259}, -1},
    };
    // The overlap check alone would pass with masks that are entirely transparent. The probes
    // prove that each button does own its part of the pad.
    for (const Probe& p : probes) {
        QVERIFY2(owners[p.at.y() * 260 + p.at.x()] == p.owner,
                 qPrintable(QStringLiteral("pad %1,%2").arg(p.at.x()).arg(p.at.y())));
    }
}

void TestImages::opaqueColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");
    // Ground colour beside the glyph, then the glyph itself.
    QTest::newRow("success ground") << "success.png" << QPoint(18, 50) << qRgb(0x52, 0xC4, 0x1A);
    QTest::newRow("success tick") << "success.png" << QPoint(44, 65) << kWhite;
    QTest::newRow("error ground") << "error.png" << QPoint(18, 50) << qRgb(0xF5, 0x22, 0x2D);
    QTest::newRow("error cross") << "error.png" << QPoint(50, 50) << kWhite;
    QTest::newRow("info ground") << "info.png" << QPoint(18, 50) << qRgb(0x18, 0x90, 0xFF);
    QTest::newRow("info stem") << "info.png" << QPoint(50, 60) << kWhite;
    QTest::newRow("info dot") << "info.png" << QPoint(50, 28) << kWhite;
    // The dot was probed at row 28 and the stem at row 60. Ground colour at row 38 shows that the
    // two do not run together.
    QTest::newRow("info gap") << "info.png" << QPoint(50, 38) << qRgb(0x18, 0x90, 0xFF);
    QTest::newRow("play ground") << "play-online.png" << QPoint(15, 60) << qRgb(0xFC, 0xB5, 0x34);
    QTest::newRow("play triangle") << "play-online.png" << QPoint(60, 60) << kWhite;
    QTest::newRow("pause ground") << "pause-online.png" << QPoint(15, 60) << qRgb(0xF3, 0x98, 0x00);
    QTest::newRow("pause square") << "pause-online.png" << QPoint(60, 60) << kWhite;
    QTest::newRow("combo arrow") << "c_down.png" << QPoint(10, 10) << kWhite;
    QTest::newRow("row marker") << "index.png" << QPoint(10, 10) << qRgb(0, 0, 0);
    QTest::newRow("minimise bar") << "mini.png" << QPoint(15, 14) << kWhite;
    QTest::newRow("close cross") << "close.png" << QPoint(15, 15) << kWhite;
    QTest::newRow("maximise frame") << "normal.png" << QPoint(8, 15) << kWhite;
}

void TestImages::opaqueColours() {
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    const QRgb pixel = load(name).pixel(at);
    // fromRgba keeps the pixel's alpha, while the QColor made from the expected value is opaque.
    // The right colour at half strength therefore fails too.
    QCOMPARE(QColor::fromRgba(pixel), QColor(colour));
    // The outline of the maximise button is a frame, not a filled square.
    if (name == QLatin1String("normal.png")) {
        // The row's own probe sits on the frame at its left side; this one is the middle of the 30
        // x 30 picture.
        QCOMPARE(qAlpha(load(name).pixel(15, 15)), 0);
    }
}

void TestImages::lampsAreLighterAtTheRim_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channel");  // 0 red, 1 green: the one that dominates
    QTest::newRow("connect") << "connect.png" << 1;
    QTest::newRow("disconnect") << "disconnect.png" << 0;
}

void TestImages::lampsAreLighterAtTheRim() {
    QFETCH(QString, name);
    QFETCH(int, channel);
    const QImage image = load(name);
    // The chosen channel must lead the stronger of the other two by more than 40 on a fully opaque
    // pixel. With channel 1, (60, 200, 90) passes because 200 is above 130.
    const auto dominant = [channel](QRgb c) {
        const int main = channel == 0 ? qRed(c) : qGreen(c);
        const int other = channel == 0 ? qMax(qGreen(c), qBlue(c)) : qMax(qRed(c), qBlue(c));
        return qAlpha(c) == 255 && main > other + 40;
    };
    // The lamps are 150 x 150, so this is the middle; the rim sample is taken in the same column,
    // near the top edge.
    const QRgb core = image.pixel(75, 75);
    const QRgb rim = image.pixel(75, 8);
    QVERIFY(dominant(core));
    QVERIFY(dominant(rim));
    // The hue was checked first at both points, so a rim that is merely white or grey cannot pass
    // as a lighter one.
    QVERIFY(qGray(rim) > qGray(core) + 20);
}

// Reads the icon's directory by hand, so the file is checked even where Qt has no plugin for the
// format.
void TestImages::iconFileDirectory() {
    QFile file(kPrefix + QStringLiteral("icon.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() >= 6);
    // An icon file starts with a reserved zero, then the type, 1 for icons, then the number of
    // images.
    QCOMPARE(le16(bytes, 0), quint16(0));
    QCOMPARE(le16(bytes, 2), quint16(1));
    const int count = le16(bytes, 4);
    QCOMPARE(count, 6);
    // The loop reads 16 bytes for each entry, so the whole directory, 6 + 16 * 6 = 102 bytes, must
    // be there first.
    QVERIFY(bytes.size() >= 6 + 16 * count);
    QList<int> sides;
    for (int i = 0; i < count; ++i) {
        const int at = 6 + 16 * i;
        // One byte cannot hold 256, so the format writes that side as 0.
        const int w = quint8(bytes[at]) == 0 ? 256 : quint8(bytes[at]);
        const int h = quint8(bytes[at + 1]) == 0 ? 256 : quint8(bytes[at + 1]);
        QCOMPARE(w, h);
        const quint32 size = le32(bytes, at + 8);
        const quint32 offset = le32(bytes, at + 12);
        // The sum is made in 64 bits. In 32 bits an offset of 0xFFFFFFF0 with a size of 0x20 would
        // wrap to 0x10 and seem to fit.
        QVERIFY(quint64(offset) + size <= quint64(bytes.size()));
        // Each entry is a PNG of the size its directory entry claims, with alpha.
        const QImage entry = QImage::fromData(bytes.mid(int(offset), int(size)), "PNG");
        QCOMPARE(entry.size(), QSize(w, w));
        QVERIFY(entry.hasAlphaChannel());
        QCOMPARE(qAlpha(entry.pixel(0, 0)), 0);
        sides.append(w);
    }
    // A list keeps the order, so the directory must also run from the largest image to the
    // smallest.
    QCOMPARE(sides, (QList<int>{256, 128, 96, 48, 32, 16}));
}

void TestImages::iconFileReadsThroughQt() {
    if (!QImageReader::supportedImageFormats().contains("ico")) {
        QSKIP("no ico image plugin; the directory test covers the file");
    }
    QImageReader reader(kPrefix + QStringLiteral("icon.ico"), "ico");
    QCOMPARE(reader.imageCount(), 6);
    QSet<int> sides;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        // With exactly six images, a side that occurs twice would leave the set one short and fail
        // the comparison below.
        sides.insert(image.width());
    }
    QCOMPARE(sides, (QSet<int>{256, 128, 96, 48, 32, 16}));
}

namespace {

// WCAG's relative luminance and contrast ratio (1 to 21).
double luminance(QRgb c) {
    // Undoes the sRGB curve, so that the weights below apply to amounts of light. 0 gives 0 and
    // 255 gives 1.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The lighter colour goes on top, so the order of the arguments does not matter. Black and white
// give 1.05 / 0.05 = 21, and two equal colours give 1.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Passing on both black and white takes middle tones. A colour reaches 3:1 on black from a
// luminance of 0.10, since 0.15 / 0.05 = 3, and on white up to 0.30, since 1.05 / 0.35 = 3.
void TestImages::iconReadsOnDarkAndLightPanels_data() {
    QTest::addColumn<QRgb>("panel");
    QTest::newRow("dark panel") << qRgb(0x20, 0x20, 0x20);
    QTest::newRow("black panel") << qRgb(0, 0, 0);
    QTest::newRow("light panel") << qRgb(0xf0, 0xf0, 0xf0);
    QTest::newRow("white panel") << qRgb(0xff, 0xff, 0xff);
}

// Most of what the icon covers stands out from the panel it is shown on (contrast at least 3:1,
// the usual bar for graphics), in every size: dark lines on a transparent ground vanish on a dark
// panel.
void TestImages::iconReadsOnDarkAndLightPanels() {
    QFETCH(QRgb, panel);
    for (int side : {16, 32, 48, 96, 128, 256}) {
        // These icons are read from the source tree, not from the compiled-in pictures. The single
        // arg call fills both places of %1, as in 16x16.
        const QString path =
            QDir(testpaths::sourceDir())
                .filePath(QStringLiteral("resources/desktop/icons/%1x%1/apps/vantorik.png").arg(side));
        const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        int covered = 0, standing = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QRgb p = icon.pixel(x, y);
                // contrast ignores alpha, so faint edge pixels are left out rather than judged by
                // a colour that barely shows.
                if (qAlpha(p) < 128) continue;
                ++covered;
                if (contrast(p, panel) >= 3.0) ++standing;
            }
        }
        // An empty icon would pass the next check with 0 >= 0. More than a quarter of the area
        // must be covered, which for 16 x 16 means over 64 pixels.
        QVERIFY2(covered > icon.width() * icon.height() / 4, qPrintable(path));
        // At least 60 percent, worked out in whole numbers: of 200 covered pixels, 120 must stand
        // out.
        QVERIFY2(
            standing * 10 >= covered * 6,
            qPrintable(QStringLiteral("%1: %2 of %3 pixels stand out").arg(path).arg(standing).arg(covered)));
    }
}

// Starts a QCoreApplication only, so the test runs without a display; QImage needs no more than
// that.
QTEST_GUILESS_MAIN(TestImages)
#include "test_images.moc"
