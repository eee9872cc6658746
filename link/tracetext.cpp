#include "link/tracetext.h"

namespace tracetext {

namespace {

QString leftOut(qint64 bytes) { return QStringLiteral(" ... [%1 more bytes]").arg(bytes); }

// The UTF-8 length of the character that starts at `i`, and how many QChars it takes.
int utf8Length(const QString& text, int i, int* units) {
    const ushort c = text.at(i).unicode();
    *units = 1;
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
        *units = 2;
        return 4;
    }
    return 3;
}

}  // namespace

QString quoted(const QString& text, int maxBytes) {
    // Most chunks are short: every QChar takes at most 3 bytes.
    if (text.size() * 3 <= maxBytes) return text;
    qint64 bytes = 0;
    int kept = -1;
    for (int i = 0; i < text.size();) {
        int units = 1;
        const int length = utf8Length(text, i, &units);
        if (kept < 0 && bytes + length > maxBytes) kept = i;
        bytes += length;
        i += units;
    }
    if (kept < 0) return text;
    qint64 keptBytes = 0;
    for (int i = 0; i < kept;) {
        int units = 1;
        keptBytes += utf8Length(text, i, &units);
        i += units;
    }
    return text.left(kept) + leftOut(bytes - keptBytes);
}

QString quotedHex(const QByteArray& bytes, int maxBytes) {
    const QString shown = QString::fromLatin1(bytes.left(maxBytes).toHex(' '));
    return bytes.size() <= maxBytes ? shown : shown + leftOut(bytes.size() - maxBytes);
}

}  // namespace tracetext
