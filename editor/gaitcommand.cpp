/*
 * Runs the gait command from question to inserted rows. generate() loads the stored parameters,
 * lets the prompt edit them, stores what was accepted, and hands the generated rows to the
 * document, whose insertion result goes on to the notices. The two static functions share nothing
 * but the settings group and its key names, so a key changed in one must be changed in the other.
 */
#include "editor/gaitcommand.h"

#include <QDebug>
#include <cmath>
#include <utility>

#include "editor/actiondocument.h"
#include "editor/documentnotices.h"
#include "editor/editorprompts.h"
#include "editor/editorsettings.h"
#include "editor/onlinerun.h"

using namespace kinematics;

namespace {

const char* const kGroup = "gait";

// These names have to be ones gaitKindByName() reads back, or a stored kind would turn into the
// default at the next start.
QString kindName(GaitKind kind) {
    switch (kind) {
        case GaitKind::Ripple:
            return QStringLiteral("ripple");
        case GaitKind::Wave:
            return QStringLiteral("wave");
        case GaitKind::Tripod:
            break;
    }
    return QStringLiteral("tripod");
}

}  // namespace

GaitCommand::GaitCommand(ActionDocument* document, const OnlineRun* online, DocumentNotices* notices,
                         EditorPrompts* prompts, std::function<RobotModel()> model, QObject* parent)
    : QObject(parent),
      document(document),
      online(online),
      notices(notices),
      prompts(prompts),
      model(std::move(model)) {}

GaitParameters GaitCommand::rememberedParameters() {
    const GaitParameters defaults;
    GaitParameters p;
    const auto settings = editorsettings::open();
    settings->beginGroup(QLatin1String(kGroup));
    // A value that does not read as a number (an edited file) falls back to its default.
    const auto decimal = [&](const char* key, double fallback) {
        // A missing key fails the conversion just as bad text does. Text such as "nan" or "inf"
        // does convert, hence the test for a finite value.
        bool ok = false;
        const double v = settings->value(QLatin1String(key)).toDouble(&ok);
        return ok && std::isfinite(v) ? v : fallback;
    };
    // Text with a fraction, such as "12.5", is no whole number and gives the fallback; it is not
    // rounded.
    const auto whole = [&](const char* key, int fallback) {
        bool ok = false;
        const int v = settings->value(QLatin1String(key)).toInt(&ok);
        return ok ? v : fallback;
    };
    // The kind is set back explicitly on failure, so nothing depends on what a failed lookup
    // leaves in p.kind.
    if (!gaitKindByName(settings->value(QStringLiteral("kind")).toString(), &p.kind)) p.kind = defaults.kind;
    p.stride = decimal("stride", defaults.stride);
    p.lift = decimal("lift", defaults.lift);
    p.direction = decimal("direction", defaults.direction);
    p.turn = decimal("turn", defaults.turn);
    p.cycles = whole("cycles", defaults.cycles);
    p.period = whole("period", defaults.period);
    p.height = decimal("height", defaults.height);
    p.phasePoses = whole("phase-poses", defaults.phasePoses);
    return p;
}

void GaitCommand::rememberParameters(const GaitParameters& p) {
    const auto settings = editorsettings::open();
    settings->beginGroup(QLatin1String(kGroup));
    settings->setValue(QStringLiteral("kind"), kindName(p.kind));
    settings->setValue(QStringLiteral("stride"), p.stride);
    settings->setValue(QStringLiteral("lift"), p.lift);
    settings->setValue(QStringLiteral("direction"), p.direction);
    settings->setValue(QStringLiteral("turn"), p.turn);
    settings->setValue(QStringLiteral("cycles"), p.cycles);
    settings->setValue(QStringLiteral("period"), p.period);
    settings->setValue(QStringLiteral("height"), p.height);
    settings->setValue(QStringLiteral("phase-poses"), p.phasePoses);
}

void GaitCommand::generate() {
    if (online->isOn()) return;
    // Taken once, so that the dialog judges and the generator works with the same robot.
    const RobotModel robot = model();
    GaitParameters p = rememberedParameters();
    if (!prompts->chooseGait(robot, &p)) return;
    // Stored as soon as the user accepts, before generating; a cancelled dialog leaves the stored
    // values as they were.
    rememberParameters(p);
    const GaitResult gait = generateGait(robot, p);
    if (!gait.ok()) {
        // The dialog accepts only parameters the generator takes; this is a guard.
        qDebug().noquote() << "gait refused:" << gait.parameter << "row" << gait.row;
        return;
    }
    // The marked row is read only now, after the dialog has closed.
    notices->listResult(document->insertRows(document->markedRow(), gait.actions));
}
