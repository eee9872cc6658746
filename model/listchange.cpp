/*
 * Finds what differs between two lists and puts that difference into a list in either direction.
 * between() trims the equal ends and keeps the two middles with both lengths; apply() and revert()
 * are the same splice with the roles exchanged.
 */
#include "model/listchange.h"

#include <algorithm>

namespace {

// Replaces `out` at `first` by `in`, if the list holds `out` there.
bool splice(QVector<ActionInfo>& list, int size, int first, const QVector<ActionInfo>& out,
            const QVector<ActionInfo>& in) {
    if (list.size() != size) return false;
    if (first < 0 || first + out.size() > list.size()) return false;
    if (!std::equal(out.cbegin(), out.cend(), list.cbegin() + first)) return false;
    QVector<ActionInfo> result;
    result.reserve(list.size() - out.size() + in.size());
    result.append(list.mid(0, first));
    result.append(in);
    result.append(list.mid(first + out.size()));
    list = result;
    return true;
}

}  // namespace

ListChange ListChange::between(const QVector<ActionInfo>& before, const QVector<ActionInfo>& after) {
    const int shorter = std::min(before.size(), after.size());
    int head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    int tail = 0;
    // The tail may not reach into the head, or an action would be counted twice: for two equal
    // poses growing to three, the head is 2, the tail 0, and one pose is inserted at 2.
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    ListChange change;
    change.first = head;
    change.removed = before.mid(head, before.size() - head - tail);
    change.inserted = after.mid(head, after.size() - head - tail);
    change.sizeBefore = before.size();
    change.sizeAfter = after.size();
    return change;
}

bool ListChange::apply(QVector<ActionInfo>& list) const {
    return splice(list, sizeBefore, first, removed, inserted);
}

bool ListChange::revert(QVector<ActionInfo>& list) const {
    return splice(list, sizeAfter, first, inserted, removed);
}
