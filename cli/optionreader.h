#pragma once
// The words after a command read in the tool's one way: "--name value" or "--name=value", "--"
// ending the options, the tool's own --json, --help and -h passed over, every other word a
// positional one. Each command says which options it takes and reads their values.
#include <QString>
#include <QStringList>

namespace cli {

class OptionReader {
public:
    // What a word of one dash is (other than "-", standard input or output, and -h).
    enum class DashWords { Positional, Refused };
    OptionReader(const QStringList& words, DashWords dashWords);

    // Moves to the next option, collecting the positional words on the way. False at the end, and
    // at a word of one dash that is refused (then refusedWord() names it).
    bool next();
    // The option as written ("--out=a.rob"), its name ("--out") and whether "=" gave it a value.
    const QString& word() const { return word_; }
    const QString& name() const { return name_; }
    bool hasInlineValue() const { return hasValue_; }
    // The option's value: after its "=", else the next word whatever it looks like (a negative
    // angle, or even an option's name). False when the words end first.
    bool takeValue(QString* value);

    const QStringList& positional() const { return positional_; }
    const QString& refusedWord() const { return refused_; }

private:
    QStringList words_;
    DashWords dashWords_;
    int at_ = 0;
    bool optionsEnded_ = false;
    QString word_;
    QString name_;
    QString value_;
    bool hasValue_ = false;
    bool valueRead_ = false;
    QStringList positional_;
    QString refused_;
};

// A whole number as people type it: digits only, from min to max.
bool readWhole(const QString& word, int min, int max, int* value);
// A decimal as people type it ("12", "-7.5"); no infinities, no "nan".
bool readDecimal(const QString& word, double* value);

}  // namespace cli
