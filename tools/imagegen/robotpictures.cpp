// The robot pictures: the editor's top view behind the servo cards, the help pictures of the two
// control tabs, the title-bar logo and the window icon.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include "painting.h"
#include "pictures.h"

namespace imagegen {

namespace {

// The editor shows robot.png stretched to 1100 x 500 at (40, 25) in its servo panel and lays the
// servo cards (100 x 85) over it. The joints below are the card centres mapped back into the
// picture, so each card sits on its joint; the right legs mirror the left about kMidX.
constexpr qreal kMidX = 602.5;
const QPointF kLeftLegs[3][4] = {
    // body joint, middle joint, outer joint, foot
    {{545, 172}, {431, 136}, {311, 93}, {212, 56}},
    {{545, 287}, {409, 269}, {273, 287}, {160, 300}},
    {{545, 402}, {431, 433}, {311, 487}, {222, 540}},
};

const QColor kEdge(176, 188, 220);
const QColor kLeg(104, 114, 142);
const QColor kHousing(58, 63, 82);
const QColor kFoot(214, 220, 236);
const QColor kEye(110, 200, 255);

QPointF mirrored(QPointF p) { return QPointF(2 * kMidX - p.x(), p.y()); }

qreal angleDeg(QPointF from, QPointF to) {
    return qRadiansToDegrees(qAtan2(to.y() - from.y(), to.x() - from.x()));
}

// A servo housing along the link that leaves it, with the output hub on the joint.
void drawServo(QPainter& painter, QPointF joint, qreal alongDeg) {
    painter.save();
    painter.translate(joint);
    painter.rotate(alongDeg);
    painter.setPen(QPen(kEdge, 3));
    painter.setBrush(kHousing);
    painter.drawRoundedRect(QRectF(-22, -19, 58, 38), 8, 8);
    painter.setBrush(kEdge);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(0, 0), 9, 9);
    painter.restore();
}

void drawLeg(QPainter& painter, const QPointF (&p)[4]) {
    const qreal widths[3] = {38, 32, 24};
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 3; ++i) {
            // Outline pass first for the whole leg, so no link's outline crosses another's fill.
            const qreal w = pass == 0 ? widths[i] + 6 : widths[i];
            painter.setPen(roundPen(pass == 0 ? kEdge : kLeg, w));
            painter.drawLine(p[i], p[i + 1]);
        }
    }
    // A lighter line on each link gives the metal a little relief.
    painter.setPen(roundPen(QColor(132, 143, 174), 4));
    for (int i = 0; i < 3; ++i) {
        const QPointF a = p[i] + (p[i + 1] - p[i]) * 0.18;
        const QPointF b = p[i] + (p[i + 1] - p[i]) * 0.82;
        painter.drawLine(a, b);
    }
    drawServo(painter, p[1], angleDeg(p[1], p[2]));
    drawServo(painter, p[2], angleDeg(p[2], p[3]));
    painter.setPen(QPen(kEdge, 3));
    painter.setBrush(kFoot);
    painter.drawEllipse(p[3], 15, 15);
}

void drawBody(QPainter& painter) {
    const qreal x = kMidX;
    QLinearGradient shade(0, 110, 0, 480);
    shade.setColorAt(0, QColor(98, 107, 134));
    shade.setColorAt(1, QColor(74, 82, 106));

    // Head module first: the body plate overlaps its upper edge like a bolted-on part.
    QLinearGradient headShade(0, 460, 0, 560);
    headShade.setColorAt(0, QColor(88, 97, 124));
    headShade.setColorAt(1, QColor(70, 78, 101));
    painter.setPen(roundPen(kEdge, 4));
    painter.setBrush(headShade);
    painter.drawRoundedRect(QRectF(x - 74, 456, 148, 98), 26, 26);
    for (int side = -1; side <= 1; side += 2) {
        const QPointF eye(x + side * 36, 516);
        painter.setPen(QPen(kEdge, 3));
        painter.setBrush(QColor(40, 44, 58));
        painter.drawEllipse(eye, 25, 25);
        QRadialGradient lens(eye, 15, eye + QPointF(-4, -5));
        lens.setColorAt(0, kEye.lighter(135));
        lens.setColorAt(1, kEye.darker(160));
        painter.setPen(Qt::NoPen);
        painter.setBrush(lens);
        painter.drawEllipse(eye, 15, 15);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawEllipse(eye + QPointF(-5, -6), 3.5, 3.5);
    }

    const QPolygonF plate({{x - 84, 112},
                           {x + 84, 112},
                           {x + 102, 146},
                           {x + 102, 436},
                           {x + 80, 474},
                           {x - 80, 474},
                           {x - 102, 436},
                           {x - 102, 146}});
    painter.setPen(roundPen(kEdge, 4));
    painter.setBrush(shade);
    painter.drawPolygon(plate);

    // The control board under its cover, and the battery pack along the spine.
    painter.setPen(QPen(QColor(132, 144, 178), 2));
    painter.setBrush(QColor(68, 75, 98));
    painter.drawRoundedRect(QRectF(x - 70, 146, 140, 292), 16, 16);
    painter.setBrush(QColor(84, 93, 120));
    painter.drawRoundedRect(QRectF(x - 34, 200, 68, 180), 10, 10);
    painter.setPen(roundPen(QColor(132, 144, 178), 3));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 232 + i * 38;
        painter.drawLine(QPointF(x - 18, y), QPointF(x + 18, y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kEdge);
    for (const QPointF& bolt :
         {QPointF(x - 84, 130), QPointF(x + 84, 130), QPointF(x - 84, 456), QPointF(x + 84, 456)}) {
        painter.drawEllipse(bolt, 5, 5);
    }
}

void drawRobot(QPainter& painter) {
    for (const auto& leg : kLeftLegs) {
        drawLeg(painter, leg);
        const QPointF right[4] = {mirrored(leg[0]), mirrored(leg[1]), mirrored(leg[2]), mirrored(leg[3])};
        drawLeg(painter, right);
    }
    drawBody(painter);
    for (const auto& leg : kLeftLegs) {
        drawServo(painter, leg[0], 180 + angleDeg(leg[1], leg[0]));
        drawServo(painter, mirrored(leg[0]), 180 + angleDeg(mirrored(leg[1]), mirrored(leg[0])));
    }
}

// A soft shadow under the robot: its silhouette, blurred by shrinking and enlarging it.
QImage softShadow(const QImage& layer, int alpha) {
    QImage silhouette = layer;
    QPainter tint(&silhouette);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(silhouette.rect(), QColor(0, 0, 0, alpha));
    tint.end();
    const QImage small = silhouette.scaled(layer.width() / 8, layer.height() / 8, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
    return small.scaled(layer.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Help pictures: light lines for the dark control pages.
const QColor kLine(228, 232, 244);
const QColor kAccent(0xFC, 0xB5, 0x34);
const QColor kSecond(120, 190, 255);
const QRectF kRobotBox(136, 136, 240, 240);

void beginHelp(QPainter& painter, QImage& canvas) {
    canvas = newCanvas(512, 512);
    painter.begin(&canvas);
    prepare(painter);
}

void drawCardinalArrows(QPainter& painter, qreal from, qreal to) {
    const QPointF c(256, 256);
    const QPointF dirs[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const QPointF& d : dirs) {
        drawArrow(painter, c + d * from, c + d * to, 20);
    }
}

}  // namespace

QImage robotTopView() {
    QImage layer = newCanvas(1200, 606);
    QPainter painter(&layer);
    prepare(painter);
    drawRobot(painter);
    painter.end();

    QImage canvas = newCanvas(1200, 606);
    QPainter compose(&canvas);
    compose.drawImage(QPointF(4, 12), softShadow(layer, 150));
    compose.drawImage(QPointF(0, 0), layer);
    compose.end();
    return finished(canvas);
}

QImage walkHelp() {
    QImage canvas;
    QPainter painter;
    beginHelp(painter, canvas);
    drawRobotLines(painter, kRobotBox, kLine, 3, 0);
    painter.setPen(roundPen(kAccent, 11));
    drawCardinalArrows(painter, 122, 222);
    // Turning: the left arcs run anticlockwise, the right ones clockwise.
    painter.setPen(roundPen(kSecond, 9));
    const QRectF orbit(256 - 188, 256 - 188, 376, 376);
    drawArcArrow(painter, orbit, 112, 46, 18, false);
    drawArcArrow(painter, orbit, 202, 46, 18, false);
    drawArcArrow(painter, orbit, 68, -46, 18, false);
    drawArcArrow(painter, orbit, 338, -46, 18, false);
    painter.end();
    return finished(canvas);
}

QImage shiftHelp() {
    QImage canvas;
    QPainter painter;
    beginHelp(painter, canvas);
    drawRobotLines(painter, kRobotBox, kLine, 3, 0);
    // The body, moved: the feet stay where they are while the body shifts over them.
    painter.save();
    painter.translate(kRobotBox.topLeft() + QPointF(26, -26));
    painter.scale(2.4, 2.4);
    QPen dashed(kSecond, 1.6, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({3, 2.5});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygonF({{50, 17}, {63, 27}, {63, 73}, {50, 83}, {37, 73}, {37, 27}}));
    painter.restore();
    painter.setPen(roundPen(kAccent, 11));
    drawCardinalArrows(painter, 150, 232);
    // A short bar at each arrow's tail marks a shift rather than a walk.
    const QPointF c(256, 256);
    const QPointF dirs[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const QPointF& d : dirs) {
        const QPointF n(-d.y(), d.x());
        painter.drawLine(c + d * 140 + n * 18, c + d * 140 - n * 18);
    }
    painter.end();
    return finished(canvas);
}

QImage rotateHelp() {
    QImage canvas;
    QPainter painter;
    beginHelp(painter, canvas);
    drawRobotLines(painter, kRobotBox, kLine, 3, 0);
    const QRectF acrossBody(256 - 206, 256 - 62, 412, 124);  // rolling, about the long axis
    const QRectF alongBody(256 - 62, 256 - 206, 124, 412);   // pitching, about the cross axis
    QPen behind(kLine, 3, Qt::DashLine, Qt::RoundCap);
    behind.setDashPattern({2, 3});
    painter.setPen(behind);
    painter.setBrush(Qt::NoBrush);
    QPainterPath back;
    back.arcMoveTo(acrossBody, 15);
    back.arcTo(acrossBody, 15, 150);
    back.arcMoveTo(alongBody, 105);
    back.arcTo(alongBody, 105, 150);
    painter.drawPath(back);
    painter.setPen(roundPen(kAccent, 10));
    drawArcArrow(painter, acrossBody, 195, 150, 18, true);
    painter.setPen(roundPen(kSecond, 10));
    drawArcArrow(painter, alongBody, -75, 150, 18, true);
    painter.end();
    return finished(canvas);
}

QImage legHelp() {
    QImage canvas;
    QPainter painter;
    beginHelp(painter, canvas);
    // A piece of the body on the left, the leg reaching out and down to its foot.
    painter.setPen(roundPen(kLine, 7));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(40, 150, 86, 170), 18, 18);
    const QPointF hip(126, 235), knee(246, 150), foot(330, 370);
    const QPointF coxa(176, 228);
    painter.setPen(roundPen(kLine, 16));
    painter.drawPolyline(QPolygonF({hip, coxa, knee, foot}));
    painter.setPen(roundPen(kLine, 6));
    painter.setBrush(QColor(69, 74, 92));
    for (const QPointF& joint : {coxa, knee}) {
        painter.drawEllipse(joint, 17, 17);
    }
    painter.setBrush(kLine);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(foot, 13, 13);
    // The foot's reach: a ring round it and arrows out in four directions.
    QPen ring(kSecond, 4, Qt::DashLine, Qt::RoundCap);
    ring.setDashPattern({2, 2.5});
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(foot, 44, 44);
    painter.setPen(roundPen(kAccent, 10));
    const QPointF dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0.7071, -0.7071}};
    for (const QPointF& d : dirs) {
        drawArrow(painter, foot + d * 62, foot + d * 128, 18);
    }
    painter.end();
    return finished(canvas);
}

QImage logo() {
    QImage canvas = newCanvas(50, 50);
    QPainter painter(&canvas);
    prepare(painter);
    drawRobotLines(painter, QRectF(1, 1, 48, 48), QColor(255, 255, 255), 5, 0);
    painter.end();
    return finished(canvas);
}

QImage windowIcon(int size) {
    QImage canvas = newCanvas(size, size);
    QPainter painter(&canvas);
    prepare(painter);
    // A blue plate under white lines: a mid-tone reads against dark and light panels alike, where
    // dark lines on a transparent ground vanish on a dark panel.
    const qreal margin = size * 0.03;
    const QRectF plate(margin, margin, size - 2 * margin, size - 2 * margin);
    painter.setPen(QPen(QColor(22, 74, 128), qMax<qreal>(1.0, size / 64.0)));
    painter.setBrush(QColor(41, 121, 199));
    painter.drawRoundedRect(plate, size * 0.2, size * 0.2);
    // Small icons get relatively heavier lines, or the legs fade into the task bar.
    const qreal units = size <= 32 ? 7 : 5;
    const qreal inset = size * 0.12;
    drawRobotLines(painter, plate.adjusted(inset, inset, -inset, -inset), QColor(255, 255, 255), units, 1.4);
    painter.end();
    return finished(canvas);
}

}  // namespace imagegen
