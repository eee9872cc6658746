#pragma once
// What the editor benchmarks share: an editor whose file dialogs answer with a path set beforehand
// and whose message boxes stay shut, and a large list of varied actions written as an action file.
#include <QFile>
#include <QString>
#include <QVector>
#include <cstdio>

#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/actionlistpanel.h"
#include "editor/editorprompts.h"
#include "model/actionfile.h"

namespace bench {

// The file dialogs answer with the paths set beforehand; the message boxes stay shut.
struct BenchPrompts : EditorPrompts {
    QString openPath;
    QString savePath;
    QString chooseOpenPath(const QString&) override { return openPath; }
    QString chooseSavePath(const QString&) override { return savePath; }
    QString chooseCsvPath(bool, const QString&) override { return QString(); }
    void showInformation(const QString&, const QString&) override {}
    UnsavedAnswer askUnsaved() override { return UnsavedAnswer::Cancel; }
    bool askRestore(const QString&, const QString&) override { return false; }
    // The factor a scale of durations is answered with.
    int scaleAnswer = 0;
    int askDurationScale(const QVector<ActionInfo>&, const QList<int>&) override { return scaleAnswer; }
    bool chooseGait(const kinematics::RobotModel&, kinematics::GaitParameters*) override { return false; }
};

class BenchDlg : public BenchPrompts, public ActionEditDlg {
public:
    BenchDlg() : ActionEditDlg(nullptr, QStringLiteral("en"), nullptr, static_cast<BenchPrompts*>(this)) {}
};

// `count` actions whose durations and positions all differ from their neighbours'.
inline QVector<ActionInfo> sampleActions(int count) {
    QVector<ActionInfo> list(count);
    for (int a = 0; a < count; ++a) {
        list[a].duration = 30 + a % 30000;
        for (int i = 0; i < ActionInfo::kServoCount; ++i) list[a].servoPos[i] = 500 + (a * 7 + i * 13) % 2001;
    }
    return list;
}

// Writes `list` as an action file; says so on standard error and returns false when it cannot.
inline bool writeSampleFile(const QString& path, const QVector<ActionInfo>& list) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeActionFile(list)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace bench
