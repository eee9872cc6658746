#include "model/posemirror.h"

namespace posemirror {

int partner(int id) {
    for (const Pair& pair : kPairs) {
        if (pair.left == id) return pair.right;
        if (pair.right == id) return pair.left;
    }
    return 0;
}

bool mirrorPositions(const QVector<int>& positions, QVector<int>* out) {
    if (positions.size() != ActionInfo::kServoCount) return false;
    for (int pos : positions)
        if (pos < 0 || pos > kReflectSum) return false;
    QVector<int> mirrored(ActionInfo::kServoCount);
    for (int id = 1; id <= ActionInfo::kServoCount; ++id) {
        const int from = partner(id);
        // A servo without a partner (none on this robot) stays where it is, only reflected.
        const int source = from ? from : id;
        mirrored[id - 1] = kReflectSum - positions[source - 1];
    }
    *out = mirrored;
    return true;
}

}  // namespace posemirror
