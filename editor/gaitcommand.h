#pragma once
// "Generate gait…": asks for a gait's parameters (the last ones used are remembered between runs),
// generates it for the robot model the preview draws with, and puts its rows before the marked row
// (at the end when none is marked) as one undo step. It owns nothing but its wiring.
#include <QObject>
#include <functional>

#include "kinematics/gait.h"
#include "kinematics/robotmodel.h"

class ActionDocument;
class DocumentNotices;
class EditorPrompts;
class OnlineRun;

class GaitCommand : public QObject {
    Q_OBJECT

public:
    GaitCommand(ActionDocument* document, const OnlineRun* online, DocumentNotices* notices,
                EditorPrompts* prompts, std::function<kinematics::RobotModel()> model,
                QObject* parent = nullptr);

    // Asks, generates and inserts; nothing while an online run is on or when the user cancels.
    void generate();

    // The parameters the dialog opens with: the last accepted ones, else the generator's defaults.
    static kinematics::GaitParameters rememberedParameters();
    static void rememberParameters(const kinematics::GaitParameters& parameters);

private:
    ActionDocument* document;
    const OnlineRun* online;
    DocumentNotices* notices;
    EditorPrompts* prompts;
    std::function<kinematics::RobotModel()> model;
};
