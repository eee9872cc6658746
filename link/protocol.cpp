#include "link/protocol.h"

#include <cmath>
#include <limits>

namespace protocol {

namespace {

// Whole numbers are printed in the C locale: no group separators, "-" for negatives, no "+".
QString num(int value) { return QString::number(value); }

QString joinFields(const QStringList& fields) { return fields.join(QLatin1Char('|')); }

void appendSplit(QStringList* fields, int value) {
    const int v = qBound(0, value, 65535);
    fields->append(num(v % 256));
    fields->append(num(v / 256));
}

// A speed held as a fraction goes on the wire truncated toward zero. A value that is not a finite
// number (never produced by the controls) becomes 0 rather than undefined behaviour in the cast.
int truncateSpeed(double v) {
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(v);
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

// The length of the sequence that lead byte b0 begins and the allowed range of its second byte;
// 0 when b0 begins none.
int sequenceLength(unsigned char b0, unsigned char* lo, unsigned char* hi) {
    *lo = 0x80;
    *hi = 0xBF;
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) return 2;
    if (b0 == 0xE0) {
        *lo = 0xA0;
        return 3;
    }
    if (b0 == 0xED) {
        *hi = 0x9F;  // U+D800..U+DFFF are surrogates, not characters
        return 3;
    }
    if (b0 >= 0xE1 && b0 <= 0xEF) return 3;
    if (b0 == 0xF0) {
        *lo = 0x90;
        return 4;
    }
    if (b0 >= 0xF1 && b0 <= 0xF3) return 4;
    if (b0 == 0xF4) {
        *hi = 0x8F;
        return 4;
    }
    return 0;
}

// Decodes the valid UTF-8 sequence starting at p[i] into *codePoint and returns its length, or 0
// when it is not one (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF, no
// sequence cut off at the end).
int decodeSequence(const unsigned char* p, int i, int n, char32_t* codePoint) {
    const unsigned char b0 = p[i];
    if (b0 < 0x80) {
        *codePoint = b0;
        return 1;
    }
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    const int len = sequenceLength(b0, &lo, &hi);
    if (len == 0) return 0;
    if (i + len > n) return 0;
    if (p[i + 1] < lo || p[i + 1] > hi) return 0;
    char32_t c = b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i + k] & 0x3F);
    }
    *codePoint = c;
    return len;
}

// The first `count` characters as the user sees them: a surrogate pair counts once and is kept whole.
QString leftCodePoints(const QString& s, int count) {
    int i = 0;
    for (int taken = 0; taken < count && i < s.size(); ++taken) {
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
    }
    return s.left(i);
}

}  // namespace

std::optional<int> parseWholeNumber(const QString& s) {
    if (s.isEmpty()) return std::nullopt;
    int i = 0;
    const bool negative = s.at(0) == QLatin1Char('-');
    if (negative) i = 1;
    if (i == s.size()) return std::nullopt;
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > static_cast<qint64>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

QString splitValue(int value) {
    QStringList fields;
    appendSplit(&fields, value);
    return joinFields(fields);
}

QString walkCmd(double x, double y, int rotate) {
    return QStringLiteral("C|%1|%2|%3").arg(num(truncateSpeed(x)), num(truncateSpeed(y)), num(rotate));
}

QString attitudeCmd(int yaw, int roll, int pitch, int x, int y, int z) {
    return joinFields({QStringLiteral("F"), num(yaw), num(roll), num(pitch), num(x), num(y), num(z)});
}

QString attentionCmd() { return QStringLiteral("F|0|0|0|0|0|0"); }

QString moveServosCmd(int duration, const QVector<int>& positions) {
    QStringList fields{QStringLiteral("L"), num(positions.size())};
    appendSplit(&fields, duration);
    for (int i = 0; i < positions.size(); ++i) {
        fields.append(num(i + 1));
        appendSplit(&fields, positions.at(i));
    }
    return joinFields(fields);
}

QString moveServoCmd(int id, int position, int duration) {
    QStringList fields{QStringLiteral("L"), QStringLiteral("1")};
    appendSplit(&fields, duration);
    fields.append(num(id));
    appendSplit(&fields, position);
    return joinFields(fields);
}

QString setOffsetCmd(int id, int offset) { return QStringLiteral("G|1|%1|%2").arg(num(id), num(offset)); }

QString storeOffsetsCmd() { return QStringLiteral("G|2"); }

QString readOffsetsCmd() { return QStringLiteral("G|3"); }

QString readPositionsCmd() { return QStringLiteral("M"); }

QString runGroupCmd(const QString& slot) { return QStringLiteral("K|1|") + slot; }

QString stopGroupCmd() { return QStringLiteral("K|2"); }

QString downloadActionCmd(const QString& slot, int count, int index, int duration,
                          const QVector<int>& positions) {
    QStringList fields{QStringLiteral("K"), QStringLiteral("3"), slot,
                       num(count),          num(index),          num(positions.size())};
    appendSplit(&fields, duration);
    for (int i = 0; i < positions.size(); ++i) {
        fields.append(num(i + 1));
        appendSplit(&fields, positions.at(i));
    }
    return joinFields(fields);
}

QString eraseGroupCmd(const QString& slot) { return QStringLiteral("K|4|") + slot; }

QString eraseAllCmd() { return QStringLiteral("K|5"); }

QByteArray frame(const QString& cmd) {
    QByteArray bytes = cmd.toUtf8();
    bytes.append(kTerminator);
    return bytes;
}

bool decodeUtf8(const QByteArray& bytes, QString* text) {
    // Decoded here rather than by QString::fromUtf8, which in Qt 5 stops at a NUL byte and drops a
    // leading byte order mark: what the device sent must arrive unchanged.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = bytes.size();
    QString out;
    if (text) out.reserve(n);
    for (int i = 0; i < n;) {
        char32_t c = 0;
        const int len = decodeSequence(p, i, n, &c);
        if (len == 0) return false;
        if (text) {
            if (QChar::requiresSurrogates(c)) {
                out.append(QChar(QChar::highSurrogate(c)));
                out.append(QChar(QChar::lowSurrogate(c)));
            } else {
                out.append(QChar(static_cast<ushort>(c)));
            }
        }
        i += len;
    }
    if (text) *text = out;
    return true;
}

int incompleteUtf8Tail(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = bytes.size();
    for (int k = 1; k <= 3 && k <= n; ++k) {
        const unsigned char b = p[n - k];
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
        unsigned char lo = 0x80, hi = 0xBF;
        const int len = sequenceLength(b, &lo, &hi);
        if (len <= k) return 0;  // complete, a byte that begins nothing, or too many continuations
        if (k >= 2 && (p[n - k + 1] < lo || p[n - k + 1] > hi)) return 0;
        return k;
    }
    return 0;
}

std::optional<int> batteryReportNumber(const QString& received) {
    if (received.size() <= 2 || received.at(0) != QLatin1Char('A')) return std::nullopt;
    const int end = received.indexOf(QLatin1Char(kTerminator));
    // An "&" in the second place leaves no number field at all ("A&99&").
    if (end < 2) return std::nullopt;
    return parseWholeNumber(received.mid(2, end - 2));
}

std::optional<int> parseBatteryReport(const QString& received) {
    const auto number = batteryReportNumber(received);
    if (!number || *number < kBatteryMinMillivolts || *number > kBatteryMaxMillivolts) return std::nullopt;
    return number;
}

QString voltageText(int millivolts) {
    // The 'f' format of QString::number rounds the binary double correctly, so 7350 / 1000.0,
    // which is just below 7.35, gives "7.3".
    return QString::number(millivolts / 1000.0, 'f', 1) + QLatin1Char('V');
}

std::optional<QString> answerBetween(const QString& text, const QString& head) {
    const int start = text.indexOf(head);
    if (start < 0) return std::nullopt;
    const int from = start + head.size();
    const int end = text.indexOf(QLatin1Char(kTerminator), from);
    if (end < 0) return std::nullopt;
    return text.mid(from, end - from);
}

QStringList progressMarkers(const QString& text) {
    static const QString open = QStringLiteral("$$>");
    static const QString close = QStringLiteral("<$$");
    QStringList reports;
    int pos = 0;
    for (;;) {
        const int start = text.indexOf(open, pos);
        if (start < 0) break;
        const int end = text.indexOf(close, start + open.size());
        if (end < 0) break;
        reports.append(text.mid(start + open.size(), end - start - open.size()));
        pos = end + close.size();
    }
    return reports;
}

ProgressScan scanProgress(const QByteArray& bytes) {
    static const QByteArray open = QByteArrayLiteral("$$>");
    static const QByteArray close = QByteArrayLiteral("<$$");
    ProgressScan scan;
    int pos = 0;
    for (;;) {
        const int start = bytes.indexOf(open, pos);
        if (start < 0) break;
        const int end = bytes.indexOf(close, start + open.size());
        if (end < 0) {
            const int last = bytes.lastIndexOf(open);
            if (bytes.size() - last <= kMaxPendingProgress) {
                scan.pending = bytes.mid(last);
                return scan;
            }
            // Too long to keep; a new opening marker may still begin in the last bytes.
            break;
        }
        const int from = bytes.lastIndexOf(open, end - open.size()) + open.size();
        QString report;
        if (!decodeUtf8(bytes.mid(from, end - from), &report)) report = QString(QChar::ReplacementCharacter);
        scan.reports.append(report);
        pos = end + close.size();
    }
    // An opening marker cut off at the very end of the poll: up to two "$" after the last report.
    // Those of a closing "<$$" count too, since the whole text would read "<$$>" as an opening.
    int first = bytes.size();
    while (first > pos && bytes.size() - first < 2 && bytes.at(first - 1) == '$') --first;
    scan.pending = bytes.mid(first);
    return scan;
}

std::optional<DiscoveryAnswer> parseDiscoveryAnswer(const QByteArray& datagram) {
    QString text;
    if (!decodeUtf8(datagram, &text)) return std::nullopt;
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) return std::nullopt;
    const int second = text.indexOf(QLatin1Char(':'), colon + 1);
    const QString id = second < 0 ? text.mid(colon + 1) : text.mid(colon + 1, second - colon - 1);
    return DiscoveryAnswer{text.left(colon), leftCodePoints(id, 8)};
}

bool isRobotName(const QString& name) { return name.startsWith(QLatin1String(kRobotNamePrefix)); }

std::optional<QString> discoveryEntry(const QByteArray& datagram) {
    const auto answer = parseDiscoveryAnswer(datagram);
    if (!answer || !isRobotName(answer->name)) return std::nullopt;
    return answer->name + QLatin1Char(':') + answer->id;
}

ReceivedEffect dispatchReceived(const QString& received) {
    ReceivedEffect effect;
    const auto number = batteryReportNumber(received);
    if (!number) return effect;
    if (*number >= kBatteryMinMillivolts && *number <= kBatteryMaxMillivolts)
        effect.millivolts = number;
    else
        effect.outOfRangeMillivolts = number;
    return effect;
}

}  // namespace protocol
