#pragma once
// The chosen servos' positions over the list's time, one colour per servo, drawn as the robot will
// travel them (the pieces of a curve with the editor's step), with a legend of the 18 servos to
// tick. A row's point dragged up or down sets that servo's position in the row, sideways the row's
// duration, one undo step per drag. It owns the legend's choice, the drag in progress and the row
// ends it draws from; the list and the table's selection stay the document's and the table's.
#include <QColor>
#include <QString>
#include <QVector>

#include "editor/curvesgeometry.h"
#include "editor/timelinelane.h"

class ActionDocument;
class DocumentNotices;
class OnlineRun;
class QCheckBox;
class QScrollArea;
class QItemSelectionModel;
class QWidget;

class CurvesView : public TimelineLane {
    Q_OBJECT

public:
    struct Objects {
        ActionDocument* document;
        // Tells what an edit came to (the marker, the total, a refusal).
        DocumentNotices* notices;
        // No edit while an online run plays the list.
        const OnlineRun* online;
        // The table's selection, shared: a point clicked selects its row, selected rows are shaded.
        QItemSelectionModel* selection;
    };

    // A press has to move this far before a drag starts, and a point is hit this close.
    static constexpr double kDragThreshold = 4.0;
    static constexpr double kHitRadius = 6.0;

    CurvesView(const Objects& objects, const QString& lan, QWidget* parent = nullptr);

    void setLanguage(const QString& lan);

    // The servos drawn, counted from 0 (servo id 1), ascending; the legend ticks follow.
    QVector<int> shownServos() const;
    void setShownServos(const QVector<int>& servos);
    // The colour servo `servo` (from 0) is drawn in: legs by hue, the three joints of a leg apart.
    static QColor servoColour(int servo);

    // Where the positions are drawn now: the axis, the plot's width left of the legend, its height.
    curvesgeometry::Plot plot() const;
    // The legend's boxes: "all", each leg's (from 0) and each servo's (from 0).
    QCheckBox* allBox() const { return all; }
    QCheckBox* legBox(int leg) const { return legs.value(leg); }
    QCheckBox* servoBox(int servo) const { return servos.value(servo); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Drag {
        int row = -1;
        int servo = -1;
        QPointF pressedAt;
        int startPosition = 0;
        int startDuration = 0;
        curvesgeometry::DragAxis axis = curvesgeometry::DragAxis::Undecided;
        int value = 0;  // the position or the duration the drag has reached
        bool active() const { return row >= 0; }
    };

    void buildLegend();
    void updatePlot();
    void placeLegend();
    int legendWidth() const;
    void retext();
    void ticked();
    void showTicks();
    void listSpliced(int first);
    void listReloaded();
    bool editable() const;
    void selectRow(int row);
    void dragTo(QPointF at);
    void endDrag(bool commit);
    // The list and its ends as drawn: the document's, or the dragged copy while a drag moves.
    const QVector<ActionInfo>& drawnActions() const;
    const QVector<qint64>& drawnEnds() const;

    void paintGrid(QPainter& painter, const curvesgeometry::Plot& plot, curvesgeometry::RowSpan rows) const;
    void paintSelection(QPainter& painter, const curvesgeometry::Plot& plot) const;
    void paintServo(QPainter& painter, const curvesgeometry::Plot& plot, curvesgeometry::RowSpan rows,
                    int servo) const;
    void paintDragLabel(QPainter& painter, const curvesgeometry::Plot& plot) const;

    Objects parts;
    QString language;
    QVector<qint64> ends;
    QVector<bool> shown;
    Drag drag;
    QVector<ActionInfo> dragActions;
    QVector<qint64> dragEnds;

    QWidget* legend = nullptr;
    // The legend scrolls where the lane is lower than its boxes (a laptop's timeline pane).
    QScrollArea* legendArea = nullptr;
    QCheckBox* all = nullptr;
    QVector<QCheckBox*> legs;
    QVector<QCheckBox*> servos;
};
