// The editor window's shell: construction, wiring, language, the title bar and keys. Its handlers
// hand on to the objects that own the work: ActionDocument (the list), ActionListPanel (the table
// and its edits), DocumentFiles, ServoPanel, RobotCommands, DevicePanel (the robot's slots, offsets
// and online run), EditorActions, RobotSession and OnlineRun.
#include "editor/actioneditdlg.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <vector>

#include "editor/actiondocument.h"
#include "editor/actionlistpanel.h"
#include "editor/actiontablemodel.h"
#include "editor/cardssplitter.h"
#include "editor/curvesview.h"
#include "editor/devicepanel.h"
#include "editor/dialogprompts.h"
#include "editor/documentfiles.h"
#include "editor/documentnotices.h"
#include "editor/documenttitle.h"
#include "editor/downloadbutton.h"
#include "editor/editoractions.h"
#include "editor/editorlog.h"
#include "editor/editorpreview.h"
#include "editor/gaitcommand.h"
#include "editor/onlinerun.h"
#include "editor/posetools.h"
#include "editor/recoverycopy.h"
#include "editor/robotcommands.h"
#include "editor/rowtools.h"
#include "editor/runbuttonlook.h"
#include "editor/servolocks.h"
#include "editor/servopanel.h"
#include "editor/slotmarks.h"
#include "editor/songlane.h"
#include "editor/songtrack.h"
#include "editor/timelinepanel.h"
#include "link/serialport.h"
#include "ui/idlesteps.h"
#include "ui/languagetool.h"
#include "ui/messagelogbutton.h"
#include "ui/styles.h"
#include "ui/toasttip.h"
#include "ui/windowshell.h"
#include "widgets/servowidget.h"
#include "widgets/wheelguard.h"

namespace {

constexpr int kFirstSlot = 6;
// The servo cards, and how many are built in one idle turn.
constexpr int kCards = 18;
constexpr int kCardsPerPart = 6;
constexpr int kLastSlot = 254;

const char* const kScrollStyle =
    "QScrollBar:vertical { width: 14px; background: #2A2C3B; border: none; margin: 0px; }"
    "QScrollBar:horizontal { height: 14px; background: #2A2C3B; border: none; margin: 0px; }"
    "QScrollBar::handle { background: #6E768B; border-radius: 3px; }"
    "QScrollBar::handle:vertical { min-height: 30px; }"
    "QScrollBar::handle:horizontal { min-width: 30px; }"
    "QScrollBar::handle:hover { background: #8497C6; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: #2A2C3B; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }";

// The window's own sheet only dresses the message boxes shown over it.
const char* const kWindowStyle =
    "QMessageBox { background-color: #f5f5f5; }"
    "QMessageBox QLabel { color: #333; font-size: 14px; background-color: #f5f5f5; }"
    "QMessageBox QPushButton { background-color: #f5f5f5; color: #333; padding: 5px 15px; }";

const Qt::WindowFlags kWindowFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

}  // namespace

ActionEditDlg::ActionEditDlg(QWidget* parent, const QString& lan, SerialPort* comPort, EditorPrompts* prompts,
                             IdleSteps* steps)
    // The window's flags from the start: set after the form, they would re-parent and re-polish it.
    : QDialog(parent, kWindowFlags) {
    this->lan = lan;
    // Each part short enough to be built in one idle turn of the event loop. The servo cards'
    // controls come after the form: made inside it, they would be re-polished as the form moves
    // its scrolled contents into place.
    std::vector<std::function<void()>> parts;
    parts.push_back([this] {
        // The window's sheet before its children exist: set later, it would re-polish them all.
        setStyleSheet(QLatin1String(kWindowStyle));
        ServoWidget::DeferBuild defer;
        setupUi(this);
    });
    parts.push_back([this] {
        // The splitter's sheet re-polishes everything below it: set while the cards are empty.
        new CardsSplitter(splitter, cardsScrollArea, tableWidget, this);
    });
    for (int first = 0; first < kCards; first += kCardsPerPart) {
        parts.push_back([this, first] {
            const QList<ServoWidget*> cards = findChildren<ServoWidget*>();
            for (int i = first; i < std::min(first + kCardsPerPart, static_cast<int>(cards.size())); ++i)
                cards[i]->build();
        });
    }
    parts.push_back([this, comPort, prompts] { initVaris(comPort, prompts); });
    parts.push_back([this] { initViews(); });
    parts.push_back([this] {
        for (QPushButton* button :
             {Button_AddAction, Button_UpdateAction, Button_MoveUpAction, Button_InsertAction,
              Button_DelectAction, Button_MoveDownAction, Button_ReSetServos, Button_OpenActionGroup,
              Button_SaveActionGroup, Button_TandemActionGroup, Button_Download, Button_DelectSingle,
              Button_AllDelect, Button_RunAction, Button_StopAction, readOffsetBtn, downloadOffsetBtn}) {
            button->setStyleSheet(QLatin1String(styles::kBlueButton));
        }
        // Styled while empty: a new sheet measures every entry again.
        styles::applyComboStyle(comboBox_action);
        QStringList slotNames;
        for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) slotNames << QString::number(slot);
        comboBox_action->addItems(slotNames);
        comboBox_action->setCurrentIndex(0);

        // The window's own scroll bars, shown where the screen is smaller than the form, in the
        // table's colours rather than the toolkit's light ones.
        scrollArea->verticalScrollBar()->setStyleSheet(QLatin1String(kScrollStyle));
        scrollArea->horizontalScrollBar()->setStyleSheet(QLatin1String(kScrollStyle));
        cardsScrollArea->verticalScrollBar()->setStyleSheet(QLatin1String(kScrollStyle));

        // The asterisk stands beside the title text, not in it: the title's text is a form text that
        // the language switch looks up, and the window title stays as the main window expects it.
        modifiedLabel = new QLabel(QStringLiteral("*"), widget_7);
        modifiedLabel->setObjectName(QStringLiteral("label_modified"));
        modifiedLabel->setStyleSheet(QStringLiteral("color: white;"));
        if (auto* layout = qobject_cast<QBoxLayout*>(widget_7->layout()))
            layout->insertWidget(layout->indexOf(label_3) + 1, modifiedLabel);
        modifiedLabel->hide();
    });
    parts.push_back([this] { initSignals(); });
    // The list over time, its curves and the song's lane: each a part of its own.
    parts.push_back([this] {
        EditorParts& o = objects;
        o.timeline =
            new TimelinePanel({o.document, tableWidget->selectionModel(), o.online, o.preview}, this->lan);
        splitter->addWidget(o.timeline);
        connect(o.timeline, &TimelinePanel::durationDragged, o.list, &ActionListPanel::tableChanged);
    });
    parts.push_back([this] {
        EditorParts& o = objects;
        o.curves =
            new CurvesView({o.document, o.notices, o.online, tableWidget->selectionModel()}, this->lan, this);
    });
    parts.push_back([this] {
        EditorParts& o = objects;
        o.timeline->addView(o.curves, QStringLiteral("curves_tab"));
        // The song's waveform and beats under the blocks, on the timeline's axis.
        o.song = new SongTrack(o.document, tableWidget, o.online, o.prompts, o.toast, this);
        o.song->attach(o.actions);
        o.songLane = new SongLane(o.song, this);
        o.timeline->addLane(o.songLane);
        connect(o.song, &SongTrack::runRowAtSong, o.list, &ActionListPanel::setSelectCurrentRow);
        o.device->setSong(o.song);
        o.preview->setSong(o.song);
        // The window scrolls on a small screen: the wheel over a card must not move the robot.
        WheelGuard::guardControls(this);
    });
    for (const auto& part : parts) {
        if (steps)
            steps->add(part);
        else
            part();
    }
}

ActionEditDlg::~ActionEditDlg() {
    // The task thread's work may still emit into this object: it must be gone before anything
    // else is. A window deleted before all its parts were built has less to end.
    if (objects.session) objects.session->shutdown();
    // A duration editor still open commits when it loses the focus as the widgets go, and this
    // window's part of the object is gone by then.
    if (objects.table) objects.table->disconnect(this);
    delete objects.toast;
}

void ActionEditDlg::initVaris(SerialPort* comPort, EditorPrompts* prompts) {
    EditorParts& o = objects;
    dragging = false;
    offset = QPoint(0, 0);
    o.document = new ActionDocument(this);
    o.locks = new ServoLocks(this);
    if (!prompts) {
        ownPrompts = std::make_unique<DialogPrompts>(this, o.document, lan);
        prompts = ownPrompts.get();
    }
    o.prompts = prompts;
    o.toast = new ToastTip();
    o.toast->setHostWindow(this);
    o.toast->setLanguage(lan);
    new MessageLogButton(o.toast, miniBtn);
    o.download = new DownloadButton(Button_Download, o.toast, lan, this);
    o.download->setPort(comPort);
    o.notices = new DocumentNotices(o.document, o.toast, lan, this);
    isShowNormal = true;
    o.online = new OnlineRun(this);
    // Starts the editor task thread, which serves the queue for the life of the window.
    o.session = new RobotSession(comPort, o.online, this);
    o.commands = new RobotCommands(comPort, lan, o.prompts, this);
    // The slot list marks the slots this computer downloaded into, on the robot at hand.
    auto* marks = new SlotMarks(
        comboBox_action, [comPort] { return SlotMarks::serialRobot(comPort); },
        [this] { return objects.document->filePath(); }, this);
    connect(o.session, &RobotSession::downloadProgressSignal, marks, &SlotMarks::downloadProgress);
    connect(o.session, &RobotSession::downloadStatusSignal, marks, &SlotMarks::downloadFinished);
    connect(Button_DelectSingle, &QPushButton::clicked, marks, &SlotMarks::eraseChosen);
    connect(o.session, &RobotSession::taskResultSignal, marks,
            [marks](RobotSession::TaskKind kind, int status) {
                if (kind == TaskKind::ERASE_SINGLE || kind == TaskKind::ERASE_ALL)
                    marks->eraseFinished(kind == TaskKind::ERASE_ALL,
                                         status == static_cast<int>(device::EraseResult::Status::Erased));
            });
}

void ActionEditDlg::initViews() {
    EditorParts& o = objects;
    setWindowFlags(kWindowFlags);

    // A dialog makes its buttons press on Return when focused; here Return must do nothing.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(miniBtn, &QPushButton::clicked, this, &ActionEditDlg::miniWindow);
    connect(closeBtn, &QPushButton::clicked, this, &ActionEditDlg::closeWindow);
    connect(normalBtn, &QPushButton::clicked, this, &ActionEditDlg::normalWindow);

    o.cards = new ServoPanel(this, o.commands, o.locks, this);
    o.cards->retext(lan);
    o.preview = new EditorPreview(
        this, [this] { return objects.cards->pose(); },
        [this](int row) { objects.list->setSelectCurrentRow(row); },
        [this] { return EditorPreview::chosenRowsOnScreen(tableWidget); });
    o.list = new ActionListPanel({tableWidget, lineEdit_time, label_TotalTime},
                                 {o.document, o.notices, o.cards, o.commands, o.online, o.preview, o.toast},
                                 lan, this);
    o.table = o.list->model();
    o.pose =
        new PoseTools({o.document, o.notices, o.cards, o.locks, o.commands, o.preview, o.toast}, lan, this);
    o.device = new DevicePanel(
        {comboBox_action, checkBox},
        {o.document, o.notices, o.session, o.commands, o.online, o.download, o.cards, o.prompts, o.toast},
        lan, this);
}

void ActionEditDlg::initSignals() {
    EditorParts& o = objects;
    connect(Button_AddAction, &QPushButton::clicked, this, &ActionEditDlg::addAction);
    connect(Button_UpdateAction, &QPushButton::clicked, this, &ActionEditDlg::updateAction);
    connect(Button_DelectAction, &QPushButton::clicked, this, &ActionEditDlg::deleteAction);
    connect(Button_InsertAction, &QPushButton::clicked, this, &ActionEditDlg::insertAction);
    connect(Button_MoveUpAction, &QPushButton::clicked, this, &ActionEditDlg::moveUpAction);
    connect(Button_MoveDownAction, &QPushButton::clicked, this, &ActionEditDlg::moveDownAction);
    connect(Button_ReSetServos, &QPushButton::clicked, this, &ActionEditDlg::resetServos);
    connect(Button_OpenActionGroup, &QPushButton::clicked, this, &ActionEditDlg::openFileClick);
    connect(Button_SaveActionGroup, &QPushButton::clicked, this, &ActionEditDlg::saveFileClick);
    connect(Button_TandemActionGroup, &QPushButton::clicked, this, &ActionEditDlg::integFileClick);
    connect(tableWidget, &QTableView::clicked, this, &ActionEditDlg::actionSelect);
    connect(tableWidget, &QTableView::clicked, this,
            [this](const QModelIndex& index) { tableCellChanged(index.row(), index.column()); });
    connect(o.table, &ActionTableModel::durationEdited, this, &ActionEditDlg::tableChanged);
    // One undo step per position typed; the list's rules refuse what a card could not set.
    connect(o.table, &ActionTableModel::positionEdited, o.document, &ActionDocument::setPosition);
    // The label's own setText, which elides the path and keeps it whole in the tool tip.
    connect(o.document, &ActionDocument::filePathChanged, filePathLabel,
            [this](const QString& path) { filePathLabel->setText(path); });
    connect(o.document, &ActionDocument::modifiedChanged, this, [this](bool modified) {
        if (modifiedLabel) modifiedLabel->setVisible(modified);
    });
    connect(Button_Download, &QPushButton::clicked, this, &ActionEditDlg::downloadClick);
    connect(Button_DelectSingle, &QPushButton::clicked, this, &ActionEditDlg::eraseSingle);
    connect(Button_AllDelect, &QPushButton::clicked, this, &ActionEditDlg::eraseAll);
    connect(Button_RunAction, &QPushButton::clicked, this, &ActionEditDlg::runAction);
    connect(Button_StopAction, &QPushButton::clicked, this, &ActionEditDlg::stopRunAction);
    // The robot session emits on the task thread; the default connection queues its signals to
    // this window's thread, in the order of emission.
    connect(o.session, &RobotSession::runonlinePlayingSignal, o.online, &OnlineRun::startPlaying);
    connect(o.online, &OnlineRun::readerClaimChanged, o.session, &RobotSession::setReaderClaim);
    // The preview follows the document, the cards and the run.
    const auto listToPreview = [this] { objects.preview->listChanged(objects.document->actions()); };
    connect(o.document, &ActionDocument::spliced, o.preview, listToPreview);
    connect(o.document, &ActionDocument::reloaded, o.preview, listToPreview);
    connect(o.online, &OnlineRun::rowChanged, o.preview, &EditorPreview::runRow);
    auto* runLook = new RunButtonLook(Button_Run, o.online, this);
    connect(o.session, &RobotSession::downloadStatusSignal, this, &ActionEditDlg::downloadStatusShow);
    connect(Button_Run, &QPushButton::clicked, this, &ActionEditDlg::runOnlineClick);
    // The box that tells the end is read with the button still showing the run.
    connect(o.session, &RobotSession::runonlineOverSignal, this, [this, runLook] {
        RunButtonLook::Hold hold(runLook);
        handleRunonlineOver();
    });
    connect(o.session, &RobotSession::runonlineSetIndexSignal, this, &ActionEditDlg::runonlineSetIndex);
    connect(o.device, &DevicePanel::rowPlayed, o.list, &ActionListPanel::setSelectCurrentRow);
    // The online run's download failed: the run ends without starting, no box (the toast said it).
    connect(o.session, &RobotSession::runonlineAbortSignal, o.online, &OnlineRun::abort);
    connect(o.commands, &RobotCommands::notice, o.toast, &ToastTip::showText);
    connect(o.session, &RobotSession::taskResultSignal, o.commands, &RobotCommands::showTaskResult);
    connect(o.cards, &ServoPanel::poseChanged, o.preview, &EditorPreview::cardsChanged);
    connect(o.session, &RobotSession::readAngleSignal, o.cards, &ServoPanel::takePositions);
    connect(o.session, &RobotSession::readOffsetSignal, o.device, &DevicePanel::updateOffset);
    connect(readOffsetBtn, &QPushButton::clicked, this, &ActionEditDlg::readOffsetClick);
    connect(downloadOffsetBtn, &QPushButton::clicked, this, &ActionEditDlg::downloadOffsetClick);
    connect(o.session, &RobotSession::downloadOffsetOverSignal, o.device, &DevicePanel::downloadOffsetOver);
    connect(o.session, &RobotSession::downloadProgressSignal, o.download, &DownloadButton::progress);

    // The list's tools beyond the form's buttons, on shortcuts and context menus.
    o.tools =
        new RowTools(this, tableWidget, o.document, o.online, o.notices, o.toast, o.prompts, o.cards, this);
    o.files = new DocumentFiles(
        o.document, tableWidget, o.online, o.notices, o.toast, o.prompts,
        new RecoveryCopy(o.document, RecoveryCopy::defaultFolder(), RecoveryCopy::kInterval, this), this);
    o.files->setLanguage(lan);
    o.title = new DocumentTitle(o.document, this, lan);
    o.actions = new EditorActions(this, [this] {
        const EditorParts& p = objects;
        EditorActions::State state;
        state.editable = !p.online->isOn();
        state.hasRows = !p.table->chosenRows(tableWidget->selectionModel()).isEmpty();
        state.hasList = !p.document->list().isEmpty();
        state.canUndo = p.document->list().canUndo();
        state.canRedo = p.document->list().canRedo();
        state.recentFiles = p.document->recentFiles();
        state.hasSong = p.song->hasSong();
        state.hasBeats = !p.song->beatsMs().empty();
        state.snapEvery = p.song->snapEvery();
        return state;
    });
    connect(o.actions->undo, &QAction::triggered, o.tools, &RowTools::undo);
    connect(o.actions->redo, &QAction::triggered, o.tools, &RowTools::redo);
    connect(o.actions->copy, &QAction::triggered, o.tools, &RowTools::copy);
    connect(o.actions->cut, &QAction::triggered, o.tools, &RowTools::cut);
    connect(o.actions->paste, &QAction::triggered, o.tools, &RowTools::paste);
    connect(o.actions->mirrorRows, &QAction::triggered, o.tools, &RowTools::mirror);
    connect(o.actions, &EditorActions::curveRequested, o.tools, &RowTools::setCurve);
    connect(o.actions->scaleDurations, &QAction::triggered, o.tools, &RowTools::scaleDurations);
    connect(o.actions->reverseRows, &QAction::triggered, o.tools, &RowTools::reverseRows);
    connect(o.actions->mirrorPose, &QAction::triggered, o.list, &ActionListPanel::mirrorSliders);
    o.gait = new GaitCommand(
        o.document, o.online, o.notices, o.prompts, [this] { return objects.preview->robotModel(); }, this);
    connect(o.actions->generateGait, &QAction::triggered, o.gait, &GaitCommand::generate);
    connect(o.actions->preview, &QAction::triggered, o.preview,
            [this] { objects.preview->open(lan, objects.document->actions()); });
    connect(o.actions, &EditorActions::exportCsvRequested, o.files, &DocumentFiles::exportCsv);
    connect(o.actions, &EditorActions::importCsvRequested, o.files, &DocumentFiles::importCsv);
    connect(o.actions, &EditorActions::recentFileRequested, o.files, &DocumentFiles::openRecent);
    connect(o.actions, &EditorActions::exampleRequested, o.files, &DocumentFiles::openExample);
    connect(o.actions->openFile, &QAction::triggered, this, &ActionEditDlg::openFileClick);
    connect(o.actions->joinFile, &QAction::triggered, this, &ActionEditDlg::integFileClick);
    connect(o.actions->saveFile, &QAction::triggered, o.files, &DocumentFiles::save);
    connect(o.actions->saveFileAs, &QAction::triggered, o.files, &DocumentFiles::saveAs);
    // The file menu opens from the title bar, beside the title and its unsaved mark.
    QToolButton* fileButton = o.actions->createFileButton(widget_7);
    if (auto* layout = qobject_cast<QBoxLayout*>(widget_7->layout()))
        layout->insertWidget(layout->indexOf(modifiedLabel) + 1, fileButton);
    // A right click on a card that does not take it itself reaches the panel behind the cards.
    o.actions->attach(tableWidget, widget_6, label_29);
    o.actions->retext(lan);
}

void ActionEditDlg::showDialog() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    // A laptop screen is smaller than the form: the window takes the screen's free area, and
    // what does not fit scrolls.
    if (QScreen* screen = windowshell::hostScreen(this))
        windowshell::fitInto(this, QSize(kFormWidth, kFormHeight), screen->availableGeometry());
    showNormal();
    raise();
    activateWindow();
    isShowNormal = true;
    objects.device->readPositions();
}

void ActionEditDlg::setLan(const QString& code) {
    lan = code;
    EditorParts& o = objects;
    o.toast->setLanguage(code);
    o.commands->setLanguage(code);
    o.download->setLanguage(code);
    o.notices->setLanguage(code);
    o.files->setLanguage(code);
    o.title->setLanguage(code);
    o.list->setLanguage(code);
    o.pose->setLanguage(code);
    o.device->setLanguage(code);
    o.timeline->setLanguage(code);
    o.curves->setLanguage(code);
    if (o.song) o.song->setLanguage(code);
    if (o.songLane) o.songLane->setLanguage(code);
    if (ownPrompts) ownPrompts->setLanguage(code);
}

void ActionEditDlg::changeLanguage(const QString& code) {
    setLan(code);
    windowshell::retextForm(this, code);
    objects.preview->setLanguage(code);
    // A key that neither language holds leaves the text the widget has.
    checkBox->setText(LanguageTool::getTranslateStr(code, QStringLiteral("loop"), checkBox->text()));
    objects.list->retextHeaders(code);
    objects.actions->retext(code);
    objects.cards->retext(code);
}

void ActionEditDlg::setConnectStatus(bool connected) {
    connectImg->setPixmap(QPixmap(connected ? QStringLiteral(":/images/connect.png")
                                            : QStringLiteral(":/images/disconnect.png")));
}

void ActionEditDlg::linkReturned() {
    setConnectStatus(true);
    if (isVisible()) objects.device->readPositions();
}

void ActionEditDlg::miniWindow() { showMinimized(); }

void ActionEditDlg::normalWindow() {
    QScreen* screen = windowshell::hostScreen(this);
    if (isShowNormal) {
        geometryBeforeMaximise = geometry();
        showMaximized();
        // Without a window manager (a bare X server, a kiosk) the state alone moves nothing:
        // the window takes the screen's free area itself.
        if (screen) setGeometry(screen->availableGeometry());
    } else {
        showNormal();
        if (geometryBeforeMaximise.isValid()) setGeometry(geometryBeforeMaximise);
    }
    isShowNormal = !isShowNormal;
}

void ActionEditDlg::closeWindow() { close(); }

void ActionEditDlg::mousePressEvent(QMouseEvent* event) {
    if (!windowshell::dragPress(this, event, dragging, offset)) QDialog::mousePressEvent(event);
}

void ActionEditDlg::mouseMoveEvent(QMouseEvent* event) {
    if (!windowshell::dragMove(this, event, dragging, offset)) QDialog::mouseMoveEvent(event);
}

void ActionEditDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (!windowshell::dragRelease(event, dragging)) QDialog::mouseReleaseEvent(event);
}

void ActionEditDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Neither a default button nor a close: the editor is left only by its close button.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void ActionEditDlg::closeEvent(QCloseEvent* event) {
    // Closing only hides: the list, the table, the path and the sliders wait for the next show.
    dragging = false;
    // An online run would go on reading the port behind the main window's back, and no one would
    // see its end: it ends with the window.
    objects.device->endOnlineRun();
    event->accept();
}

void ActionEditDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    objects.online->setWindowShown(true);
}

void ActionEditDlg::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A minimised window still counts as visible: its answers still belong to the editor.
    objects.online->setWindowShown(isVisible());
}

bool ActionEditDlg::settleUnsaved() { return objects.files->settle(); }

void ActionEditDlg::addAction() { objects.list->addAction(); }
void ActionEditDlg::updateAction() { objects.list->updateAction(); }
void ActionEditDlg::insertAction() { objects.list->insertAction(); }
void ActionEditDlg::deleteAction() { objects.list->deleteAction(); }
void ActionEditDlg::moveUpAction() { objects.list->moveUpAction(); }
void ActionEditDlg::moveDownAction() { objects.list->moveDownAction(); }
void ActionEditDlg::resetServos() { objects.list->resetServos(); }
void ActionEditDlg::openFileClick() { objects.files->take(QString(), false, "open_file"); }
// The form's button always asks where, as it always did; Ctrl+S and the menu's Save do not.
void ActionEditDlg::saveFileClick() { objects.files->saveAs(); }
void ActionEditDlg::integFileClick() {
    objects.files->take(LanguageTool::getTranslateStr(lan, QStringLiteral("choose_path_open")), true,
                        "integrate_file");
}
void ActionEditDlg::tableCellChanged(int row, int column) { objects.list->tableCellChanged(row, column); }
void ActionEditDlg::actionSelect(const QModelIndex& index) { objects.list->actionSelect(index); }
void ActionEditDlg::tableChanged(int row, int duration) { objects.list->tableChanged(row, duration); }
void ActionEditDlg::downloadClick() { objects.device->downloadClick(); }
void ActionEditDlg::eraseSingle() { objects.device->eraseSingle(); }
void ActionEditDlg::eraseAll() { objects.device->eraseAll(); }
void ActionEditDlg::runAction() { objects.device->runAction(); }
void ActionEditDlg::stopRunAction() { objects.device->stopRunAction(); }
void ActionEditDlg::readOffsetClick() { objects.device->readOffsetClick(); }
void ActionEditDlg::downloadOffsetClick() { objects.device->downloadOffsetClick(); }
void ActionEditDlg::downloadStatusShow(bool status) { objects.device->downloadStatusShow(status); }
void ActionEditDlg::runOnlineClick() { objects.device->runOnlineClick(); }
void ActionEditDlg::runonlineSetIndex(int index) { objects.device->runonlineSetIndex(index); }
void ActionEditDlg::handleRunonlineOver() { objects.device->handleRunonlineOver(); }
