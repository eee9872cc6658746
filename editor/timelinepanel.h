#pragma once
// The panel under the editor's table that shows the list over time: the blocks of the actions
// with any further lanes stacked under them (a song's waveform) on its first tab, further views
// (the servos' curves) on tabs of their own, and one scroll bar over the list's total. It owns the
// time axis every lane draws with, and applies each lane's zoom or scroll to all of them; it puts
// the playhead where the preview plays or the online run's robot is.
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "editor/timeaxis.h"

class ActionDocument;
class EditorPreview;
class OnlineRun;
class QItemSelectionModel;
class QLabel;
class QScrollBar;
class QButtonGroup;
class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;
class RobotPreviewWindow;
class TimelineLane;
class TimelineView;

class TimelinePanel : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        ActionDocument* document = nullptr;
        // The table's selection, over a model with a row per action.
        QItemSelectionModel* selection = nullptr;
        // Where the playhead comes from; either may be null.
        const OnlineRun* online = nullptr;
        EditorPreview* preview = nullptr;
    };

    TimelinePanel(const Parts& parts, const QString& lan, QWidget* parent = nullptr);

    TimelineView* view() const { return blocks; }
    // The tabs: the blocks first, then each view added, in order.
    int tabCount() const;
    int currentTab() const;
    void setCurrentTab(int index);
    QString tabTitle(int index) const;
    QScrollBar* scrollBar() const { return scroll; }
    // The list's total as the panel shows it (live while an edge is dragged).
    QString totalText() const;

    const TimeAxis& axis() const { return timeAxis; }
    // Puts `axis` in place for every lane, its start kept within the list (and a little past its
    // end, so that the last edge can be dragged further).
    void setAxis(const TimeAxis& axis);

    // A lane stacked under the blocks on the first tab.
    void addLane(TimelineLane* lane);
    // A further tab showing `lane`; `title` is a language key (shown as it is when no language has it).
    void addView(TimelineLane* lane, const QString& title);

    void setLanguage(const QString& lan);

signals:
    // A block's edge was let go at a new duration: one edit of row `row`.
    void durationDragged(int row, int duration);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void adopt(TimelineLane* lane);
    void addTab(QWidget* page, const QString& title);
    void showTotal(qint64 ms);
    void updateScroll();
    void scrolled(int value);
    void followPreview(RobotPreviewWindow* window);
    void setPlayhead(qint64 ms);
    void retext();

    Parts parts;
    QString lan;
    TimeAxis timeAxis;
    TimelineView* blocks = nullptr;
    QStackedWidget* pages = nullptr;
    QButtonGroup* tabButtons = nullptr;
    QHBoxLayout* tabStrip = nullptr;
    QVBoxLayout* lanes = nullptr;
    QScrollBar* scroll = nullptr;
    QLabel* totalLabel = nullptr;
    // Every lane, the blocks first; a lane deleted by its owner drops out.
    QList<QPointer<TimelineLane>> all;
    QStringList viewTitles;
    qint64 shownTotal = 0;
    QPointer<RobotPreviewWindow> previewWindow;
};
