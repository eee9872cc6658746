/*
 * Form for editing a robot's pose: six body values, the foot of one chosen leg, warnings about
 * legs and a record button. The pose itself lives in edit_, and the widgets only show it. An edit
 * goes from a widget's signal into edit_, then showValues() writes the result back to the widgets
 * with their signals blocked, told() refreshes the texts and announces what changed, and
 * poseEdited carries the new positions out. Changes that come from a new model or from rebase()
 * take the same path without poseEdited.
 */
#include "preview/posepanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/languagetool.h"
#include "ui/styles.h"

using kinematics::BodyShift;
using kinematics::LegFlag;
using kinematics::Point3;

namespace {

// The two # selectors match object names set in buildForm(); a name changed in one place only
// loses its style.
const char* const kPanelStyle =
    "QDoubleSpinBox, QComboBox { background-color: rgb(30, 31, 42); color: white;"
    " border: 1px solid rgb(78, 82, 104); border-radius: 3px; padding: 1px 4px;"
    " font-family: \"Microsoft YaHei\"; font-size: 13px; }"
    "QComboBox QAbstractItemView { background-color: rgb(30, 31, 42); color: white; }"
    "QLabel#poseFlagLabel { color: rgb(255, 214, 0); }"
    "QPushButton#poseRecordBtn:checked { background-color: rgb(226, 52, 52); }";

// This table, kValueNames, kRange and the widget arrays share one index, so their order must agree
// with member().
const char* const kValueKeys[PosePanel::ValueCount] = {"pose_x",    "pose_y",     "pose_z",
                                                       "pose_roll", "pose_pitch", "pose_yaw"};
const char* const kValueNames[PosePanel::ValueCount] = {"poseX",    "poseY",     "poseZ",
                                                        "poseRoll", "posePitch", "poseYaw"};
// Indexed by the leg number that edit_ uses: 0 is rear right, 5 is rear left.
const char* const kLegKeys[kinematics::kLegCount] = {"pose_leg_rear_right",  "pose_leg_middle_right",
                                                     "pose_leg_front_right", "pose_leg_front_left",
                                                     "pose_leg_middle_left", "pose_leg_rear_left"};

// Gives a reference, so the same switch serves reading and writing. Yaw has no case of its own and
// is reached through the default, as would be an index outside the six.
double& member(BodyShift& body, int value) {
    switch (value) {
        case PosePanel::X:
            return body.x;
        case PosePanel::Y:
            return body.y;
        case PosePanel::Z:
            return body.z;
        case PosePanel::Roll:
            return body.roll;
        case PosePanel::Pitch:
            return body.pitch;
        default:
            return body.yaw;
    }
}

// Takes a copy because member() needs a body it may modify, while showValues() holds a const one.
double valueOf(BodyShift body, int value) { return member(body, value); }

double coordinate(const Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace

// The form comes first: retext() and showValues() use the widgets that it creates.
PosePanel::PosePanel(const QString& lan, QWidget* parent) : QWidget(parent), lan(lan) {
    setObjectName(QStringLiteral("posePanel"));
    buildForm();
    retext();
    showValues();
}

void PosePanel::buildForm() {
    setStyleSheet(QLatin1String(kPanelStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    bodyLabel_ = new QLabel(this);
    layout->addWidget(bodyLabel_);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    for (int v = 0; v < ValueCount; ++v) {
        valueLabels_[v] = new QLabel(this);
        sliders_[v] = new QSlider(Qt::Horizontal, this);
        sliders_[v]->setObjectName(QLatin1String(kValueNames[v]) + QLatin1String("Slider"));
        sliders_[v]->setRange(-int(kRange[v]), int(kRange[v]));
        sliders_[v]->setMinimumWidth(80);
        spins_[v] = new QDoubleSpinBox(this);
        spins_[v]->setObjectName(QLatin1String(kValueNames[v]) + QLatin1String("Spin"));
        spins_[v]->setRange(-kRange[v], kRange[v]);
        spins_[v]->setDecimals(1);
        // Values before Roll are shifts in millimetres, the rest are angles in degrees.
        spins_[v]->setSuffix(v < Roll ? QStringLiteral(" mm") : QStringLiteral("°"));
        spins_[v]->setMinimumWidth(82);
        grid->addWidget(valueLabels_[v], v, 0);
        grid->addWidget(sliders_[v], v, 1);
        grid->addWidget(spins_[v], v, 2);
        connect(sliders_[v], &QSlider::valueChanged, this, [this, v](int amount) {
            // A slider moves in whole units; it leaves the spin box's decimals alone until moved.
            bodyValueChanged(v, amount);
        });
        connect(spins_[v], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, v](double amount) { bodyValueChanged(v, amount); });
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* legRow = new QHBoxLayout;
    legLabel_ = new QLabel(this);
    legBox_ = new QComboBox(this);
    legBox_->setObjectName(QStringLiteral("poseLegBox"));
    // Empty entries only fix the index of each leg; retext() fills in the names and can do so
    // again in another language.
    for (int leg = 0; leg < kinematics::kLegCount; ++leg) legBox_->addItem(QString());
    legRow->addWidget(legLabel_);
    legRow->addWidget(legBox_, 1);
    layout->addLayout(legRow);
    // Connected after the entries are added: the first one moves the box's index from -1 to 0,
    // which would call chooseLeg() before the foot boxes below exist.
    connect(legBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PosePanel::chooseLeg);

    auto* footRow = new QHBoxLayout;
    footRow->setSpacing(4);
    static const char* const kFootNames[3] = {"footXSpin", "footYSpin", "footZSpin"};
    for (int axis = 0; axis < 3; ++axis) {
        footLabels_[axis] = new QLabel(QString(QLatin1Char(char('x' + axis))), this);
        footSpins_[axis] = new QDoubleSpinBox(this);
        footSpins_[axis]->setObjectName(QLatin1String(kFootNames[axis]));
        footSpins_[axis]->setRange(-kFootRange, kFootRange);
        footSpins_[axis]->setDecimals(1);
        footSpins_[axis]->setMinimumWidth(66);
        footRow->addWidget(footLabels_[axis]);
        footRow->addWidget(footSpins_[axis], 1);
        connect(footSpins_[axis], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &PosePanel::footValueChanged);
    }
    layout->addLayout(footRow);

    flagLabel_ = new QLabel(this);
    flagLabel_->setObjectName(QStringLiteral("poseFlagLabel"));
    flagLabel_->setWordWrap(true);
    layout->addWidget(flagLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    standBtn_ = new QPushButton(this);
    standBtn_->setObjectName(QStringLiteral("poseStandBtn"));
    recordBtn_ = new QPushButton(this);
    recordBtn_->setObjectName(QStringLiteral("poseRecordBtn"));
    recordBtn_->setCheckable(true);
    for (QPushButton* b : {standBtn_, recordBtn_}) {
        b->setStyleSheet(QLatin1String(styles::kBlueButton));
        b->setMinimumHeight(32);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b, 1);
    }
    layout->addLayout(buttons);
    connect(standBtn_, &QPushButton::clicked, this, &PosePanel::stand);
    // toggled also fires when setRecording() changes the state, so the caption and recordToggled
    // follow both a click and a call, and setting the state it already has does nothing.
    connect(recordBtn_, &QPushButton::toggled, this, [this](bool on) {
        retext();
        emit recordToggled(on);
    });
}

void PosePanel::setLanguage(const QString& code) {
    lan = code;
    retext();
}

// Rebuilds every text from the current language, the record button's state and the flags in edit_,
// which is why told() calls it after each change of the pose.
void PosePanel::retext() {
    const auto t = [this](const char* key) { return LanguageTool::getTranslateStr(lan, QLatin1String(key)); };
    bodyLabel_->setText(t("pose_body"));
    for (int v = 0; v < ValueCount; ++v) valueLabels_[v]->setText(t(kValueKeys[v]));
    legLabel_->setText(t("pose_leg"));
    for (int leg = 0; leg < kinematics::kLegCount; ++leg) legBox_->setItemText(leg, t(kLegKeys[leg]));
    standBtn_->setText(t("pose_stand"));
    recordBtn_->setText(t(recordBtn_->isChecked() ? "pose_record_stop" : "pose_record"));
    QStringList flags;
    for (int leg = 0; leg < kinematics::kLegCount; ++leg) {
        const LegFlag flag = edit_.flag(leg);
        if (flag == LegFlag::None) continue;
        QString text = t(flag == LegFlag::OutOfReach ? "pose_out_of_reach" : "pose_at_limit");
        text.replace(text.indexOf(QLatin1String("{}")), 2, t(kLegKeys[leg]));
        // The leg's name has already replaced the first placeholder, so this search finds the next
        // one, which takes the servo number. A translation without a second placeholder stays as
        // it is.
        if (flag == LegFlag::AtLimit && text.contains(QLatin1String("{}")))
            text.replace(text.indexOf(QLatin1String("{}")), 2, QString::number(edit_.limitServo(leg)));
        flags << text;
    }
    // With no leg flagged the list is empty and the label is cleared.
    flagLabel_->setText(flags.join(QLatin1Char('\n')));
}

// An equal model returns early and leaves the form alone. Otherwise told() is needed because the
// flags may differ under the new model.
void PosePanel::setModel(const kinematics::RobotModel& model) {
    if (model == edit_.model()) return;
    edit_.setModel(model);
    showValues();
    told();
}

// A snapshot for the painter; marksChanged tells when the flags or the chosen leg in an earlier
// one are out of date.
robotpainter::Marks PosePanel::marks() const {
    robotpainter::Marks m;
    m.flagged = edit_.flags();
    m.chosenLeg = leg_;
    return m;
}

// Slider and spin box both end here. Only the named value changes in the copy, so the other five
// keep their exact amounts rather than the rounded ones on display.
void PosePanel::bodyValueChanged(int value, double amount) {
    BodyShift body = edit_.body();
    if (member(body, value) == amount) return;
    member(body, value) = amount;
    setBody(body);
}

// Signals go out last, once edit_ and the widgets agree, so a slot that reads the panel sees the
// new pose. The body is taken as given; setValue() is the one that clamps.
void PosePanel::setBody(const BodyShift& body) {
    edit_.setBody(body);
    showValues();
    told();
    emit poseEdited(edit_.positions());
}

// Clamped to the same range as the widgets: with a range of 30, an amount of 45 becomes 30 and -45
// becomes -30.
void PosePanel::setValue(Value value, double amount) {
    BodyShift body = edit_.body();
    member(body, value) = std::clamp(amount, -kRange[value], kRange[value]);
    setBody(body);
}

// Shared by the three boxes: whichever one changed, the whole point is read and applied to the
// chosen leg.
void PosePanel::footValueChanged() {
    setFoot(leg_, {footSpins_[0]->value(), footSpins_[1]->value(), footSpins_[2]->value()});
}

// The leg is chosen before its foot is set, so the foot boxes, the leg box and the marks all refer
// to the leg being moved. An index out of range is ignored.
void PosePanel::setFoot(int leg, const Point3& foot) {
    if (leg < 0 || leg >= kinematics::kLegCount) return;
    if (leg != leg_) chooseLeg(leg);
    edit_.setFoot(leg, foot);
    showValues();
    told();
    emit poseEdited(edit_.positions());
}

// The point is converted with the body shift held in edit_ at this moment, so a new shift has to
// be set before the foot, not after it.
void PosePanel::moveFootUnderBody(int leg, const Point3& foot) {
    if (leg < 0 || leg >= kinematics::kLegCount) return;
    setFoot(leg, kinematics::restFrame(foot, edit_.body()));
}

// Changes what is shown and marked, not the pose, hence marksChanged without poseEdited. The range
// check also drops the -1 a combo box reports when nothing is selected.
void PosePanel::chooseLeg(int leg) {
    if (leg < 0 || leg >= kinematics::kLegCount || leg == leg_) return;
    leg_ = leg;
    showValues();
    emit marksChanged();
}

void PosePanel::stand() {
    edit_.reset();
    showValues();
    told();
    emit poseEdited(edit_.positions());
}

// The positions come from the caller, so poseEdited is not emitted: a caller that also listens to
// it does not get its own update back.
void PosePanel::rebase(const QVector<int>& positions) {
    edit_.rebase(positions);
    showValues();
    told();
}

// The button's checked state is the only record of this; there is no separate flag to keep in
// step.
bool PosePanel::isRecording() const { return recordBtn_->isChecked(); }

void PosePanel::setRecording(bool on) { recordBtn_->setChecked(on); }

// Copies edit_ into the widgets. The blockers keep this one-way: with x at 12.4 the slider is set
// to 12, and its signal would otherwise write 12.0 back over the finer value.
void PosePanel::showValues() {
    const BodyShift& body = edit_.body();
    for (int v = 0; v < ValueCount; ++v) {
        const QSignalBlocker blockSlider(sliders_[v]);
        const QSignalBlocker blockSpin(spins_[v]);
        spins_[v]->setValue(valueOf(body, v));
        sliders_[v]->setValue(int(std::lround(valueOf(body, v))));
    }
    {
        const QSignalBlocker blockLeg(legBox_);
        legBox_->setCurrentIndex(leg_);
    }
    const Point3 foot = edit_.foot(leg_);
    for (int axis = 0; axis < 3; ++axis) {
        // Without the block, setting x would call footValueChanged() while y and z still show the
        // previous foot, and that mixed point would be stored.
        const QSignalBlocker block(footSpins_[axis]);
        footSpins_[axis]->setValue(coordinate(foot, axis));
    }
}

// Compares edit_ with what was last announced and emits only for a difference. A foot move that
// changes no flag emits neither signal here; poseEdited from the caller reports it.
void PosePanel::told() {
    retext();
    const BodyShift& body = edit_.body();
    const bool bodyMoved = body.x != toldBody_.x || body.y != toldBody_.y || body.z != toldBody_.z ||
                           body.roll != toldBody_.roll || body.pitch != toldBody_.pitch ||
                           body.yaw != toldBody_.yaw;
    // Stored before the signal, so a slot that leads back here compares against the new body and
    // does not announce it twice.
    toldBody_ = body;
    if (bodyMoved) emit bodyChanged();
    const auto flags = edit_.flags();
    if (flags == toldFlags_) return;
    toldFlags_ = flags;
    emit marksChanged();
}
