#pragma once
// The robot preview as the editor follows it: it opens the preview window on demand and hands it
// the list, the cards' pose as they change, the row loaded from the table and the row an online run
// plays; while the preview plays by itself, the row it shows is marked in the editor's table.
// Nothing here sends anything to the robot.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVector>
#include <functional>

#include "model/actioninfo.h"
#include "preview/robotpreviewwindow.h"

class IdleSteps;
class QTableView;
class SongTrack;
class QWidget;

class EditorPreview : public QObject {
    Q_OBJECT

public:
    // `pose` gives the cards' positions (servo 1 first), `markRow` marks a row in the table,
    // `keepVisible` where on the screen the table's chosen rows are (empty when none are seen).
    EditorPreview(QWidget* editor, std::function<QVector<int>()> pose, std::function<void(int)> markRow,
                  std::function<QRect()> keepVisible = {});

    // Where the preview opens: to the right of the editor where the screen's free area has room
    // for a useful view (narrowed to that room), else against the area's right edge; there, when
    // it would cover `keep` (the chosen rows), above or below them, in the taller of the two
    // bands, no lower than `shortest`.
    static QRect placement(const QRect& free, const QRect& editor, const QSize& wanted, const QRect& keep,
                           int shortest);
    // The chosen rows of a table (else its current row) on the screen, as far as they are seen.
    static QRect chosenRowsOnScreen(const QTableView* table);

    // Makes the preview window hidden, in `steps` short enough for one idle turn each, so that its
    // first opening only shows it; an opening before they have run makes what is left itself.
    void prepare(const QString& lan, IdleSteps* steps);
    // Opens (or raises) the preview window, showing `actions` and the cards' pose.
    void open(const QString& lan, const QVector<ActionInfo>& actions);
    bool isOpen() const;
    RobotPreviewWindow* window() const { return preview; }
    // The robot model the preview draws with: the open window's, else the one its file keeps.
    kinematics::RobotModel robotModel() const;

    // What the preview follows while it is open (each does nothing while it is closed).
    void listChanged(const QVector<ActionInfo>& actions);
    void cardsChanged();
    void rowLoaded(int row);
    void runRow(int row);
    void setLanguage(const QString& lan);
    // The list's song, played with the preview: its clock then drives the preview's time.
    void setSong(SongTrack* song) { this->song = song; }

signals:
    // The preview window was made (on its first opening), for what follows its play.
    void windowOpened(RobotPreviewWindow* window);
    // The preview window was opened or raised (made at its first opening).
    void opened(RobotPreviewWindow* window);

private:
    void make(const QString& lan);
    void placeBeside();

    QWidget* editor;
    std::function<QVector<int>()> pose;
    std::function<void(int)> markRow;
    std::function<QRect()> keepVisible;
    QPointer<RobotPreviewWindow> preview;
    // The window is placed beside the editor where the editor stands at its first opening.
    bool placed = false;
    SongTrack* song = nullptr;
};
