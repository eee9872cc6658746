#pragma once
// One step of the editor's undo stack: a change of the action list, replayed forward or back.
#include <QUndoCommand>

#include "model/listchange.h"

class ActionEditDlg;

class ListChangeCommand : public QUndoCommand {
public:
    // `change` has already been made when the command is pushed, so the push does not make it
    // again. The rows are the ones marked before and after it.
    ListChangeCommand(ActionEditDlg* dlg, ListChange change, int rowBefore, int rowAfter);

    void undo() override;
    void redo() override;

private:
    ActionEditDlg* dlg;
    ListChange change;
    int rowBefore;
    int rowAfter;
    bool pushed = false;
};
