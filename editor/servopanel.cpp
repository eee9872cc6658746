/*
 * Joins the servo cards to the robot commands and to whole poses. A user's move runs through the
 * lambda connected in the constructor to RobotCommands and then to poseChanged. A batch raises
 * settingPose first, so the same lambda returns early, and poseChanged follows once at the end.
 * Poses, offsets and locks are all matched to the cards by their place in servos, which is the
 * servo id minus one.
 */
#include "editor/servopanel.h"

#include <QWidget>

#include "device/answers.h"
#include "editor/editorlog.h"
#include "editor/robotcommands.h"
#include "model/actioninfo.h"
#include "model/posemirror.h"
#include "ui/languagetool.h"
#include "widgets/padlockbutton.h"
#include "widgets/servowidget.h"

ServoPanel::ServoPanel(QWidget* cards, RobotCommands* commands, ServoLocks* locks, QObject* parent)
    : QObject(parent), commands(commands), locks(locks) {
    QList<ServoWidget*> found;
    for (ServoWidget* servo : cards->findChildren<ServoWidget*>()) {
        const QString name = servo->objectName();
        // The id is the number after the first underscore: servo_7 gives 7. A card with no
        // underscore in its name, or with something other than a number after it, is left out of
        // the panel.
        const int underscore = name.indexOf(QLatin1Char('_'));
        if (underscore < 0) continue;
        bool ok = false;
        const int id = name.mid(underscore + 1).toInt(&ok);
        if (!ok) continue;
        servo->setId(id);
        // Settles the card at 1500 before anyone listens, so building the window sends nothing.
        servo->setRange();
        connect(servo, &ServoWidget::angleChangeSignal, this, [this](int sid, int angle) {
            qCDebug(lcEditor).noquote() << "angleChanged" << sid << angle;
            if (settingPose) return;
            this->commands->sendPosChangeCmd(sid, angle);
            emit poseChanged();
        });
        connect(servo, &ServoWidget::offsetChangeSignal, this, [this](int sid, int offset) {
            qCDebug(lcEditor).noquote() << "offsetChanged" << sid << offset;
            this->commands->sendOffsetChangeCmd(sid, offset);
        });
        connect(servo, &ServoWidget::lockChangeSignal, this, [this](int sid, bool locked) {
            // Card ids count from 1 and lock bits from 0, so servo 1 is bit 0.
            qCDebug(lcEditor).noquote() << "servo lock" << sid << locked;
            if (this->locks) this->locks->setLocked(sid - 1, locked);
        });
        found.append(servo);
        qCDebug(lcEditor).noquote() << "找到: " + name;
    }
    // The cards were found in the order of the widget tree, so they are put in id order here. Of
    // two cards with the same id the first found is taken. Each id needs its card: a gap would
    // move the later cards down one place, and the id minus one would no longer find them.
    for (int id = 1; id <= ActionInfo::kServoCount; ++id) {
        for (ServoWidget* servo : found) {
            if (servo->getId() == id) {
                servos.append(servo);
                break;
            }
        }
    }
    if (locks) {
        // The cards follow the locks however they change (a card, a pose tool, a kept session).
        const auto show = [this](ServoLocks::Mask mask) {
            for (int i = 0; i < servos.size(); ++i)
                servos[i]->setLocked(i < ServoLocks::kServos && mask.test(i));
        };
        connect(locks, &ServoLocks::changed, this, show);
        show(locks->mask());
    }
}

QVector<int> ServoPanel::keepLocked(const QVector<int>& proposed) const {
    return ServoLocks::keepLocked(lockedMask(), pose(), proposed);
}

void ServoPanel::retext(const QString& lan) {
    const QString tip = LanguageTool::getTranslateStr(lan, QStringLiteral("servo_lock"));
    for (ServoWidget* servo : servos) servo->lockButton()->setToolTip(tip);
}

QVector<int> ServoPanel::pose() const {
    QVector<int> positions;
    for (const ServoWidget* servo : servos) positions << servo->getAngleValue();
    return positions;
}

void ServoPanel::setPose(const QVector<int>& positions, bool tell) {
    settingPose = true;
    for (int i = 0; i < servos.size() && i < positions.size(); ++i) servos[i]->setAngleValue(positions[i]);
    settingPose = false;
    if (tell) emit poseChanged();
}

bool ServoPanel::takePositions(const QString& fields) {
    // Cleared before parsing, so an unusable or partial answer leaves no return pose at all rather
    // than one from an earlier read.
    readPose.clear();
    const QVector<device::ServoPosition> pairs = device::parsePositions(fields);
    qCDebug(lcEditor).noquote() << "positions read:" << fields << "usable pairs:" << pairs.size();
    if (pairs.isEmpty()) return false;
    settingPose = true;
    for (const device::ServoPosition& pair : pairs) {
        if (pair.id - 1 < servos.size()) servos[pair.id - 1]->setAngleValue(pair.position);
    }
    settingPose = false;
    emit poseChanged();
    // Only a whole pose is worth returning to.
    if (const auto byId = device::positionsById(pairs)) readPose = *byId;
    return true;
}

bool ServoPanel::takeOffsets(const QString& fields) {
    const QVector<std::optional<int>> offsets = device::parseOffsets(fields);
    qCDebug(lcEditor).noquote() << "offsets read:" << fields;
    if (offsets.isEmpty()) return false;
    for (int k = 0; k < offsets.size() && k < servos.size(); ++k) {
        // An empty entry has no offset to give, and its card keeps the one it shows.
        if (offsets[k]) servos[k]->setOffsetValue(*offsets[k]);
    }
    return true;
}

bool ServoPanel::mirror() {
    QVector<int> positions = pose();
    // A refusal returns before any card is touched, so poseChanged is not emitted either.
    if (!posemirror::mirrorPositions(positions, &positions)) return false;
    // keepLocked reads the positions the cards hold now, so it must run before setPose moves them.
    // With servo 1 locked at 1500 and a mirror image that puts it at 1400, its card is set to
    // 1500.
    setPose(keepLocked(positions));
    return true;
}

ActionInfo ServoPanel::action(int duration) const {
    ActionInfo made;
    made.duration = duration;
    const QVector<int> positions = pose();
    // Should there be fewer cards than servos, the remaining places keep the values a new
    // ActionInfo starts with.
    for (int i = 0; i < ActionInfo::kServoCount && i < positions.size(); ++i) made.servoPos[i] = positions[i];
    return made;
}
