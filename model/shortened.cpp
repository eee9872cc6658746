#include "model/shortened.h"

#include <algorithm>

namespace {

QString withLength(QString shown, long long characters) {
    return shown + QChar(0x2026) + QStringLiteral(" (%1 characters)").arg(characters);
}

// The shown characters of `text`: printable ones as they are, the rest as "?". A character of
// two UTF-16 units is judged whole.
QString printable(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const uint ucs4 = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (QChar::isPrint(ucs4)) {
                out += c;
                out += text.at(i + 1);
            } else {
                out += QLatin1Char('?');
            }
            ++i;
            continue;
        }
        out += c.isPrint() ? c : QChar(QLatin1Char('?'));
    }
    return out;
}

}  // namespace

QString shortened(QStringView text, int head) {
    head = std::max(1, head);
    if (text.size() <= head) return printable(text);
    // A cut between the two halves of a character would leave half of it.
    int cut = head;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return withLength(printable(text.left(cut)), text.size());
}

QString shortened(const std::string& utf8, int head) {
    head = std::max(1, head);
    // A character takes at most four bytes: this many hold more characters than are shown.
    const std::size_t taken = std::min(utf8.size(), static_cast<std::size_t>(head + 1) * 4);
    const QString start = QString::fromUtf8(utf8.data(), static_cast<int>(taken));
    if (taken == utf8.size() && start.size() <= head) return printable(start);
    long long characters = 0;
    for (const char byte : utf8)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++characters;
    int cut = std::min(head, start.size());
    if (start.at(cut - 1).isHighSurrogate()) --cut;
    return withLength(printable(QStringView(start).left(cut)), std::max<long long>(characters, cut + 1));
}

QString shortenedJsonError(const std::string& what) {
    std::string rest = what;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t end = rest.find("] ");
        if (end != std::string::npos) rest.erase(0, end + 2);
    }
    // "syntax error while parsing object key - " names the reader's state, not the text's fault.
    const std::size_t syntax = rest.find("syntax error ");
    if (syntax != std::string::npos) {
        const std::size_t dash = rest.find(" - ", syntax);
        if (dash != std::string::npos) rest.erase(syntax, dash + 3 - syntax);
    }
    // A syntax error quotes what was read last, a number out of range the number.
    std::string opener = "last read: '";
    std::size_t open = rest.find(opener);
    if (open == std::string::npos) {
        opener = "parsing '";
        open = rest.find(opener);
    }
    QString text;
    QString withoutExpected;
    if (open == std::string::npos) {
        text = shortened(rest, kJsonErrorLength);
    } else {
        const std::size_t from = open + opener.size();
        // The token ends before the reader's "; expected ..." when it adds one, else at the last quote.
        std::size_t close = rest.rfind("'; expected ");
        if (close == std::string::npos || close < from) close = rest.rfind('\'');
        if (close == std::string::npos || close < from) close = rest.size();
        const QString quoted = shortened(rest.substr(0, from), kJsonErrorLength) +
                               shortened(rest.substr(from, close - from), 20);
        text = quoted + shortened(rest.substr(close), kJsonErrorLength);
        if (close < rest.size()) withoutExpected = quoted + QLatin1Char('\'');
    }
    // The reader's longest words, a far place and a long token: what was expected goes first, and
    // then the end of the message.
    if (text.size() > kJsonErrorLength && !withoutExpected.isEmpty()) text = withoutExpected;
    if (text.size() > kJsonErrorLength) text = shortened(text, kJsonErrorLength - 25);
    return text;
}
