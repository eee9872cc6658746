// The .rob reader: any bytes either give actions that the writer saves and the reader takes back
// unchanged, or a refusal that carries no actions at all.
#include "fuzzcheck.h"
#include "model/actionfile.h"

namespace {

bool durationInRange(int v) { return v >= actionfile::kMinDuration && v <= actionfile::kMaxDuration; }
bool positionInRange(int v) { return v >= actionfile::kMinPosition && v <= actionfile::kMaxPosition; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Status = ActionFileResult::Status;
    const QByteArray text = fuzzcheck::bytes(data, size);
    const ActionFileResult result = parseActionFile(text);

    if (!result.ok()) {
        // A caller cannot half-apply a refused file.
        FUZZ_CHECK(result.actions.isEmpty());
        FUZZ_CHECK(!result.error.isEmpty());
        // The refusal is shown in a message box: the file must not decide its length.
        FUZZ_CHECK_MSG(result.error.size() <= 200, result.error.left(300));
        return 0;
    }

    FUZZ_CHECK(result.error.isEmpty());
    for (const ActionInfo& action : result.actions) {
        FUZZ_CHECK(durationInRange(action.duration));
        FUZZ_CHECK(action.servoPos.size() == ActionInfo::kServoCount);
        for (int pos : action.servoPos) FUZZ_CHECK(positionInRange(pos));
    }
    FUZZ_CHECK(result.actions.size() <= actionfile::kMaxActions);
    FUZZ_CHECK_MSG(checkList(result.actions).isEmpty(), checkList(result.actions));

    // Saved and opened again: the same actions, and the same file once more.
    const QByteArray saved = writeActionFile(result.actions);
    const ActionFileResult reread = parseActionFile(saved);
    FUZZ_CHECK_MSG(reread.ok(), reread.error);
    FUZZ_CHECK(reread.actions == result.actions);
    FUZZ_CHECK(writeActionFile(reread.actions) == saved);
    return 0;
}
