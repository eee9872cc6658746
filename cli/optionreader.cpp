/*
 * Walks a command's words once from left to right, handing out options one at a time and gathering
 * the positional words on the way. next() and takeValue() share one position, so a word taken as a
 * value is not seen again as an option or a positional word. The positional list is therefore
 * complete only once next() has reached the end.
 */
#include "cli/optionreader.h"

#include <cmath>

namespace cli {

OptionReader::OptionReader(const QStringList& words, DashWords dashWords)
    : words_(words), dashWords_(dashWords) {}

bool OptionReader::next() {
    while (at_ < words_.size()) {
        const QString word = words_.at(at_++);
        if (optionsEnded_) {
            positional_ << word;
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded_ = true;
            continue;
        }
        if (word == QLatin1String("--json") || word == QLatin1String("--help") || word == QLatin1String("-h"))
            continue;
        if (!word.startsWith(QLatin1String("--"))) {
            if (dashWords_ == DashWords::Refused && word.startsWith(QLatin1Char('-')) &&
                word != QLatin1String("-")) {
                refused_ = word;
                return false;
            }
            positional_ << word;
            continue;
        }
        word_ = word;
        const int eq = word.indexOf(QLatin1Char('='));
        // The first "=" splits the word, so "--out=a=b" has the name "--out" and the value "a=b".
        hasValue_ = eq > 0;
        name_ = hasValue_ ? word.left(eq) : word;
        value_ = hasValue_ ? word.mid(eq + 1) : QString();
        // An inline value, even an empty one, counts as read already, which keeps takeValue() from
        // consuming the next word.
        valueRead_ = hasValue_;
        return true;
    }
    return false;
}

bool OptionReader::takeValue(QString* value) {
    if (!valueRead_) {
        if (at_ >= words_.size()) return false;
        value_ = words_.at(at_++);
        valueRead_ = true;
    }
    *value = value_;
    return true;
}

bool readWhole(const QString& word, int min, int max, int* value) {
    // Seven digits reach at most 9999999, so toInt() below cannot overflow an int. Leading zeros
    // count towards the length.
    if (word.isEmpty() || word.size() > 7) return false;
    for (const QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    const int v = word.toInt();
    if (v < min || v > max) return false;
    *value = v;
    return true;
}

bool readDecimal(const QString& word, double* value) {
    bool ok = false;
    const double v = word.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

}  // namespace cli
