/*
 * Remembers for each robot which file went into which slot and when, and shows it beside the slots
 * of a combo box. refresh() asks for the robot's key and loads its marks from the settings.
 * Downloads and erases are noted in two steps: the slot when the work begins, the change to the
 * marks once it has succeeded, followed by save() and show(). The key and the current marks belong
 * together, since save() writes the marks under that key; refresh() replaces both.
 */
#include "editor/slotmarks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSettings>
#include <algorithm>

#include "editor/editorsettings.h"
#include "link/deviceidentity.h"
#include "link/serialport.h"
#include "widgets/slotmarkdelegate.h"

namespace {

const char* const kGroup = "slotMarks";

// A settings key of its own for any serial number: '/' would open a group and '\' is an escape.
QString settingsKey(const QString& robot) { return QString::fromLatin1(robot.toUtf8().toHex()); }

}  // namespace

// The USB serial number wins when both are known. The prefixes keep the two kinds apart, so usb:12
// and wifi:12 are different robots. An empty key means that the robot is unknown, and then nothing
// is loaded or saved.
QString SlotMarks::robotKey(const QString& usbSerial, const QString& wifiId) {
    if (!usbSerial.trimmed().isEmpty()) return QStringLiteral("usb:") + usbSerial.trimmed();
    if (!wifiId.trimmed().isEmpty()) return QStringLiteral("wifi:") + wifiId.trimmed();
    return QString();
}

QStringList SlotMarks::encode(const Marks& marks) {
    QStringList lines;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        lines << QStringLiteral("%1|%2|%3")
                     .arg(it.key())
                     .arg(it.value().time.toUTC().toString(Qt::ISODate), it.value().file);
    return lines;
}

// Reads back what encode wrote. A line with a missing bar, a slot outside 0 to 255 or an
// unreadable time is skipped alone, and the other lines still count. If a slot occurs twice, the
// later line wins.
SlotMarks::Marks SlotMarks::decode(const QStringList& lines) {
    Marks marks;
    for (const QString& line : lines) {
        // The file name is last, so that a '|' in it stays in it.
        const int first = line.indexOf(QLatin1Char('|'));
        const int second = first < 0 ? -1 : line.indexOf(QLatin1Char('|'), first + 1);
        if (second < 0) continue;
        bool ok = false;
        const int slot = line.left(first).toInt(&ok);
        if (!ok || slot < 0 || slot > 255) continue;
        // encode writes the time in UTC with a closing Z, so it is read back as UTC here; markText
        // turns it into local time for display.
        QDateTime time = QDateTime::fromString(line.mid(first + 1, second - first - 1), Qt::ISODate);
        if (!time.isValid()) continue;
        marks.insert(slot, Mark{line.mid(second + 1), time});
    }
    return marks;
}

QString SlotMarks::markText(const Mark& mark) {
    const QString time = mark.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return mark.file.isEmpty() ? QStringLiteral("\u2713 %1").arg(time)
                               : QStringLiteral("\u2713 %1  %2").arg(mark.file, time);
}

QString SlotMarks::serialRobot(const SerialPort* port) {
    const QString path = port ? port->portName() : QString();
    // Only small files of sysfs are read: cheap enough for the moments the list is refreshed.
    return path.isEmpty() ? QString() : robotKey(deviceidentity::identify(path).serialNumber, QString());
}

SlotMarks::SlotMarks(QComboBox* slotList, std::function<QString()> robot, std::function<QString()> fileName,
                     QObject* parent)
    : QObject(parent), slotList(slotList), robotAtHand(std::move(robot)), fileName(std::move(fileName)) {
    slotList->setItemDelegate(new SlotMarkDelegate(kMarkRole, slotList));
    // The robot may have changed while the window was hidden, or since the list was last opened.
    slotList->installEventFilter(this);
    if (QWidget* window = slotList->window(); window && window != slotList) window->installEventFilter(this);
}

// A filter runs before the watched object handles the event, so the marks are fresh by the time
// the press opens the list. The event is then passed on, not consumed.
bool SlotMarks::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == slotList && event->type() == QEvent::MouseButtonPress) ||
        (watched != slotList && event->type() == QEvent::Show))
        refresh();
    return QObject::eventFilter(watched, event);
}

void SlotMarks::refresh() {
    key = robotAtHand ? robotAtHand() : QString();
    current.clear();
    if (!key.isEmpty()) {
        auto settings = editorsettings::open();
        settings->beginGroup(QLatin1String(kGroup));
        current = decode(settings->value(settingsKey(key)).toStringList());
    }
    show();
}

void SlotMarks::downloadProgress(const QString& slot, int done, int) {
    // Takes the slot and file name once per download: of the reports 0, 1, 2 only the first gets
    // past this line. A report of 0 starts afresh even if an earlier download was never finished,
    // and a download whose first report is above 0 is still noted.
    if (done != 0 && downloadSlot >= 0) return;
    bool ok = false;
    const int number = slot.toInt(&ok);
    if (!ok) return;
    // The robot on the port now is the one the slot is marked on.
    refresh();
    downloadSlot = number;
    const QString path = fileName ? fileName() : QString();
    downloadFile = path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

void SlotMarks::downloadFinished(bool ok) {
    const int slot = downloadSlot;
    // Reset before the checks, so that a failed download cannot leave its slot behind for the next
    // one.
    downloadSlot = -1;
    if (!ok || slot < 0 || key.isEmpty()) return;
    current.insert(slot, Mark{downloadFile, QDateTime::currentDateTimeUtc()});
    save();
    show();
}

// Notes the slot when the erase is asked for, because another may be chosen in the list before the
// result arrives. Text that is not a number gives -1, which eraseFinished treats as no slot.
void SlotMarks::eraseChosen() {
    bool ok = false;
    const int slot = slotList->currentText().toInt(&ok);
    eraseSlot = ok ? slot : -1;
}

void SlotMarks::eraseFinished(bool all, bool erased) {
    const int slot = eraseSlot;
    // The result of erasing everything leaves a noted slot alone, as it belongs to a single erase.
    if (!all) eraseSlot = -1;
    if (!erased || key.isEmpty()) return;
    if (all) {
        current.clear();
    } else if (slot < 0 || current.remove(slot) == 0) {
        return;
    }
    save();
    show();
}

void SlotMarks::save() {
    auto settings = editorsettings::open();
    settings->beginGroup(QLatin1String(kGroup));
    // Without marks the robot's entry is removed; refresh() reads a missing entry as an empty
    // list, so the outcome is the same.
    if (current.isEmpty())
        settings->remove(settingsKey(key));
    else
        settings->setValue(settingsKey(key), encode(current));
}

void SlotMarks::show() {
    // Stays 0 when no slot is marked, which also takes back a minimum width set for earlier marks.
    int widest = 0;
    const QFontMetrics metrics(slotList->view() ? slotList->view()->font() : slotList->font());
    for (int i = 0; i < slotList->count(); ++i) {
        const auto it = current.constFind(slotList->itemText(i).toInt());
        const QString text = it == current.cend() ? QString() : markText(*it);
        // Unmarked slots are written too, with an empty value, so that marks of an erased slot or
        // of another robot disappear.
        slotList->setItemData(i, text.isEmpty() ? QVariant() : QVariant(text), kMarkRole);
        slotList->setItemData(i, text.isEmpty() ? QVariant() : QVariant(text), Qt::ToolTipRole);
        if (!text.isEmpty())
            widest = std::max(widest, metrics.horizontalAdvance(slotList->itemText(i) + text) + 60);
    }
    // The list opens wide enough for the marks; the box itself keeps its width in the form.
    if (slotList->view()) slotList->view()->setMinimumWidth(widest);
}
