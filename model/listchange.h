#pragma once
// One change of the action list as a splice: at `first`, the actions `removed` gave way to
// `inserted`. Every edit of the list (adding, inserting, deleting, moving, a new duration, opening
// or joining a file, pasting, mirroring) is one splice, found by comparing the list before and
// after, so undo and redo need no knowledge of the edit that made it.
#include <QVector>

#include "model/actioninfo.h"

struct ListChange {
    int first = 0;
    QVector<ActionInfo> removed;
    QVector<ActionInfo> inserted;
    int sizeBefore = 0;  // the list's length before and after, so that a pure insertion or
    int sizeAfter = 0;   // removal is not replayed onto another list

    bool isEmpty() const { return removed.isEmpty() && inserted.isEmpty(); }

    // The smallest splice that turns `before` into `after`: the common head and tail stay out of
    // it, so a change of one duration in a long list keeps one action on each side.
    static ListChange between(const QVector<ActionInfo>& before, const QVector<ActionInfo>& after);

    // Apply to the list it was made from (redo), or take it back from the list it produced (undo).
    // False, with the list untouched, when the list is not the one the change belongs to.
    bool apply(QVector<ActionInfo>& list) const;
    bool revert(QVector<ActionInfo>& list) const;
};
