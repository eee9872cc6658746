/*
 * Cuts each link's bytes into messages at "&", splits a message at "|" and hands the fields to the
 * handler its first field selects. A handler returns an empty string on success or the reason for
 * refusal, and changes state only after its checks have passed, so a refused message leaves the
 * robot as it was. Starting a group only queues timed markers; the servos take on its poses when
 * the caller passes the time to advance(). Links share the servos, the slots and the single run,
 * while unfinished input is kept per link.
 */
#include "sim/robotmodel.h"

#include <QSet>

namespace {

constexpr char kTerminator = '&';

// The robot reads numbers the way the computer must print them: decimal, "-" only for negatives,
// no "+", no leading zeros, no spaces. Anything else is a fault on the computer's side and is
// reported rather than guessed at.
bool readNumber(const QByteArray& field, int lo, int hi, int* out) {
    int pos = 0;
    bool negative = false;
    if (field.startsWith('-')) {
        negative = true;
        pos = 1;
    }
    const int digits = field.size() - pos;
    // An empty field or a lone "-" has no digits. Nine digits at most keep the value below
    // 1,000,000,000, so it fits an int whatever range the caller asks for.
    if (digits <= 0 || digits > 9) {
        return false;
    }
    // "0" passes, while "007" and "-0" are refused.
    if (field.at(pos) == '0' && (digits > 1 || negative)) {
        return false;
    }
    long long value = 0;
    for (int i = pos; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (negative) {
        value = -value;
    }
    if (value < lo || value > hi) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

// Fields are counted from 1 with the message code as the first, so a bad f.at(1) is reported as
// field 2.
QString badField(const QList<QByteArray>& f, int index, int lo, int hi) {
    return QStringLiteral("field %1 (\"%2\") is not a whole number from %3 to %4")
        .arg(index + 1)
        .arg(QString::fromLatin1(f.at(index)))
        .arg(lo)
        .arg(hi);
}

QString badCount(const QList<QByteArray>& f, int expected) {
    return QStringLiteral("%1 fields where %2 belong").arg(f.size()).arg(expected);
}

// Reads fields [first, first + count) into `out`, each within [lo, hi].
QString readFields(const QList<QByteArray>& f, int first, int count, int lo, int hi, int* out) {
    // Stops at the first bad field, when `out` may be partly filled; callers therefore copy from
    // it only after an empty result. The caller must also have made sure that the fields exist.
    for (int i = 0; i < count; ++i) {
        if (!readNumber(f.at(first + i), lo, hi, &out[i])) {
            return badField(f, first + i, lo, hi);
        }
    }
    return QString();
}

QByteArray progressMarker(const QByteArray& inner) { return "$$>" + inner + "<$$"; }

}  // namespace

RobotModel::RobotModel() {
    servoPositions.fill(kStartPosition);
    servoOffsets.fill(0);
    keptOffsets.fill(0);
}

QList<RobotModel::Message> RobotModel::receive(int link, const QByteArray& bytes, qint64 nowMs) {
    QList<Message> found;
    // Both references point into the hashes, so an unfinished message and the skipping state carry
    // over to the next call for this link. First use creates an empty buffer and a false flag.
    QByteArray& buffer = partial[link];
    bool& skipping = discarding[link];
    int start = 0;
    while (start < bytes.size()) {
        const int end = bytes.indexOf(kTerminator, start);
        const int stop = end < 0 ? bytes.size() : end;
        if (!skipping) {
            buffer.append(bytes.constData() + start, stop - start);
        }
        // Checked before the terminator is looked at, so an over-long message is refused even when
        // its "&" is in the same piece. Exactly kMaxMessageBytes still passes. Only the first
        // kMaxMessageBytes are kept in the report.
        if (!skipping && buffer.size() > kMaxMessageBytes) {
            Message m;
            m.link = link;
            m.text = buffer.left(kMaxMessageBytes);
            m.problem = QStringLiteral("more than %1 bytes without a terminator").arg(kMaxMessageBytes);
            record(m);
            found.append(m);
            buffer.clear();
            skipping = true;
        }
        if (end < 0) {
            break;
        }
        // This "&" ends a message already reported as too long, so it only switches skipping off;
        // handling it would report an empty message as well.
        if (skipping) {
            skipping = false;
        } else {
            const Message m = handle(link, buffer, nowMs);
            record(m);
            found.append(m);
        }
        buffer.clear();
        start = end + 1;
    }
    return found;
}

// Removing the skipping flag too lets a later link with the same number start clean. A run started
// from this link goes on.
void RobotModel::dropLink(int link) {
    partial.remove(link);
    discarding.remove(link);
}

void RobotModel::setKeepHistory(bool keep) {
    keepHistory = keep;
    if (!keep) {
        messages.clear();
    }
}

// History is only a copy for later inspection; receive() returns the message whether or not it is
// kept here.
void RobotModel::record(const Message& message) {
    if (keepHistory) {
        messages.append(message);
    }
}

RobotModel::Message RobotModel::handle(int link, const QByteArray& text, qint64 nowMs) {
    Message m;
    m.link = link;
    m.text = text;
    for (const char c : text) {
        // Plain char may be signed, which would turn bytes from 0x80 up into negative numbers and
        // garble the hex in the report. Line breaks are refused as well, so a newline sent after
        // "&" spoils the message that follows.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e) {
            m.problem = QStringLiteral("byte 0x%1 is not printable ASCII").arg(u, 2, 16, QLatin1Char('0'));
            return m;
        }
    }
    if (text.isEmpty()) {
        m.problem = QStringLiteral("empty message");
        return m;
    }
    // split() keeps empty parts: "C||0|0" still has four fields and fails on its empty number, and
    // "M|" has two and fails on the count.
    const QList<QByteArray> f = text.split('|');
    const QByteArray& code = f.first();
    if (code == "C") {
        m.problem = handleWalking(f);
    } else if (code == "F") {
        m.problem = handleAttitude(f);
    } else if (code == "L") {
        m.problem = handleMove(f);
    } else if (code == "G") {
        m.problem = handleOffsets(f, &m.answer);
    } else if (code == "M") {
        m.problem = handlePositions(f, &m.answer);
    } else if (code == "K") {
        m.problem = handleGroups(link, f, nowMs, &m.answer);
    } else {
        m.problem = QStringLiteral("unknown message code \"%1\"").arg(QString::fromLatin1(code));
    }
    m.accepted = m.problem.isEmpty();
    if (!m.accepted) {
        m.answer.clear();
    }
    return m;
}

QString RobotModel::handleWalking(const QList<QByteArray>& f) {
    if (f.size() != 4) {
        return badCount(f, 4);
    }
    int v[3];
    QString problem = readFields(f, 1, 2, -50, 50, v);
    if (problem.isEmpty()) {
        // The third value has its own range, 0 to 2, and goes into the last place of v.
        problem = readFields(f, 3, 1, 0, 2, v + 2);
    }
    if (problem.isEmpty()) {
        lastWalking = {v[0], v[1], v[2]};
    }
    return problem;
}

QString RobotModel::handleAttitude(const QList<QByteArray>& f) {
    if (f.size() != 7) {
        return badCount(f, 7);
    }
    int v[6];
    QString problem = readFields(f, 1, 1, -20, 20, v);
    if (problem.isEmpty()) {
        problem = readFields(f, 2, 4, -50, 50, v + 1);
    }
    if (problem.isEmpty()) {
        problem = readFields(f, 6, 1, 0, 30, v + 5);
    }
    if (problem.isEmpty()) {
        lastAttitude = {v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    return problem;
}

QString RobotModel::handleMove(const QList<QByteArray>& f) {
    if (f.size() < 4) {
        return badCount(f, 4);
    }
    // The servo count is read first because it fixes the length: two servos need 4 + 3 * 2 = 10
    // fields. The exact match makes the indexing in the loop below safe.
    int n = 0;
    if (!readNumber(f.at(1), 1, kServoCount, &n)) {
        return badField(f, 1, 1, kServoCount);
    }
    if (f.size() != 4 + 3 * n) {
        return badCount(f, 4 + 3 * n);
    }
    int duration[2];
    QString problem = readFields(f, 2, 2, 0, 255, duration);
    if (!problem.isEmpty()) {
        return problem;
    }
    // Works on a copy, so a bad field in a later servo's triple leaves all servos where they were.
    // If an id occurs twice, the last one counts.
    Positions next = servoPositions;
    for (int k = 0; k < n; ++k) {
        const int at = 4 + 3 * k;
        int id = 0;
        int pos[2];
        if (!readNumber(f.at(at), 1, kServoCount, &id)) {
            return badField(f, at, 1, kServoCount);
        }
        problem = readFields(f, at + 1, 2, 0, 255, pos);
        if (!problem.isEmpty()) {
            return problem;
        }
        // Low byte first: 220 and 5 give 220 + 256 * 5 = 1500. Ids start at 1, the array at 0.
        next[id - 1] = pos[0] + 256 * pos[1];
    }
    servoPositions = next;
    return QString();
}

QString RobotModel::handleOffsets(const QList<QByteArray>& f, QByteArray* answer) {
    if (f.size() < 2) {
        return badCount(f, 2);
    }
    const QByteArray& kind = f.at(1);
    if (kind == "1") {
        if (f.size() != 4) {
            return badCount(f, 4);
        }
        int id = 0;
        int offset = 0;
        if (!readNumber(f.at(2), 1, kServoCount, &id)) {
            return badField(f, 2, 1, kServoCount);
        }
        if (!readNumber(f.at(3), -100, 100, &offset)) {
            return badField(f, 3, -100, 100);
        }
        // Changes the working offsets only; they reach keptOffsets when "G|2" arrives. No answer
        // is sent.
        servoOffsets[id - 1] = offset;
        return QString();
    }
    if (kind == "2" || kind == "3") {
        if (f.size() != 2) {
            return badCount(f, 2);
        }
        // A failed store still counts as an accepted message: the failure shows in the answer, and
        // keptOffsets stays unchanged.
        if (kind == "2") {
            if (!storeFails) {
                keptOffsets = servoOffsets;
            }
            *answer = storeFails ? "G|2|0&" : "G|2|1&";
        } else {
            QByteArray text = "G|3";
            // Reports the working offsets in servo order, including those not yet stored.
            for (const int offset : servoOffsets) {
                text += '|' + QByteArray::number(offset);
            }
            *answer = text + kTerminator;
        }
        return QString();
    }
    return QStringLiteral("unknown offset message \"G|%1\"").arg(QString::fromLatin1(kind));
}

QString RobotModel::handlePositions(const QList<QByteArray>& f, QByteArray* answer) {
    if (f.size() != 1) {
        return badCount(f, 1);
    }
    QByteArray text = "M";
    for (int i = 0; i < kServoCount; ++i) {
        text += '|' + QByteArray::number(i + 1) + '|' + QByteArray::number(servoPositions[i]);
    }
    *answer = text + kTerminator;
    return QString();
}

QString RobotModel::handleGroups(int link, const QList<QByteArray>& f, qint64 nowMs, QByteArray* answer) {
    if (f.size() < 2) {
        return badCount(f, 2);
    }
    const QByteArray& kind = f.at(1);
    int slotNumber = 0;
    if (kind == "1" || kind == "4") {
        if (f.size() != 3) {
            return badCount(f, 3);
        }
        if (!readNumber(f.at(2), 0, 255, &slotNumber)) {
            return badField(f, 2, 0, 255);
        }
        if (kind == "1") {
            // Accepted without an answer even if the slot is unused; the progress markers are the
            // only reply to a start.
            startRun(link, slotNumber, nowMs);
        } else {
            // A run of this slot carries on, since its markers hold their own copies of the poses.
            // Removing an unused slot is answered the same way.
            groups.remove(slotNumber);
            *answer = "K&";
        }
        return QString();
    }
    if (kind == "2" || kind == "5") {
        if (f.size() != 2) {
            return badCount(f, 2);
        }
        // Kind 2 only ends the run and gets no answer; kind 5 also empties the slots and confirms
        // with "K&".
        stopRun();
        if (kind == "5") {
            groups.clear();
            *answer = "K&";
        }
        return QString();
    }
    if (kind == "3") {
        return handleDownload(f, answer);
    }
    return QStringLiteral("unknown group message \"K|%1\"").arg(QString::fromLatin1(kind));
}

QString RobotModel::handleDownload(const QList<QByteArray>& f, QByteArray* answer) {
    // K|3|slot|count|index|servos|dlo|dhi then servos times id|plo|phi
    constexpr int kHead = 8;
    if (f.size() < kHead) {
        return badCount(f, kHead + 3 * kServoCount);
    }
    int head[4];
    QString problem = readFields(f, 2, 1, 0, 255, head);
    if (problem.isEmpty()) {
        problem = readFields(f, 3, 1, 1, kMaxGroupActions, head + 1);
    }
    if (!problem.isEmpty()) {
        return problem;
    }
    const int slotNumber = head[0];
    const int count = head[1];
    // The index is checked against the count just read, so action 4 of 3 is refused.
    if (!readNumber(f.at(4), 1, count, &head[2])) {
        return badField(f, 4, 1, count);
    }
    const int index = head[2];
    // With equal limits the range check accepts only kServoCount, so an action always covers the
    // whole robot.
    if (!readNumber(f.at(5), kServoCount, kServoCount, &head[3])) {
        return badField(f, 5, kServoCount, kServoCount);
    }
    if (f.size() != kHead + 3 * kServoCount) {
        return badCount(f, kHead + 3 * kServoCount);
    }
    int duration[2];
    problem = readFields(f, 6, 2, 0, 255, duration);
    if (!problem.isEmpty()) {
        return problem;
    }
    Action action;
    action.duration = duration[0] + 256 * duration[1];
    QSet<int> seen;
    for (int k = 0; k < kServoCount; ++k) {
        const int at = kHead + 3 * k;
        int id = 0;
        int pos[2];
        if (!readNumber(f.at(at), 1, kServoCount, &id)) {
            return badField(f, at, 1, kServoCount);
        }
        // The loop reads kServoCount ids from 1 to kServoCount; with duplicates refused, each
        // servo gets exactly one position and none stays at the default 0.
        if (seen.contains(id)) {
            return QStringLiteral("servo %1 appears twice").arg(id);
        }
        seen.insert(id);
        problem = readFields(f, at + 1, 2, 0, 255, pos);
        if (!problem.isEmpty()) {
            return problem;
        }
        action.positions[id - 1] = pos[0] + 256 * pos[1];
    }
    // The first action of a group, or a group of another length, starts the slot afresh, so that
    // a shorter list downloaded over a longer one leaves no old actions behind.
    Group& group = groups[slotNumber];
    // A new slot has count 0, so it takes this branch too. Since index 1 clears the slot, it has
    // to arrive first: sent after action 2, it would drop that action. Repeating any other index
    // replaces just that action.
    if (index == 1 || group.count != count) {
        group = Group{};
        group.count = count;
    }
    group.byIndex.insert(index, action);
    *answer = "K|3&";
    return QString();
}

void RobotModel::startRun(int link, int slotNumber, qint64 nowMs) {
    // Comes before the lookup, so starting an unused slot also ends the current run.
    stopRun();
    const auto it = groups.constFind(slotNumber);
    if (it == groups.constEnd() || it->byIndex.isEmpty()) {
        return;
    }
    // Each marker falls due when its action begins. Started at 1000 with durations 500 and 300,
    // the markers are due at 1000 and 1500, and "end" at 1800. Indexes that did not arrive are
    // passed over.
    qint64 due = nowMs;
    for (auto a = it->byIndex.constBegin(); a != it->byIndex.constEnd(); ++a) {
        pendingMarkers.append({due, progressMarker(QByteArray::number(a.key())), a->positions});
        due += a->duration;
    }
    pendingMarkers.append({due, progressMarker("end"), std::nullopt});
    runningLink = link;
}

// The "end" marker goes too, so a stopped run does not announce an end, and the servos keep the
// last pose reached.
void RobotModel::stopRun() { pendingMarkers.clear(); }

QList<QByteArray> RobotModel::advance(qint64 nowMs) {
    QList<QByteArray> due;
    // Durations are not negative, so the list is in time order and looking at the first marker is
    // enough. A late call returns several markers at once and leaves the servos in the last pose
    // among them.
    while (!pendingMarkers.isEmpty() && pendingMarkers.first().due <= nowMs) {
        const Marker marker = pendingMarkers.takeFirst();
        if (marker.pose) {
            servoPositions = *marker.pose;
        }
        due.append(marker.text);
    }
    return due;
}

std::optional<qint64> RobotModel::nextMarkerDue() const {
    if (pendingMarkers.isEmpty()) {
        return std::nullopt;
    }
    return pendingMarkers.first().due;
}

QVector<RobotModel::Action> RobotModel::slot(int number) const {
    const auto it = groups.constFind(number);
    if (it == groups.constEnd()) {
        return {};
    }
    // A QMap lists its values by ascending key, but the indexes are lost: with actions 1 and 3
    // present, the second element is action 3.
    return it->byIndex.values().toVector();
}

int RobotModel::slotCount(int number) const {
    const auto it = groups.constFind(number);
    // This is the announced count, which exceeds the size of slot() while a download is
    // incomplete.
    return it == groups.constEnd() ? 0 : it->count;
}
