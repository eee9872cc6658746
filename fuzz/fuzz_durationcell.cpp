// The action table's duration cell: whatever text its editor's validator takes as finished is
// written to the cell, and the table then reads the cell with QString::toInt. So every text the
// validator accepts must read as a whole number within the range, whatever the system's locale.
// The first byte picks the default locale (as the system's would be), the rest is the text.
#include <QIntValidator>
#include <QLocale>

#include "fuzzcheck.h"
#include "widgets/rangevalidatordelegate.h"

namespace {

// The editor's range for durations.
constexpr int kMin = 1;
constexpr int kMax = 3000000;

const char* const kLocales[] = {"C", "en_US", "zh_CN", "de_DE", "fr_FR", "ar_EG", "hi_IN", "fa_IR"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    QLocale::setDefault(QLocale(QLatin1String(kLocales[data[0] % (sizeof kLocales / sizeof *kLocales)])));
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

    QIntValidator* validator = RangeValidatorDelegate::createValidator(kMin, kMax, nullptr);
    int pos = 0;
    QString judged = text;
    const QValidator::State state = validator->validate(judged, pos);
    // Enter and leaving the field let the validator fix the text up before it is judged again.
    QString fixed = text;
    validator->fixup(fixed);
    int fixedPos = 0;
    const QValidator::State fixedState = validator->validate(fixed, fixedPos);
    delete validator;

    for (const auto& [state, candidate] : {std::pair{state, judged}, std::pair{fixedState, fixed}}) {
        if (state != QValidator::Acceptable) continue;
        bool ok = false;
        const int value = candidate.toInt(&ok);
        FUZZ_CHECK_MSG(ok, candidate.left(80));
        FUZZ_CHECK_MSG(value >= kMin && value <= kMax, candidate.left(80));
    }
    return 0;
}
