// A discovery answer from anyone on the network: the entry put in the device list holds the
// answer's own name and at most 8 characters of its identifier, and the connection reads that
// identifier back from the entry unchanged.
#include <QStringList>

#include "fuzzcheck.h"
#include "link/protocol.h"

namespace {

bool wellFormedUtf16(const QString& s) {
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate()) return false;
            ++i;
        } else if (s.at(i).isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

int codePoints(const QString& s) { return s.toUcs4().size(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray datagram = fuzzcheck::bytes(data, size);
    const auto answer = protocol::parseDiscoveryAnswer(datagram);
    const auto entry = protocol::discoveryEntry(datagram);

    QString text;
    const bool valid = protocol::decodeUtf8(datagram, &text);
    FUZZ_CHECK(answer.has_value() == (valid && text.contains(QLatin1Char(':'))));
    FUZZ_CHECK(entry.has_value() == (answer && protocol::isRobotName(answer->name)));
    if (!answer) return 0;

    FUZZ_CHECK(!answer->name.contains(QLatin1Char(':')));
    FUZZ_CHECK(!answer->id.contains(QLatin1Char(':')));
    FUZZ_CHECK(wellFormedUtf16(answer->name));
    FUZZ_CHECK(wellFormedUtf16(answer->id));
    FUZZ_CHECK(codePoints(answer->id) <= 8);
    // Name and identifier as they stand in the answer, nothing cut from the middle.
    FUZZ_CHECK(text.startsWith(answer->name + QLatin1Char(':') + answer->id));
    const QString rest = text.mid(answer->name.size() + 1);
    const QString fullId = rest.section(QLatin1Char(':'), 0, 0);
    FUZZ_CHECK(codePoints(answer->id) == std::min(8, codePoints(fullId)));

    if (!entry) return 0;
    // How the connection takes the identifier from the list's entry.
    const QStringList parts = entry->split(QLatin1Char(':'));
    FUZZ_CHECK(parts.size() == 2);
    FUZZ_CHECK(parts.at(0) == answer->name && parts.at(1) == answer->id);
    return 0;
}
