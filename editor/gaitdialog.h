#pragma once
// The "Generate gait" dialog: the gait's parameters, the generator's refusal beside the value it
// names (Insert is disabled then), and the gait played in a loop on the drawn robot. It holds the
// parameters only; the caller takes parameters() when the dialog is accepted.
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <functional>

#include "editor/gaitverdict.h"
#include "kinematics/gait.h"
#include "kinematics/robotmodel.h"
#include "kinematics/timeline.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class RobotPreviewView;

class GaitDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kFrameMs = 33;

    GaitDialog(const QString& lan, const kinematics::RobotModel& model,
               const kinematics::GaitParameters& parameters, QWidget* parent = nullptr);

    kinematics::GaitParameters parameters() const;
    void setParameters(const kinematics::GaitParameters& parameters);
    // What the generator made of the values shown, judged again at every change.
    const GaitVerdict& verdict() const { return verdict_; }
    const kinematics::Timeline& timeline() const { return timeline_; }

    // The editor of a parameter by its tool option's name ("stride", "cycles", ...), and the label
    // beside it that shows a refusal naming it; the empty name gives the refusal that names no
    // parameter, under the form.
    QWidget* field(const QString& name) const { return fields_.value(name); }
    QLabel* refusalLabel(const QString& name = QString()) const { return refusals_.value(name); }
    QComboBox* kindBox() const { return kind_; }
    QPushButton* insertButton() const { return insert_; }
    RobotPreviewView* view() const { return view_; }

    // The preview's clock, in milliseconds from any fixed start. Tests give a virtual one.
    void setClock(std::function<qint64()> clock);
    // Draws the pose of the loop at the clock's present time.
    void tick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void judge();
    QString text(const char* key) const;

    QString lan;
    kinematics::RobotModel model_;
    GaitVerdict verdict_;
    kinematics::Timeline timeline_;
    std::function<qint64()> clock_;
    QElapsedTimer monotonic_;
    qint64 loopStart_ = 0;
    bool filling_ = false;

    QComboBox* kind_ = nullptr;
    QHash<QString, QWidget*> fields_;
    QHash<QString, QLabel*> refusals_;
    QLabel* summary_ = nullptr;
    QPushButton* insert_ = nullptr;
    RobotPreviewView* view_ = nullptr;
    QTimer* frameTimer_ = nullptr;
};
