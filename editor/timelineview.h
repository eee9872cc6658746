#pragma once
// The timeline's lane of blocks: each action as a block as wide as its duration, with its row
// number, a small drawing of its pose and its curve. It shares the table's selection (a click,
// Ctrl+click and Shift+click choose rows), moves the current row with Home, End and the arrows,
// and lengthens or shortens an action by dragging its block's right edge. It owns the pictures of
// the poses it has drawn.
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QVector>

#include "editor/timelinegeometry.h"
#include "editor/timelinelane.h"
#include "kinematics/robotmodel.h"

class ActionDocument;
class OnlineRun;
class QItemSelectionModel;

class TimelineView : public TimelineLane {
    Q_OBJECT

public:
    static constexpr int kThumbWidth = 64;
    static constexpr int kThumbHeight = 48;
    // The pictures kept at most; past it they are drawn anew as they come into view.
    static constexpr int kMaxThumbs = 4096;

    // `selection` is the table's, over a model with one row per action of `document`; `online`
    // (may be null) keeps the list as it is while a run plays it.
    TimelineView(ActionDocument* document, QItemSelectionModel* selection, const OnlineRun* online,
                 QWidget* parent = nullptr);

    // The time each block ends, as drawn now (with the drag in progress, if any).
    const QVector<qint64>& ends() const { return ends_; }
    qint64 total() const { return timelinegeometry::totalOf(ends_); }
    bool isDragging() const { return dragRow_ >= 0; }
    int thumbCount() const { return thumbs_.size(); }

    // The robot the pictures are drawn of (the preview's, once it is open).
    void setModel(const kinematics::RobotModel& robot);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The block's edge was let go at a new duration; the list's owner makes it one edit.
    void durationDragged(int row, int duration);
    // The list's total as the blocks show it: live while an edge is dragged.
    void totalChanged(qint64 ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void listChanged();
    void choose(int row, Qt::KeyboardModifiers modifiers);
    void reveal(int row);
    const QPixmap& thumbnail(const QVector<int>& pose);

    ActionDocument* document;
    QPointer<QItemSelectionModel> selection;
    const OnlineRun* online;
    kinematics::RobotModel model = kinematics::RobotModel::defaults();
    QVector<qint64> ends_;
    QHash<QVector<int>, QPixmap> thumbs_;
    // The edge being dragged: the row, where the press was and the duration it had, the duration now.
    int dragRow_ = -1;
    double dragFromX_ = 0.0;
    int dragFrom_ = 0;
    int dragTo_ = 0;
};
