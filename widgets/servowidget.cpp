#include "widgets/servowidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "widgets/offsetslider.h"
#include "widgets/padlockbutton.h"
#include "widgets/slider.h"
#include "widgets/spinbox.h"

namespace {

// How many DeferBuild guards are alive (cards are made on the user-interface thread only).
int deferring = 0;

constexpr int kOffsetMin = -100;
constexpr int kOffsetMax = 100;
constexpr int kSliderWidth = 96;

QLabel* makeLabel(const QString& objectName, const char* fontRules, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // The editor's window sheet gives every widget a dark background; the card's labels sit on
    // its orange instead.
    label->setStyleSheet(QStringLiteral("background: transparent; color: black;"
                                        " font-family: \"Microsoft YaHei\"; %1")
                             .arg(QLatin1String(fontRules)));
    return label;
}

}  // namespace

ServoWidget::DeferBuild::DeferBuild() { ++deferring; }

ServoWidget::DeferBuild::~DeferBuild() { --deferring; }

ServoWidget::ServoWidget(QWidget* parent) : QWidget(parent) {
    // The card paints its own rounded shape; what lies beneath must show through the corners.
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(100, 85);
    setMaximumSize(100, 85);
    if (deferring == 0) build();
}

ServoWidget* ServoWidget::built() const {
    auto* self = const_cast<ServoWidget*>(this);
    self->build();
    return self;
}

void ServoWidget::build() {
    if (isBuilt()) return;
    titleLabel = makeLabel(QStringLiteral("titleLabel"), "font-size: 12px; font-weight: bold;", this);
    titleLabel->setMaximumHeight(12);
    titleLabel->setAlignment(Qt::AlignCenter);

    angleSlider = new Slider(this);
    angleSlider->setObjectName(QStringLiteral("angleSlider"));
    // The card's whole inner width: the cards stand 105 px apart over the robot, so this is the
    // longest travel the 2000 steps of a servo can have here.
    angleSlider->setFixedSize(kSliderWidth, 20);

    leftLabel = makeLabel(QStringLiteral("leftLabel"), "font-size: 11px;", this);
    rightLabel = makeLabel(QStringLiteral("rightLabel"), "font-size: 11px;", this);
    angleSpinBox = new SpinBox(this);
    angleSpinBox->setObjectName(QStringLiteral("angleSpinBox"));
    angleSpinBox->setFixedSize(60, 20);

    // Wide enough for "-100" in a size that can be read, beside the slider it belongs to.
    offsetValueLabel =
        makeLabel(QStringLiteral("offsetValueLabel"), "font-size: 11px; font-weight: bold;", this);
    offsetValueLabel->setFixedWidth(28);
    offsetValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    offsetValueLabel->setText(QStringLiteral("0"));
    offsetSlider = new OffsetSlider(this);
    offsetSlider->setObjectName(QStringLiteral("offsetSlider"));
    offsetSlider->setFixedSize(58, 20);
    offsetSlider->setRange(kOffsetMin, kOffsetMax);
    offsetSlider->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(2);
    layout->addWidget(titleLabel, 0, Qt::AlignHCenter);
    layout->addWidget(angleSlider, 0, Qt::AlignHCenter);

    auto* spinRow = new QHBoxLayout();
    spinRow->addWidget(leftLabel);
    spinRow->addWidget(angleSpinBox);
    spinRow->addWidget(rightLabel);
    layout->addLayout(spinRow);

    auto* offsetRow = new QHBoxLayout();
    offsetRow->setSpacing(4);
    offsetRow->addStretch(1);
    offsetRow->addWidget(offsetValueLabel);
    offsetRow->addWidget(offsetSlider);
    offsetRow->addStretch(1);
    layout->addLayout(offsetRow);

    // Over the card's top right corner, beside the title, outside the layout that fills the card.
    padlock = new PadlockButton(this);
    padlock->setObjectName(QStringLiteral("lockButton"));
    padlock->move(width() - padlock->width() - 6, 3);
    connect(padlock, &QAbstractButton::clicked, this, [this](bool on) {
        setLocked(on);
        emit lockChangeSignal(sid, on);
    });

    connect(angleSlider, &QSlider::valueChanged, this, &ServoWidget::angleChangd);
    connect(angleSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &ServoWidget::spinBoxChanged);
    connect(offsetSlider, &QSlider::valueChanged, this, &ServoWidget::offsetChangd);

    // A card of a window already laid out: its controls take their sheets now rather than when
    // the window is first shown.
    if (testAttribute(Qt::WA_WState_Polished))
        for (QWidget* control : findChildren<QWidget*>()) control->ensurePolished();
    if (isVisible())
        for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            control->show();
}

void ServoWidget::setId(int id) {
    built();
    sid = id;
    titleLabel->setText(QStringLiteral("ID:") + QString::number(id));
}

void ServoWidget::setRange(int min, int max) {
    built();
    this->min = min;
    this->max = max;
    angleSlider->setRange(min, max);
    angleSpinBox->setRange(min, max);
    // Computed in 64 bits so that extreme bounds cannot overflow; division truncates toward zero.
    angleSlider->setValue(static_cast<int>((static_cast<qint64>(min) + max) / 2));
}

void ServoWidget::setAngleValue(int value) {
    built();
    angleSlider->setValue(value);
    angleSpinBox->setValue(value);
}

int ServoWidget::getAngleValue() const { return built()->angleSlider->value(); }

void ServoWidget::setOffsetValue(int value) { built()->offsetSlider->setValue(value); }

int ServoWidget::getOffsetValue() const { return built()->offsetSlider->value(); }

void ServoWidget::setLocked(bool locked) {
    built();
    padlock->setChecked(locked);
    // Disabled controls are drawn dimmed and take neither drags, keys nor the wheel.
    angleSlider->setEnabled(!locked);
    angleSpinBox->setEnabled(!locked);
    update();
}

bool ServoWidget::isLocked() const { return built()->padlock->isChecked(); }

void ServoWidget::angleChangd(int value) {
    // Each step below that changes the other control re-enters here once; the inner call finds
    // both controls agreeing and only emits, so a change is reported twice, inner call first.
    built();
    angleSlider->setValue(value);
    angleSpinBox->setValue(value);
    emit angleChangeSignal(sid, value);
}

void ServoWidget::spinBoxChanged(double value) { angleChangd(static_cast<int>(std::lround(value))); }

void ServoWidget::offsetChangd(int value) {
    built();
    offsetSlider->setValue(value);
    offsetValueLabel->setText(QString::number(value));
    emit offsetChangeSignal(sid, value);
}

void ServoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A locked card is paler, so that the locks stand out across the robot at a glance.
    painter.setBrush(isLocked() ? QColor(215, 180, 120, 200) : QColor(255, 165, 0, 200));
    painter.drawRoundedRect(rect(), 10, 10);
}
