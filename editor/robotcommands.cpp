/*
 * Turns the editor's requests into protocol messages for the lent port, and device outcomes into
 * translated notices. Every message goes through sendCmd, which drops it silently when there is no
 * port; the senders do not call guard, so a caller that wants the user told must ask it first.
 * Erase questions and task results share keyText, so they follow the language set last.
 */
#include "editor/robotcommands.h"

#include "device/operations.h"
#include "editor/editorlog.h"
#include "editor/editorprompts.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "ui/languagetool.h"

RobotCommands::RobotCommands(SerialPort* port, const QString& lan, EditorPrompts* prompts, QObject* parent)
    : QObject(parent), port(port), lan(lan), prompts(prompts) {}

QString RobotCommands::keyText(const char* key) const {
    return LanguageTool::getTranslateStr(lan, QLatin1String(key));
}

// An empty slot selects the question about erasing everything, so a caller must not pass one for a
// slot that is merely unknown. For slot 3 the "{}" in the translated text becomes 3. Without
// prompts the answer is no, and it is logged as declined.
bool RobotCommands::confirmErase(const QString& slot) {
    const QString title = keyText(slot.isEmpty() ? "delete_all" : "delete_single");
    const QString text = slot.isEmpty() ? keyText("erase_all_question")
                                        : keyText("erase_slot_question").replace(QLatin1String("{}"), slot);
    const bool yes = prompts && prompts->askErase(title, text);
    qCDebug(lcEditor).noquote() << "erase" << (slot.isEmpty() ? QStringLiteral("all") : slot)
                                << (yes ? "confirmed" : "declined");
    return yes;
}

bool RobotCommands::isConnected() const { return port && port->isOpen(); }

bool RobotCommands::guard() {
    if (isConnected()) return true;
    emit notice(QStringLiteral("info"), keyText("connect_first"));
    return false;
}

void RobotCommands::sendPosChangeCmd(int sid, int angle, int duration) {
    sendCmd(protocol::moveServoCmd(sid, angle, duration), Delivery::Latest);
}

void RobotCommands::sendPose(int duration, const QVector<int>& positions) {
    sendCmd(protocol::moveServosCmd(duration, positions), Delivery::Latest);
}

// Sent with the default Delivery::Each, unlike the two moves above: a later message is not meant
// to take the place of one still waiting. Run and stop below go the same way.
void RobotCommands::sendOffsetChangeCmd(int sid, int offset) { sendCmd(protocol::setOffsetCmd(sid, offset)); }

void RobotCommands::runGroup(const QString& slot) { sendCmd(protocol::runGroupCmd(slot)); }

void RobotCommands::stopGroup() { sendCmd(protocol::stopGroupCmd()); }

void RobotCommands::sendCmd(const QString& cmd, Delivery delivery) {
    // A failed write is dropped: the port watchdog of the main window deals with a lost device.
    if (port) device::post(*port, cmd, delivery);
}

// The number in status has a meaning only together with kind, since each device operation has its
// own Status enum; it must be cast to the one that belongs to the kind.
void RobotCommands::showTaskResult(RobotSession::TaskKind kind, int status) {
    using TaskKind = RobotSession::TaskKind;
    const auto show = [this](const char* toastKind, const char* key) {
        emit notice(QLatin1String(toastKind), keyText(key));
    };
    switch (kind) {
        case TaskKind::ERASE_SINGLE:
        case TaskKind::ERASE_ALL:
            // Both erase kinds share the failure text and differ only in the success text. A
            // number outside the enum matches no case and shows nothing.
            switch (static_cast<device::EraseResult::Status>(status)) {
                case device::EraseResult::Status::Erased:
                    show("success",
                         kind == TaskKind::ERASE_SINGLE ? "delete_file_success" : "delete_all_file_success");
                    break;
                case device::EraseResult::Status::NoAnswer:
                case device::EraseResult::Status::PortClosed:
                    show("error", "delete_file_fail");
                    break;
                // Another answer is not taken for a failure; a cancelled erase says nothing.
                case device::EraseResult::Status::OtherAnswer:
                case device::EraseResult::Status::Cancelled:
                    break;
            }
            break;
        case TaskKind::READ_DEV:
            // A read offset list arrives by readOffsetSignal, which says its own success.
            if (status != static_cast<int>(device::ReadResult::Status::Ok) &&
                status != static_cast<int>(device::ReadResult::Status::Cancelled))
                show("error", "read_offset_fail");
            break;
        case TaskKind::DOWNLOAD_DEV:
            // Only these two outcomes are spoken of; any other status of a store, a cancelled one
            // included, passes without a notice.
            if (status == static_cast<int>(device::StoreResult::Status::Stored))
                show("success", "download_offset_success");
            else if (status == static_cast<int>(device::StoreResult::Status::Refused))
                show("error", "download_offset_fail");
            break;
        // RobotSession reports downloads, angle reads and online runs by signals of their own, so
        // they need no words here.
        default:
            break;
    }
}
