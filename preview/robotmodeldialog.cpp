/*
 * Builds a form of spin boxes and check boxes and converts between it and a RobotModel. The
 * constructor creates the editors, then setModel() fills them; model() reads them back into a new
 * value, so nothing outside the dialog changes while the user edits. The editors are found by
 * position: servo ID n is at index n - 1 of three parallel lists, and lengths_ has a fixed order
 * that the constructor, setModel() and model() must share.
 */
#include "preview/robotmodeldialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "kinematics/robotmodelfile.h"
#include "ui/languagetool.h"
#include "ui/styles.h"

using namespace kinematics;

namespace {

// The grid widget is selected by its object name. A plain QWidget rule would also give this
// background to the widgets inside it.
const char* const kDialogStyle =
    "RobotModelDialog, QScrollArea, QWidget#servoGrid { background-color: rgb(42, 44, 59); }"
    "QLabel, QCheckBox { color: white; font-family: \"Microsoft YaHei\"; font-size: 13px; }"
    "QSpinBox, QDoubleSpinBox { background-color: #61697E; color: white; border: 1px solid #3D3D3D;"
    " min-height: 22px; }";

}  // namespace

RobotModelDialog::RobotModelDialog(const QString& lan, const RobotModel& model, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("RobotModelDialog"));
    setStyleSheet(QLatin1String(kDialogStyle));
    const auto t = [&lan](const char* key) { return LanguageTool::getTranslateStr(lan, QLatin1String(key)); };
    setWindowTitle(t("model_title"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->addWidget(new QLabel(t("model_servo")), 0, 0);
    grid->addWidget(new QLabel(t("model_zero")), 0, 1);
    grid->addWidget(new QLabel(t("model_degrees")), 0, 2);
    grid->addWidget(new QLabel(t("model_reversed")), 0, 3);
    // The headings take grid row 0, so servo ID n sits in row n. Appending in ID order is what
    // lets zeroBox(n) and its siblings read index n - 1.
    for (int id = 1; id <= kServoCount; ++id) {
        auto* zero = new QSpinBox;
        zero->setRange(kMinZero, kMaxZero);
        auto* degrees = new QDoubleSpinBox;
        // Five decimals are needed for the lower limit below: at the default two, 0.0001 would
        // round to 0 and a servo could be set to not turn at all.
        degrees->setDecimals(5);
        degrees->setRange(0.0001, kMaxDegreesPerUnit);
        degrees->setSingleStep(0.001);
        auto* reversed = new QCheckBox;
        grid->addWidget(new QLabel(QStringLiteral("ID:%1").arg(id)), id, 0);
        grid->addWidget(zero, id, 1);
        grid->addWidget(degrees, id, 2);
        grid->addWidget(reversed, id, 3, Qt::AlignCenter);
        zero_.append(zero);
        degrees_.append(degrees);
        reversed_.append(reversed);
    }
    auto* servoGrid = new QWidget;
    servoGrid->setObjectName(QStringLiteral("servoGrid"));
    servoGrid->setLayout(grid);
    auto* scroll = new QScrollArea;
    scroll->setWidget(servoGrid);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* form = new QFormLayout;
    // The order of these keys fixes the indices 0 to 5 in lengths_; the margin added after the
    // loop is index 6.
    for (const char* key : {"model_coxa", "model_femur", "model_tibia", "model_body_length",
                            "model_body_width", "model_middle_width"}) {
        auto* box = new QDoubleSpinBox;
        box->setDecimals(1);
        box->setRange(kMinLength, kMaxLength);
        box->setSuffix(QStringLiteral(" mm"));
        form->addRow(t(key), box);
        lengths_.append(box);
    }
    // How close neighbouring legs may come before the preview shows them colliding.
    auto* margin = new QDoubleSpinBox;
    margin->setDecimals(1);
    margin->setRange(0, kMaxCollisionMargin);
    margin->setSuffix(QStringLiteral(" mm"));
    form->addRow(t("model_collision_margin"), margin);
    lengths_.append(margin);

    auto* buttons = new QDialogButtonBox;
    QPushButton* defaults = buttons->addButton(t("model_defaults"), QDialogButtonBox::ResetRole);
    QPushButton* save = buttons->addButton(t("save"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(t("cancel"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {defaults, save, cancel}) {
        b->setStyleSheet(QLatin1String(styles::kBlueButton));
        b->setMinimumSize(90, 32);
    }
    save->setObjectName(QStringLiteral("saveModelBtn"));
    defaults->setObjectName(QStringLiteral("defaultModelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Refills the editors only. The defaults reach the caller if the user then accepts, and
    // cancelling still drops them.
    connect(defaults, &QPushButton::clicked, this, [this] { setModel(RobotModel::defaults()); });

    auto* columns = new QHBoxLayout;
    columns->addWidget(scroll, 3);
    columns->addLayout(form, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    resize(760, 560);
    // Comes last because setModel() indexes the editor lists, which must be complete by now.
    setModel(model);
}

// The spin boxes clamp each value to their range and round it to their decimals, so model() can
// differ slightly from what was set: a length of 45.26 comes back as 45.3.
void RobotModelDialog::setModel(const RobotModel& model) {
    for (int i = 0; i < kServoCount; ++i) {
        const ServoMapping& m = model.servos[size_t(i)];
        zero_[i]->setValue(m.zero);
        degrees_[i]->setValue(m.degreesPerUnit);
        // Checked means the servo turns against the compiled-in direction.
        reversed_[i]->setChecked(m.direction != RobotModel::defaults().servos[size_t(i)].direction);
    }
    const double lengths[] = {model.coxa,      model.femur,       model.tibia,          model.bodyLength,
                              model.bodyWidth, model.middleWidth, model.collisionMargin};
    // Runs over the editors, not the array, so a new length editor needs its value added to the
    // array at the same position.
    for (int i = 0; i < lengths_.size(); ++i) lengths_[i]->setValue(lengths[i]);
}

// Starts from the defaults, so a field without an editor gets its default value and not the one
// last passed to setModel().
RobotModel RobotModelDialog::model() const {
    const RobotModel defaults = RobotModel::defaults();
    RobotModel model = defaults;
    for (int i = 0; i < kServoCount; ++i) {
        ServoMapping& m = model.servos[size_t(i)];
        m.zero = zero_[i]->value();
        m.degreesPerUnit = degrees_[i]->value();
        // Undoes the comparison in setModel(). With a default direction of -1, a model holding 1
        // shows as checked, and here -1 * -1 gives 1 again.
        m.direction = defaults.servos[size_t(i)].direction * (reversed_[i]->isChecked() ? -1 : 1);
    }
    model.coxa = lengths_[0]->value();
    model.femur = lengths_[1]->value();
    model.tibia = lengths_[2]->value();
    model.bodyLength = lengths_[3]->value();
    model.bodyWidth = lengths_[4]->value();
    model.middleWidth = lengths_[5]->value();
    model.collisionMargin = lengths_[6]->value();
    return model;
}
