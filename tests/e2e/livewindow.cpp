#include "livewindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QtTest>

#include "link/portlist.h"

namespace {

constexpr int kWaitMs = 5000;

QString keyText(Qt::Key key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar('a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return QString(QChar('0' + (key - Qt::Key_0)));
    if (key == Qt::Key_Space) return QStringLiteral(" ");
    return QString();
}

bool failed(const char* why) {
    qWarning("live window: %s", why);
    return false;
}

QByteArray markerText(int n) { return "Z|" + QByteArray::number(n) + "&"; }

}  // namespace

LiveWindow::LiveWindow() = default;

LiveWindow::~LiveWindow() {
    for (const Held& h : held_) delete h.timer;
    held_.clear();
    window_.reset();
    sim_.reset();
    portlist::setExtraPorts({});
}

bool LiveWindow::start(const std::function<void(VirtualRobot&)>& beforeConnect) {
    sim_ = std::make_unique<VirtualRobot>();
    // No battery reports: the robot's side of the wire stays quiet.
    QStringList args{QStringLiteral("--battery-interval"), QStringLiteral("0")};
    if (!link_.isEmpty()) args << QStringLiteral("--link") << link_;
    if (!sim_->start(VirtualRobot::Serial, args))
        return failed(qPrintable(QStringLiteral("robot did not start: ") + sim_->error()));
    portlist::setExtraPorts({portPath()});
    window_ = std::make_unique<MainWindow>();
    // Queued after the window's own handlers of the same scan, so a counted scan is a handled one.
    connect(
        window_.get(), &MainWindow::KeyPressSignal, this, [this] { ++scans_; }, Qt::QueuedConnection);
    connect(
        window_.get(), &MainWindow::keyAllReleaseSignal, this, [this] { ++allReleases_; },
        Qt::QueuedConnection);
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) return failed("window not exposed");
    // One all-release while inactive makes "C|0|0|0" the last walking text, as after a start
    // under a window manager, which shows a window before it activates it. The tick sends it
    // once, on its first period while inactive, and not again while nothing moves: before the
    // window's first activation when that came late (as under a sanitizer), or else now.
    if (!deactivate()) return failed("window still active");
    if (!QTest::qWaitFor([this] { return allReleases_ > 0; }, kWaitMs)) return failed("no tick");
    if (!activate()) return failed("window not active");
    // The scans that ran while the window was still inactive have settled the walking state.
    if (!waitScans(1)) return failed("no key scan");

    if (beforeConnect) beforeConnect(*sim_);
    MainWindow& w = *window_;
    // The press lists the ports; the release would open the list as a window of its own, which
    // on the offscreen platform keeps the activation after it closes, so the entry is set here.
    QTest::mousePress(w.serialComboBox, Qt::LeftButton);
    const int index = w.serialComboBox->findText(portPath());
    if (index < 0) return failed("port not listed");
    w.serialComboBox->setCurrentIndex(index);
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    if (!w.serialPort()->isOpen()) return failed("port not open");
    // The window keeps the pad focused, as it does at start, whatever the clicks above took.
    w.orientionView->setFocus();
    forget();
    return true;
}

QString LiveWindow::portPath() const { return link_.isEmpty() ? sim_->ptyPath() : link_; }

bool LiveWindow::activate() {
    QApplication::setActiveWindow(window_.get());
    return QTest::qWaitFor([this] { return window_->isActiveWindow(); }, kWaitMs);
}

bool LiveWindow::deactivate() {
    if (!other_) {
        other_ = std::make_unique<QWidget>();
        other_->resize(100, 100);
        // Activated only by the call below: a platform that activates a window some time after
        // showing it would otherwise take the activation back from the window under test.
        other_->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    other_->show();
    // The offscreen platform still activates every window it shows, by an event of its own that
    // waits in the queue. It must be taken now: left there, it was delivered during the next
    // wait, after activate(), and took the activation back from the window under test, which
    // then ran no key scan. That happened only when nothing had processed events in between,
    // as under a sanitizer's slower start, where the first ticks had already been counted.
    if (!QTest::qWaitForWindowExposed(other_.get())) return false;
    QApplication::setActiveWindow(other_.get());
    return QTest::qWaitFor([this] { return !window_->isActiveWindow(); }, kWaitMs);
}

bool LiveWindow::flush() {
    // Everything the window wrote before the marker arrives before it.
    const QByteArray marker = markerText(++marker_);
    window_->sendCmd(QString::fromLatin1(marker.left(marker.size() - 1)));
    return QTest::qWaitFor([&] { return sim_->wire().contains(marker); }, kWaitMs);
}

QByteArray LiveWindow::sent() {
    if (!flush()) return QByteArrayLiteral("<robot received nothing>");
    QByteArray bytes = sim_->wire().mid(mark_);
    for (int n = 1; n <= marker_; ++n) bytes.replace(markerText(n), QByteArray());
    return bytes;
}

void LiveWindow::forget() {
    flush();
    mark_ = sim_->wire().size();
}

bool LiveWindow::waitScans(int count) {
    const int target = scans_ + count;
    return QTest::qWaitFor([&] { return scans_ >= target; }, kWaitMs + count * 500);
}

void LiveWindow::press(Qt::Key key, QWidget* target, bool autoRepeat) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, keyText(key), autoRepeat);
    QApplication::sendEvent(target ? target : window_.get(), &event);
}

void LiveWindow::release(Qt::Key key, QWidget* target, bool autoRepeat) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, keyText(key), autoRepeat);
    QApplication::sendEvent(target ? target : window_.get(), &event);
}

void LiveWindow::hold(Qt::Key key, QWidget* target) {
    press(key, target);
    auto* timer = new QTimer();
    timer->setInterval(30);
    connect(timer, &QTimer::timeout, this, [this, key, target] {
        release(key, target, true);
        press(key, target, true);
    });
    timer->start();
    held_.append({key, target, timer});
}

void LiveWindow::stopRepeat(Qt::Key key) {
    for (int i = 0; i < held_.size(); ++i) {
        if (held_.at(i).key != key) continue;
        delete held_.at(i).timer;
        held_.removeAt(i);
        return;
    }
}

void LiveWindow::letGo(Qt::Key key) {
    QWidget* target = nullptr;
    for (const Held& h : held_)
        if (h.key == key) target = h.target;
    stopRepeat(key);
    release(key, target);
}
