#pragma once
// The editor's questions as a user meets them: the file dialogs, starting in the folder the
// document used last, and the message boxes over the editor window.
#include <QString>

#include "editor/editorprompts.h"

class ActionDocument;
class QWidget;

class DialogPrompts : public EditorPrompts {
public:
    static constexpr const char* kFileFilter = "rob Files (*.rob)";

    DialogPrompts(QWidget* window, const ActionDocument* document, const QString& lan);

    void setLanguage(const QString& lan) { language = lan; }

    QString chooseOpenPath(const QString& caption) override;
    QString chooseSavePath(const QString& caption) override;
    QString chooseCsvPath(bool save, const QString& caption) override;
    void showInformation(const QString& title, const QString& text) override;
    UnsavedAnswer askUnsaved() override;
    bool askRestore(const QString& title, const QString& text) override;
    int askDurationScale(const QVector<ActionInfo>& list, const QList<int>& rows) override;
    bool chooseGait(const kinematics::RobotModel& model, kinematics::GaitParameters* parameters) override;
    QString chooseSongPath(const QString& caption) override;
    bool askNumber(const QString& title, const QString& label, int min, int max, int* value) override;
    // A box over the editor with No preselected, named kEraseBoxName.
    bool askErase(const QString& title, const QString& text) override;
    static constexpr const char* kEraseBoxName = "eraseQuestionBox";

private:
    QString text(const char* key) const;

    QWidget* window;
    const ActionDocument* document;
    QString language;
};
