#include "ui/toasttip.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cmath>

ToastTip::ToastTip() : QDialog(nullptr) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // A message must not take the keyboard from the window it reports on: the main window releases
    // every held walking key when it stops being the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A popup still on screen must neither keep the program alive nor end it when it goes.
    setAttribute(Qt::WA_QuitOnClose, false);

    statusImg = new QLabel(this);
    statusImg->setFixedSize(25, 25);
    statusImg->setScaledContents(true);

    tipLabel = new QLabel(this);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(15);
    tipLabel->setFont(font);

    auto* layout = new QHBoxLayout(this);
    // Keeps the picture and the text inside the white card, clear of the shadow outlines.
    layout->setContentsMargins(26, 20, 26, 20);
    layout->setSpacing(10);
    layout->addWidget(statusImg);
    layout->addWidget(tipLabel);

    timer = new QTimer(this);
    timer->setSingleShot(true);
    // A coarse timer may fire a little early; each message is promised its full two seconds.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &ToastTip::timeOutSignal);
}

QString ToastTip::imagePathForKind(const QString& kind) {
    if (kind == QLatin1String("success")) return QStringLiteral(":/images/success.png");
    if (kind == QLatin1String("error")) return QStringLiteral(":/images/error.png");
    return QStringLiteral(":/images/info.png");
}

std::array<int, ToastTip::kShadowCount> ToastTip::shadowAlphas() {
    std::array<int, kShadowCount> alphas{};
    for (int i = 0; i < kShadowCount; ++i) alphas[i] = static_cast<int>(150 - 50 * std::sqrt(double(i)));
    return alphas;
}

QString ToastTip::text() const { return tipLabel->text(); }

void ToastTip::setHostWindow(QWidget* window) { hostWindow = window ? window->window() : nullptr; }

QWidget* ToastTip::placementWindow() const {
    auto usable = [this](QWidget* widget) -> QWidget* {
        if (!widget) return nullptr;
        QWidget* window = widget->window();
        if (window == this || qobject_cast<ToastTip*>(window)) return nullptr;
        if (!window->isVisible() || window->isMinimized()) return nullptr;
        return window;
    };
    if (QWidget* window = usable(hostWindow)) return window;
    // A window that owns no host link still asks through its own signal, which names it.
    if (QWidget* window = usable(qobject_cast<QWidget*>(sender()))) return window;
    if (QWidget* window = usable(QApplication::activeWindow())) return window;
    return usable(QApplication::widgetAt(QCursor::pos()));
}

void ToastTip::placeOverHost() {
    QPoint centre;
    QScreen* screen = nullptr;
    if (QWidget* window = placementWindow()) {
        const QRect frame = window->frameGeometry();
        centre = frame.center();
        screen = QGuiApplication::screenAt(centre);
        if (!screen) screen = window->screen();
    } else {
        screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) centre = screen->availableGeometry().center();
    }
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(centre);
    if (screen) {
        // A window dragged half off the screen must not take its message along.
        const QRect area = screen->availableGeometry();
        if (frame.right() > area.right()) frame.moveRight(area.right());
        if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
        if (frame.left() < area.left()) frame.moveLeft(area.left());
        if (frame.top() < area.top()) frame.moveTop(area.top());
    }
    move(frame.topLeft());
}

void ToastTip::showText(const QString& kind, const QString& text) {
    if (isShow) {
        close();
        timer->stop();
        isShow = false;
    }
    lastKind = kind;
    lastImagePath = imagePathForKind(kind);
    statusImg->setPixmap(QPixmap(lastImagePath));
    tipLabel->setText(text);
    adjustSize();
    placeOverHost();
    isShow = true;
    show();
    timer->start(kShowMs);
    emit shown(kind, text);
}

void ToastTip::timeOutSignal() {
    timer->stop();
    close();
    isShow = false;
}

void ToastTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const auto alphas = shadowAlphas();
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < kShadowCount; ++i) {
        const int inset = 10 - i;
        painter.setPen(QColor(120, 120, 120, alphas[i]));
        painter.drawRoundedRect(QRectF(inset, inset, width() - 2 * inset, height() - 2 * inset), border_width,
                                border_width);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(9, 9, width() - 18, height() - 18), 4, 4);
}
