#include "ui/toasttip.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ui/messagelogview.h"

namespace {

// The popup's margins and picture beside its text: what a wrapped text leaves of the window.
constexpr int kChromeWidth = 26 * 2 + 25 + 10 * 2 + 24;

}  // namespace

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
    closeButton = new QPushButton(QStringLiteral("\u00d7"), this);
    closeButton->setFixedSize(24, 24);
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; background: transparent; color: rgb(90, 90, 90); font-size: 18px; }"
        "QPushButton:hover { color: black; }"));
    closeButton->hide();
    layout->addWidget(closeButton, 0, Qt::AlignTop);
    connect(closeButton, &QPushButton::clicked, this, &ToastTip::timeOutSignal);

    timer = new QTimer(this);
    timer->setSingleShot(true);
    // A coarse timer may fire a little early; each message is promised its full two seconds.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &ToastTip::timeOutSignal);
}

ToastTip::~ToastTip() { delete view; }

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

void ToastTip::showText(const QString& kind, const QString& text) { present(kind, text, false); }

void ToastTip::showLasting(const QString& kind, const QString& text) { present(kind, text, true); }

void ToastTip::present(const QString& kind, const QString& text, bool untilClosed) {
    if (isShow) {
        close();
        timer->stop();
        isShow = false;
    }
    messages.add(QDateTime::currentDateTime(), kind, text);
    if (view && view->isVisible()) view->refresh();
    lastKind = kind;
    lastImagePath = imagePathForKind(kind);
    statusImg->setPixmap(QPixmap(lastImagePath));
    stays = untilClosed;
    tipLabel->setTextInteractionFlags(untilClosed ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    closeButton->setVisible(untilClosed);
    fitText(text);
    adjustSize();
    placeOverHost();
    // Kept above the window it reports on by the window manager too (a transient of it), and
    // raised where there is none to do it.
    if (QWidget* window = placementWindow()) {
        winId();
        if (window->windowHandle()) windowHandle()->setTransientParent(window->windowHandle());
    }
    isShow = true;
    show();
    raise();
    if (!untilClosed) timer->start(kShowMs);
    emit shown(kind, text);
}

void ToastTip::fitText(const QString& text) {
    tipLabel->setWordWrap(false);
    tipLabel->setMinimumWidth(0);
    tipLabel->setMaximumWidth(QWIDGETSIZE_MAX);
    tipLabel->setText(text);
    int room = 0;
    if (QWidget* window = placementWindow())
        room = window->width();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        room = screen->availableGeometry().width();
    room = std::max(room - kChromeWidth - 40, 240);
    if (tipLabel->fontMetrics().horizontalAdvance(text) <= room) return;
    tipLabel->setWordWrap(true);
    tipLabel->setFixedWidth(room);
}

void ToastTip::setLanguage(const QString& lan) {
    language = lan;
    if (view) view->setLanguage(lan);
    emit languageChanged(lan);
}

void ToastTip::openLog() {
    // The log belongs to the window whose messages it lists, also while that window is hidden.
    QWidget* host = hostWindow ? hostWindow->window() : placementWindow();
    if (!view) {
        view = new MessageLogView(&messages, host);
        view->setLanguage(language);
    }
    view->refresh();
    if (host && view->parentWidget() == host && !view->isVisible()) {
        QRect frame(QPoint(0, 0), view->size());
        frame.moveCenter(host->frameGeometry().center());
        view->move(frame.topLeft());
    }
    view->show();
    view->raise();
    view->activateWindow();
}

void ToastTip::mousePressEvent(QMouseEvent* event) {
    // The popup may be about to go: a click on it keeps what it said in the log window.
    if (event->button() == Qt::LeftButton) {
        timeOutSignal();
        openLog();
        return;
    }
    QDialog::mousePressEvent(event);
}

void ToastTip::timeOutSignal() {
    timer->stop();
    close();
    isShow = false;
    stays = false;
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
