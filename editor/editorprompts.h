#pragma once
// The questions the editor asks its user and the boxes it shows: which file, keep the changes?,
// erase on the robot?, something to read. One interface, so that a test or a benchmark answers them itself
// instead of a user; the window's own implementation is DialogPrompts.
#include <QList>
#include <QString>
#include <QVector>

#include "kinematics/gait.h"
#include "kinematics/robotmodel.h"
#include "model/actioninfo.h"

class EditorPrompts {
public:
    enum class UnsavedAnswer { Save, Discard, Cancel };

    virtual ~EditorPrompts() = default;

    // An action file to open or to join; empty when cancelled.
    virtual QString chooseOpenPath(const QString& caption) = 0;
    // An action file to write; empty when cancelled.
    virtual QString chooseSavePath(const QString& caption) = 0;
    // A .csv file to write (`save`) or to read; empty when cancelled.
    virtual QString chooseCsvPath(bool save, const QString& caption) = 0;
    virtual void showInformation(const QString& title, const QString& text) = 0;
    // The list has unsaved changes and is about to be replaced or dropped.
    virtual UnsavedAnswer askUnsaved() = 0;
    // Whether a list kept from the last session is to be put back.
    virtual bool askRestore(const QString& title, const QString& text) = 0;
    // The factor (thousandths, 250 to 4000) by which the durations of `rows` of `list` are to be
    // scaled; 0 when cancelled. Whoever asks nothing scales nothing.
    virtual int askDurationScale(const QVector<ActionInfo>& list, const QList<int>& rows) {
        Q_UNUSED(list)
        Q_UNUSED(rows)
        return 0;
    }
    // The parameters of a gait to generate for `model`, starting from `parameters`; false when
    // cancelled. Accepted parameters are ones the generator takes.
    virtual bool chooseGait(const kinematics::RobotModel& model, kinematics::GaitParameters* parameters) {
        Q_UNUSED(model)
        Q_UNUSED(parameters)
        return false;
    }
    // A song to open; empty when cancelled (or where nothing answers).
    virtual QString chooseSongPath(const QString& caption) {
        Q_UNUSED(caption);
        return QString();
    }
    // Whether to go ahead with an erase on the robot (its title and the text naming what goes); an
    // erase cannot be taken back, so whoever asks nothing erases nothing.
    virtual bool askErase(const QString& title, const QString& text) {
        Q_UNUSED(title);
        Q_UNUSED(text);
        return false;
    }
    // A whole number from min to max, starting at *value; false when cancelled.
    virtual bool askNumber(const QString& title, const QString& label, int min, int max, int* value) {
        Q_UNUSED(title);
        Q_UNUSED(label);
        Q_UNUSED(min);
        Q_UNUSED(max);
        Q_UNUSED(value);
        return false;
    }
};
