#include "render/robotpainter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "kinematics/posecheck.h"

using namespace kinematics;

namespace robotpainter {

const QColor kBackground(42, 44, 59);
const QColor kTipping(226, 52, 52);
const QColor kColliding(222, 60, 222);
const QColor kFlagged(255, 214, 0);

namespace {

const QColor kGrid(78, 82, 104);
const QColor kBodyTop(110, 118, 139);
const QColor kHead(244, 160, 27);
const QColor kCoxa(132, 151, 198);
const QColor kFemur(244, 160, 27);
const QColor kTibia(224, 228, 238);
const QColor kFootDown(90, 200, 120);

constexpr double kGridHalf = 400;
constexpr double kGridStep = 50;

// One thing to draw: a filled polygon, or a thick line of a leg with round ends.
struct Item {
    double depth;
    QPolygonF polygon;
    QColor fill;
    QPen pen;
    bool line;
};

Point3 lifted(Point3 p, double dz) { return {p.x, p.y, p.z + dz}; }
Point3 along(Point3 p, Point3 axis, double d) {
    return {p.x + axis.x * d, p.y + axis.y * d, p.z + axis.z * d};
}
double dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

QColor shaded(const QColor& c, double light) {
    light = std::clamp(light, 0.25, 1.0);
    return QColor::fromRgbF(c.redF() * light, c.greenF() * light, c.blueF() * light);
}

class Scene {
public:
    Scene(const QRectF& area, const Camera& camera) : area_(area), camera_(camera) {}

    void polygon(const std::vector<Point3>& points, const QColor& fill, const QPen& pen,
                 double depthBias = 0) {
        Item item{0, {}, fill, pen, false};
        for (const Point3& p : points) {
            const Camera::Projected pr = camera_.project(p, area_);
            if (pr.depth < Camera::kNear) return;
            item.polygon << pr.at;
            item.depth += pr.depth;
        }
        item.depth = item.depth / double(points.size()) + depthBias;
        items_.push_back(item);
    }

    void segment(Point3 a, Point3 b, const QColor& colour, double widthMm) {
        const Camera::Projected pa = camera_.project(a, area_);
        const Camera::Projected pb = camera_.project(b, area_);
        if (pa.depth < Camera::kNear || pb.depth < Camera::kNear) return;
        // Width in pixels from the segment's middle: nearer is thicker.
        const Camera::Projected mid =
            camera_.project({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}, area_);
        const Camera::Projected edge =
            camera_.project({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2 + widthMm}, area_);
        const double px = std::max(1.5, std::hypot(edge.at.x() - mid.at.x(), edge.at.y() - mid.at.y()));
        // Farther segments are darker, which keeps the legs apart where they cross.
        const double light = 1.15 - (mid.depth - 700) / 600;
        QPen pen(shaded(colour, light), px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        items_.push_back(
            {(pa.depth + pb.depth) / 2, QPolygonF(QVector<QPointF>{pa.at, pb.at}), QColor(), pen, true});
    }

    void draw(QPainter& painter) {
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return a.depth > b.depth; });
        for (const Item& item : items_) {
            painter.setPen(item.pen);
            if (item.line) {
                painter.drawLine(item.polygon[0], item.polygon[1]);
            } else {
                painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : Qt::NoBrush);
                painter.drawPolygon(item.polygon);
            }
        }
    }

private:
    QRectF area_;
    Camera camera_;
    std::vector<Item> items_;
};

void drawGrid(QPainter& painter, const QRectF& area, const Camera& camera) {
    painter.setPen(QPen(kGrid, 1));
    for (double v = -kGridHalf; v <= kGridHalf + 1e-9; v += kGridStep) {
        for (int axis = 0; axis < 2; ++axis) {
            const Point3 a = axis ? Point3{v, -kGridHalf, 0} : Point3{-kGridHalf, v, 0};
            const Point3 b = axis ? Point3{v, kGridHalf, 0} : Point3{kGridHalf, v, 0};
            const Camera::Projected pa = camera.project(a, area);
            const Camera::Projected pb = camera.project(b, area);
            if (pa.depth < Camera::kNear || pb.depth < Camera::kNear) continue;
            painter.drawLine(pa.at, pb.at);
        }
    }
}

}  // namespace

Plate plate(const RobotModel& model, const BodyPose& pose) {
    const double h = pose.bodyHeight;
    const Point3 up = pose.axes[2];
    Plate out;
    for (int leg = 0; leg < kLegCount; ++leg) {
        const Point3 mount = lifted(pose.legs[size_t(leg)].mount, h);
        out.top[size_t(leg)] = along(mount, up, kPlateHalfThickness);
        out.bottom[size_t(leg)] = along(mount, up, -kPlateHalfThickness);
    }
    // A little above the top, so that it is not hidden in it.
    const auto onTop = [&](double forward, double left) {
        return along(along(along(Point3{0, 0, h}, pose.axes[0], forward), pose.axes[1], left), up,
                     kPlateHalfThickness + 0.5);
    };
    const double front = model.bodyLength / 2;
    out.head = {onTop(front, -model.bodyWidth / 4), onTop(front, model.bodyWidth / 4), onTop(front + 22, 0)};
    return out;
}

void paint(QPainter& painter, const QRectF& area, const RobotModel& model, const BodyPose& pose,
           const Camera& camera, const Marks& marks) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, kBackground);
    painter.setClipRect(area);
    drawGrid(painter, area, camera);

    const double h = pose.bodyHeight;
    const PoseCheck check = checkPose(model, pose);
    const QColor body = check.tips ? kTipping : kBodyTop;
    const Plate slab = plate(model, pose);
    const Point3 up = pose.axes[2];

    Scene scene(area, camera);
    // The body's shadow on the floor, always behind everything standing on it.
    std::vector<Point3> shadow;
    for (int leg = 0; leg < kLegCount; ++leg) {
        const Point3& p = pose.legs[size_t(leg)].mount;
        shadow.push_back({p.x, p.y, 0});
    }
    scene.polygon(shadow, QColor(20, 21, 30, 150), Qt::NoPen, 1e6);

    // The plate: top, bottom and the six sides, each lit by how much it faces the camera.
    const Point3 view = camera.towardCamera();
    // From the front and above, the same on both sides, so a mirrored pose is lit as a mirror image.
    const Point3 light{0.45, 0, 0.89};
    const std::vector<Point3> top(slab.top.begin(), slab.top.end());
    const std::vector<Point3> bottom(slab.bottom.begin(), slab.bottom.end());
    const QPen edge(QColor(30, 32, 44), 1);
    if (dot(up, view) >= 0) {
        scene.polygon(top, shaded(body, 0.55 + 0.45 * dot(up, light)), edge);
    } else {
        scene.polygon(bottom, shaded(body, 0.4), edge);
    }
    for (size_t i = 0; i < top.size(); ++i) {
        const size_t j = (i + 1) % top.size();
        // The side's outward normal: across the edge and the body's up axis, away from the centre.
        const Point3 e{top[j].x - top[i].x, top[j].y - top[i].y, top[j].z - top[i].z};
        const Point3 n{e.y * up.z - e.z * up.y, e.z * up.x - e.x * up.z, e.x * up.y - e.y * up.x};
        const double len = std::sqrt(dot(n, n));
        if (len <= 0) continue;
        const Point3 normal{n.x / len, n.y / len, n.z / len};
        if (dot(normal, view) <= 0) continue;  // faces away
        const double lit = 0.45 + 0.45 * std::max(0.0, dot(normal, light));
        scene.polygon({top[i], top[j], bottom[j], bottom[i]}, shaded(body, lit), edge);
    }
    // The head: a triangle on the top plate at the front, so the front reads from every side.
    scene.polygon({slab.head[0], slab.head[1], slab.head[2]}, kHead, Qt::NoPen, -1);

    if (check.tips) {
        // Where the body's centre falls on the floor: outside the feet that bear it.
        const double r = 14;
        scene.polygon({{-r, 0, 0}, {0, -r, 0}, {r, 0, 0}, {0, r, 0}}, kTipping, Qt::NoPen, 1e5);
    }

    const auto disc = [&](const Point3& at, double radius, const QColor& colour) {
        std::vector<Point3> points;
        for (int k = 0; k < 12; ++k) {
            const double a = k * 3.14159265358979323846 / 6;
            points.push_back({at.x + radius * std::cos(a), at.y + radius * std::sin(a), 0});
        }
        scene.polygon(points, colour, Qt::NoPen, 1e5);
    };
    for (int leg = 0; leg < kLegCount; ++leg) {
        const LegPoints& legBody = pose.legs[size_t(leg)];
        const Point3 mount = lifted(legBody.mount, h);
        const Point3 knee = lifted(legBody.coxaEnd, h);
        const Point3 ankle = lifted(legBody.femurEnd, h);
        const Point3 foot = lifted(legBody.foot, h);
        const auto colour = [&](int segment, const QColor& normal) {
            if (marks.flagged[size_t(leg)]) return kFlagged;
            return check.collides(leg, segment) ? kColliding : normal;
        };
        scene.segment(mount, knee, colour(0, kCoxa), 14);
        scene.segment(knee, ankle, colour(1, kFemur), 12);
        scene.segment(ankle, foot, colour(2, kTibia), 8);
        // A disc on the floor where a leg bears weight.
        if (check.bearing[size_t(leg)]) disc(check.contact[size_t(leg)], 11, kFootDown);
        // The chosen foot gets a ring at its own height, where a drag takes it.
        if (leg == marks.chosenLeg) {
            std::vector<Point3> ring;
            for (int k = 0; k < 16; ++k) {
                const double a = k * 3.14159265358979323846 / 8;
                ring.push_back({foot.x + 15 * std::cos(a), foot.y + 15 * std::sin(a), foot.z});
            }
            scene.polygon(ring, QColor(255, 255, 255, 60), QPen(Qt::white, 1.5), -2);
        }
    }
    scene.draw(painter);
    painter.restore();
}

}  // namespace robotpainter
