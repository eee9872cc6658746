// Spreadsheet rows: any text either gives actions within the list's limits, which written as rows
// (tabs or commas) read back unchanged, or a refusal that carries no actions and a short message.
#include "fuzzcheck.h"
#include "model/actionclipboard.h"
#include "model/actiontable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzzcheck::bytes(data, size));
    const ActionFileResult result = actiontable::fromText(text);
    if (!result.ok()) {
        FUZZ_CHECK(result.actions.isEmpty());
        FUZZ_CHECK(!result.error.isEmpty());
        // Shown in a toast: the text must not decide its length.
        FUZZ_CHECK_MSG(result.error.size() <= 200, result.error.left(300));
    } else {
        FUZZ_CHECK(!result.actions.isEmpty());
        FUZZ_CHECK_MSG(checkList(result.actions).isEmpty(), checkList(result.actions));
        for (const QChar separator : {QChar('\t'), QChar(',')}) {
            const ActionFileResult back =
                actiontable::fromText(actiontable::toText(result.actions, separator));
            FUZZ_CHECK_MSG(back.ok(), back.error);
            FUZZ_CHECK(back.actions == result.actions);
        }
    }
    // The clipboard's reader takes the same text without failing on it either way.
    const ActionFileResult pasted = actionclipboard::fromText(text);
    FUZZ_CHECK(pasted.ok() || pasted.actions.isEmpty());
    return 0;
}
