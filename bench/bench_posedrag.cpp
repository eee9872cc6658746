// A foot dragged in the preview's view: from the mouse's move to the view repainted (the foot
// picked, moved in the floor's plane, the leg's inverse kinematics, the pose shown and drawn),
// median over a drag back and forth. With --png it instead renders the window with the pose panel
// in use (a turned body, a leg stretched beyond its reach), for the pictures of the manual.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_posedrag [--moves N] [--roll DEG]
// (--roll: the drag under a body rolled in the pose panel, drawn tilted)
//   QT_QPA_PLATFORM=offscreen build/bench/bench_posedrag --png docs/posepanel-en.png [--lang en|cn]
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <cmath>
#include <cstdio>
#include <vector>

#include "benchstats.h"
#include "preview/posepanel.h"
#include "preview/robotpreviewview.h"
#include "preview/robotpreviewwindow.h"
#include "render/footpick.h"

namespace {

void mouse(QWidget* view, QEvent::Type type, const QPointF& at) {
    QMouseEvent event(type, at, view->mapToGlobal(at.toPoint()),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

int renderPng(const QString& out, const QString& lang) {
    RobotPreviewWindow window(lang);
    window.show();
    PosePanel* panel = window.posePanel();
    panel->setBody({10, 0, -8, 0, 0, 12});
    panel->chooseLeg(2);
    const kinematics::Point3 foot = panel->edit().foot(2);
    panel->setFoot(2, {foot.x + 150, foot.y - 40, foot.z + 10});
    QApplication::processEvents();
    if (!window.grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const char* name, const QString& fallback) {
        const int at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    if (args.contains(QStringLiteral("--png")))
        return renderPng(option("--png", QString()), option("--lang", QStringLiteral("en")));

    const int moves = std::max(10, option("--moves", QStringLiteral("400")).toInt());
    RobotPreviewWindow window(QStringLiteral("en"));
    window.show();
    const double roll = option("--roll", QStringLiteral("0")).toDouble();
    if (roll != 0) window.posePanel()->setBody({0, 0, 0, roll, 0, 0});
    QApplication::processEvents();
    RobotPreviewView* view = window.view();
    const QPointF start =
        view->drawnCamera().project(footpick::worldFeet(view->bodyPose())[1], QRectF(view->rect())).at;
    mouse(view, QEvent::MouseButtonPress, start);
    if (view->draggedLeg() != 1) {
        std::fprintf(stderr, "the press did not take the foot\n");
        return 1;
    }
    int poses = 0;
    QObject::connect(&window, &RobotPreviewWindow::poseEdited, [&poses] { ++poses; });
    std::vector<double> ms;
    ms.reserve(size_t(moves));
    for (int i = 0; i < moves; ++i) {
        // Out and back by up to 40 pixels, so the leg stays within reach and every move repaints.
        const double phase = 2 * 3.14159265358979323846 * i / 80;
        const QPointF at = start + QPointF(40 * std::sin(phase), 25 * std::sin(2 * phase));
        QElapsedTimer timer;
        timer.start();
        mouse(view, QEvent::MouseMove, at);
        view->repaint();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    mouse(view, QEvent::MouseButtonRelease, start);
    bench::report("foot drag to the view repainted", ms);
    std::printf("%d of %d moves made a new pose; goal: median <= 4 ms\n", poses, moves);
    return 0;
}
