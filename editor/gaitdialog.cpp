/*
 * Builds the form from a table and keeps verdict, labels, Insert button and preview in step with
 * it. A change in the kind box or in a value box calls judge(), which sends all values through
 * judgeGait() and either loads the rows into the timeline or shows the refusal and the standing
 * robot. While the dialog is visible a timer calls tick(), which picks the pose from the clock,
 * not from a count of frames. Boxes and refusal labels are found by parameter name, so the names
 * in the table, in the lookups and in the verdict must agree.
 */
#include "editor/gaitdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "preview/robotpreviewview.h"
#include "ui/languagetool.h"
#include "ui/styles.h"

using namespace kinematics;

namespace {

// The selectors depend on the object names and on the "refusal" property set in the constructor;
// renaming one there silently loses its style.
const char* const kDialogStyle =
    "GaitDialog { background-color: rgb(42, 44, 59); border: 1px solid #8497C6; }"
    "QLabel#gaitHeading { font-size: 15px; font-weight: bold; }"
    "QLabel { color: white; font-family: \"Microsoft YaHei\"; font-size: 13px; }"
    "QLabel[refusal=\"true\"] { color: #F4A01B; }"
    "QSpinBox, QDoubleSpinBox { background-color: #61697E; color: white; border: 1px solid #3D3D3D;"
    " min-height: 22px; min-width: 90px; }";

// One editor of the form: the generator's limits are the box's, so that only values that depend
// on each other (the cycle time against the rows of a cycle) and rows the robot cannot take are
// refused.
struct FieldLayout {
    // Key into fields_ and refusals_, and the name by which a verdict points at this row.
    const char* name;
    const char* labelKey;
    double minimum;
    double maximum;
    int decimals;  // -1: a whole number
    double step;
    const char* suffix;
};

// Array order is the order of the rows on the form. Each name that parameters() and
// setParameters() ask for must be here: a missing one gives a null widget, which valueOf() and
// setValueOf() would dereference.
const FieldLayout kFields[] = {
    {"stride", "gait_stride", 0, 500, 1, 5, " mm"},
    {"lift", "gait_lift", 0, 500, 1, 5, " mm"},
    {"direction", "gait_direction", -180, 180, 1, 15, "\u00b0"},
    {"turn", "gait_turn", -90, 90, 1, 5, "\u00b0"},
    {"cycles", "gait_cycles", 1, 1000, -1, 1, ""},
    {"period", "gait_period", 1, 600000, -1, 100, " ms"},
    // 0 stands for "as the robot stands": the box shows a word there.
    {"height", "gait_height", 0, 1000, 1, 5, " mm"},
    {"phase-poses", "gait_phase_poses", 1, 100, -1, 1, ""},
};

// Whatever is not a QDoubleSpinBox is taken for a QSpinBox without a check, which holds because
// the constructor makes only these two.
double valueOf(const QWidget* field) {
    if (auto* d = qobject_cast<const QDoubleSpinBox*>(field)) return d->value();
    return static_cast<const QSpinBox*>(field)->value();
}

// The box fits the value to its own limits and decimals: a period of 0 becomes 1, a stride of
// 12.34 becomes 12.3. What parameters() returns can therefore differ from what was set.
void setValueOf(QWidget* field, double value) {
    if (auto* d = qobject_cast<QDoubleSpinBox*>(field))
        d->setValue(value);
    else
        static_cast<QSpinBox*>(field)->setValue(int(value));
}

}  // namespace

GaitDialog::GaitDialog(const QString& code, const RobotModel& model, const GaitParameters& parameters,
                       QWidget* parent)
    : QDialog(parent), lan(code), model_(model) {
    setObjectName(QStringLiteral("GaitDialog"));
    setStyleSheet(QLatin1String(kDialogStyle));
    setWindowTitle(text("gait_title"));
    // Started before anything can read clock_; elapsed time, unlike the time of day, does not jump
    // when the system clock is set.
    monotonic_.start();
    clock_ = [this] { return monotonic_.elapsed(); };

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    kind_ = new QComboBox;
    kind_->setObjectName(QStringLiteral("gaitKind"));
    // The enum value travels as item data, so the items can be reordered without changing what
    // parameters() reads.
    kind_->addItem(text("gait_tripod"), int(GaitKind::Tripod));
    kind_->addItem(text("gait_ripple"), int(GaitKind::Ripple));
    kind_->addItem(text("gait_wave"), int(GaitKind::Wave));
    styles::applyComboStyle(kind_);
    grid->addWidget(new QLabel(text("gait_kind")), 0, 0);
    grid->addWidget(kind_, 0, 1);
    // Connected after the items are added: the first item changes the current index, and judge()
    // would then run before the widgets it writes to exist.
    connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, &GaitDialog::judge);
    int line = 1;
    for (const FieldLayout& entry : kFields) {
        QWidget* field = nullptr;
        if (entry.decimals < 0) {
            auto* box = new QSpinBox;
            box->setRange(int(entry.minimum), int(entry.maximum));
            box->setSingleStep(int(entry.step));
            box->setSuffix(QString::fromUtf8(entry.suffix));
            // Connected after setRange() for the same reason: a minimum of 1 moves a new box from
            // 0 to 1, which counts as a change.
            connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &GaitDialog::judge);
            field = box;
        } else {
            auto* box = new QDoubleSpinBox;
            box->setDecimals(entry.decimals);
            box->setRange(entry.minimum, entry.maximum);
            box->setSingleStep(entry.step);
            box->setSuffix(QString::fromUtf8(entry.suffix));
            connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &GaitDialog::judge);
            field = box;
        }
        const QString name = QLatin1String(entry.name);
        field->setObjectName(QStringLiteral("gait_") + name);
        auto* refusal = new QLabel;
        refusal->setProperty("refusal", true);
        refusal->setObjectName(QStringLiteral("gaitRefusal_") + name);
        refusal->setWordWrap(true);
        refusal->setMinimumWidth(180);
        grid->addWidget(new QLabel(text(entry.labelKey)), line, 0);
        grid->addWidget(field, line, 1);
        grid->addWidget(refusal, line, 2);
        fields_.insert(name, field);
        refusals_.insert(name, refusal);
        ++line;
    }
    // The word appears when the box is at its minimum, so the height's minimum in the table must
    // stay 0, the value parameters() turns into -1. The cast relies on the height having decimals.
    static_cast<QDoubleSpinBox*>(fields_.value(QStringLiteral("height")))
        ->setSpecialValueText(text("gait_height_standing"));
    grid->setColumnStretch(2, 1);

    auto* general = new QLabel;
    general->setProperty("refusal", true);
    general->setObjectName(QStringLiteral("gaitRefusal"));
    general->setWordWrap(true);
    // Filed under the empty name, so a verdict that blames no parameter finds this label by the
    // same comparison as the others.
    refusals_.insert(QString(), general);
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("gaitSummary"));

    auto* form = new QVBoxLayout;
    form->addLayout(grid);
    form->addWidget(general);
    form->addWidget(summary_);
    form->addStretch(1);

    view_ = new RobotPreviewView;
    view_->setObjectName(QStringLiteral("gaitPreview"));
    view_->setModel(model_);
    view_->setMinimumSize(360, 300);

    auto* buttons = new QDialogButtonBox;
    insert_ = buttons->addButton(text("gait_insert"), QDialogButtonBox::AcceptRole);
    insert_->setObjectName(QStringLiteral("gaitInsertBtn"));
    QPushButton* cancel = buttons->addButton(text("cancel"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {insert_, cancel}) {
        b->setStyleSheet(QLatin1String(styles::kBlueButton));
        b->setMinimumSize(90, 32);
    }
    // The verdict is tested here as well as through the disabled button, so accepting the dialog
    // by its buttons means that the values shown passed.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (verdict_.ok()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 0);
    columns->addWidget(view_, 1);
    // The title again inside: beside the frameless editor, a window manager may draw no title bar.
    auto* heading = new QLabel(text("gait_title"));
    heading->setObjectName(QStringLiteral("gaitHeading"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    // Only set up here; showEvent() starts it.
    frameTimer_ = new QTimer(this);
    frameTimer_->setInterval(kFrameMs);
    connect(frameTimer_, &QTimer::timeout, this, &GaitDialog::tick);
    // Has to follow the creation of the labels, the button and the view, since it ends in the
    // first judge(), which writes to them all.
    setParameters(parameters);
    resize(960, 520);
}

QString GaitDialog::text(const char* key) const {
    return LanguageTool::getTranslateStr(lan, QLatin1String(key));
}

GaitParameters GaitDialog::parameters() const {
    GaitParameters p;
    p.kind = GaitKind(kind_->currentData().toInt());
    const auto value = [this](const char* name) { return valueOf(fields_.value(QLatin1String(name))); };
    p.stride = value("stride");
    p.lift = value("lift");
    p.direction = value("direction");
    p.turn = value("turn");
    p.cycles = int(value("cycles"));
    p.period = int(value("period"));
    // The box cannot show -1, so 0 stands in for it: 0 gives -1, the standing height, while 85
    // stays 85. setParameters() maps the other way.
    p.height = value("height") > 0 ? value("height") : -1;
    p.phasePoses = int(value("phase-poses"));
    return p;
}

void GaitDialog::setParameters(const GaitParameters& p) {
    // One judgement for the whole set, not one per box.
    filling_ = true;
    kind_->setCurrentIndex(kind_->findData(int(p.kind)));
    const auto set = [this](const char* name, double v) {
        setValueOf(fields_.value(QLatin1String(name)), v);
    };
    set("stride", p.stride);
    set("lift", p.lift);
    set("direction", p.direction);
    set("turn", p.turn);
    set("cycles", p.cycles);
    set("period", p.period);
    set("height", p.height > 0 ? p.height : 0);
    set("phase-poses", p.phasePoses);
    // Cleared before the call, or judge() would return at once and leave the old verdict standing.
    filling_ = false;
    judge();
}

void GaitDialog::judge() {
    if (filling_) return;
    verdict_ = judgeGait(model_, parameters());
    QString refusal = LanguageTool::getTranslateStr(lan, verdict_.key);
    // Argument 0 replaces "{0}", argument 1 "{1}", in the order judgeGait() lists them.
    for (int i = 0; i < verdict_.args.size(); ++i)
        refusal.replace(QStringLiteral("{%1}").arg(i), verdict_.args.at(i));
    // Goes through all labels, not just the blamed one, so that a refusal shown earlier beside
    // another value is wiped.
    for (auto it = refusals_.begin(); it != refusals_.end(); ++it)
        it.value()->setText(!verdict_.ok() && it.key() == verdict_.parameter ? refusal : QString());
    insert_->setEnabled(verdict_.ok());
    if (verdict_.ok()) {
        // Replaced before tick() below, which would otherwise draw a pose of the previous gait.
        // The summary gives the length in seconds: 2450 ms is shown with one decimal.
        timeline_ = Timeline(verdict_.result.actions);
        summary_->setText(
            text("gait_summary")
                .replace(QLatin1String("{0}"), QString::number(timeline_.rowCount()))
                .replace(QLatin1String("{1}"), QString::number(timeline_.total() / 1000.0, 'f', 1)));
        // Every accepted change starts the loop again from its first pose.
        loopStart_ = clock_();
    } else {
        // The robot stands while nothing can be played.
        timeline_ = Timeline();
        summary_->clear();
        view_->setPositions(poseBody(model_, BodyShift{}).positions);
    }
    // With the empty timeline this does nothing, so the standing pose set above stays on view.
    tick();
}

void GaitDialog::setClock(std::function<qint64()> clock) {
    // The start is taken again from the new clock, because two clocks need not share a zero point.
    clock_ = std::move(clock);
    loopStart_ = clock_();
    tick();
}

void GaitDialog::tick() {
    // An empty timeline has nothing to draw, and a total of 0 would make the remainder below a
    // division by zero.
    if (timeline_.rowCount() == 0 || timeline_.total() <= 0) return;
    // With a total of 4000 ms, 9500 ms after the start gives 1500. A clock that runs behind the
    // start gives a negative remainder, so -500 becomes 3500.
    const qint64 at = (clock_() - loopStart_) % timeline_.total();
    view_->setPositions(timeline_.poseAt(at < 0 ? at + timeline_.total() : at));
}

void GaitDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs only while the dialog is visible. The loop position comes from the clock, so a late
    // frame skips ahead and does not slow the gait.
    frameTimer_->start();
}

void GaitDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    frameTimer_->stop();
}
