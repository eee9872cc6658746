/*
 * Replays a recorded list change through the dialog, backward or forward, each with its own row to
 * mark.
 */
#include "editor/listchangecommand.h"

#include "editor/actioneditdlg.h"

ListChangeCommand::ListChangeCommand(ActionEditDlg* dlg, ListChange change, int rowBefore, int rowAfter)
    : dlg(dlg), change(std::move(change)), rowBefore(rowBefore), rowAfter(rowAfter) {}

void ListChangeCommand::undo() { dlg->replayListChange(change, false, rowBefore); }

void ListChangeCommand::redo() {
    // QUndoStack::push() calls redo() at once; that first call only sets the flag.
    if (!pushed) {
        pushed = true;
        return;
    }
    dlg->replayListChange(change, true, rowAfter);
}
