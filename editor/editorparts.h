#pragma once
// The objects behind the editor window, each owning its share of the work; the window builds
// them, wires them and hands them out together.

class ActionDocument;
class ActionListPanel;
class ActionTableModel;
class CurvesView;
class DevicePanel;
class DocumentFiles;
class DocumentNotices;
class DocumentTitle;
class DownloadButton;
class EditorActions;
class EditorPreview;
class EditorPrompts;
class GaitCommand;
class OnlineRun;
class PoseTools;
class RobotCommands;
class RobotSession;
class RowTools;
class ServoLocks;
class ServoPanel;
class TimelinePanel;
class SongLane;
class SongTrack;
class ToastTip;

struct EditorParts {
    // The action list with its marker, history, file, modified state and recent files.
    ActionDocument* document = nullptr;
    // The table over the list, and the table with the editing panel.
    ActionTableModel* table = nullptr;
    ActionListPanel* list = nullptr;
    // The chosen servos' positions over the list's time, built hidden until a panel shows it.
    CurvesView* curves = nullptr;
    // The 18 servo cards.
    ServoPanel* cards = nullptr;
    // The servos locked in this editor's session.
    ServoLocks* locks = nullptr;
    // The messages the editor builds itself, and the work on the robot's slots and offsets.
    RobotCommands* commands = nullptr;
    DevicePanel* device = nullptr;
    RobotSession* session = nullptr;
    OnlineRun* online = nullptr;
    DownloadButton* download = nullptr;
    // The file workflow: .rob files, .csv files and the recent files.
    DocumentFiles* files = nullptr;
    DocumentNotices* notices = nullptr;
    // The window title: the file, its unsaved mark and the editor's name in the language.
    DocumentTitle* title = nullptr;
    // Undo, redo, the clipboard and mirroring of the table's rows.
    RowTools* tools = nullptr;
    // Every action of the window with its shortcut and enable rule, and the context menus.
    EditorActions* actions = nullptr;
    // The list over time under the table: blocks, playhead, further lanes and views.
    TimelinePanel* timeline = nullptr;
    // The robot drawn in its own window, following the cards, the list and the run.
    EditorPreview* preview = nullptr;
    // The preview's pose panel taken into the cards and the robot, and its Record.
    PoseTools* pose = nullptr;
    GaitCommand* gait = nullptr;  // "Generate gait…": the dialog's answer inserted as one step
    // The file dialogs and message boxes, or what answers in their place.
    EditorPrompts* prompts = nullptr;
    // The list's song (its waveform, beats and playback) and the lane that draws it over the list's time.
    SongTrack* song = nullptr;
    SongLane* songLane = nullptr;
    // The window's own toast popup (not a child of the window).
    ToastTip* toast = nullptr;
};
