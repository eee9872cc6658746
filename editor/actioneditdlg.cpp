// The editor window's shell: construction, wiring, language, the title bar and keys. The window's
// handlers live in actioneditdlg_*.cpp, over the objects that own the work: ActionDocument (the
// list and its files), ActionTableModel, ServoPanel, RobotCommands, EditorActions, RobotSession
// and OnlineRun.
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
#include <QWindow>

#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/downloadbutton.h"
#include "editor/editoractions.h"
#include "editor/editorlog.h"
#include "editor/editorpreview.h"
#include "editor/onlinerun.h"
#include "editor/robotcommands.h"
#include "editor/rowtools.h"
#include "editor/servopanel.h"
#include "link/serialport.h"
#include "ui/languagetool.h"
#include "ui/messagelogbutton.h"
#include "ui/styles.h"
#include "ui/toasttip.h"
#include "ui/windowshell.h"
#include "widgets/rangevalidatordelegate.h"
#include "widgets/readonlydelegate.h"
#include "widgets/servowidget.h"

namespace {

constexpr int kFirstSlot = 6;
// The duration of the move back to the pose read, after an offset download.
constexpr int kReturnDuration = 1500;
constexpr int kLastSlot = 254;
constexpr int kDurationMin = 1;
constexpr int kDurationMax = actionfile::kMaxDuration;

const char* const kTableStyle =
    "QTableView { background-color: #61697E; color: white; gridline-color: #3D3D3D;"
    " border: 1px solid #3D3D3D; font-size: 12px; }"
    "QTableView::item { padding: 1px; }"
    "QTableView::item:selected { background-color: #2A2C3B; color: white; }"
    // The duration cell's editor: otherwise the main window's dark ground with the toolkit's dark
    // text, unreadable.
    "QTableView QLineEdit { background-color: #61697E; color: white; border: 1px solid white;"
    " selection-background-color: #2A2C3B; selection-color: white; }"
    "QHeaderView::section { background-color: #596072; color: white; padding: 1px;"
    " border: 1px solid #2A2C3B; font-size: 12px; }"
    "QHeaderView::section:hover { background-color: #616161; }"
    "QScrollBar:vertical { width: 14px; background: #2A2C3B; border: none; margin: 16px 0px 16px 0px; }"
    "QScrollBar::handle:vertical { background: #6E768B; min-height: 30px; }"
    "QScrollBar::add-page:vertical { background: #b4b4b4; }"
    "QScrollBar::sub-page:vertical { background: #2A2C3B; }"
    "QScrollBar::sub-line:vertical { height: 16px; background: #2A2C3B; border: none;"
    " subcontrol-position: top; subcontrol-origin: margin; }"
    "QScrollBar::add-line:vertical { height: 16px; background: #2A2C3B; border: none;"
    " subcontrol-position: bottom; subcontrol-origin: margin; }"
    "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical { width: 10px; height: 10px; }";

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

}  // namespace

ActionEditDlg::ActionEditDlg(QWidget* parent, const QString& lan, SerialPort* comPort) : QDialog(parent) {
    setupUi(this);
    this->lan = lan;
    initVaris(comPort);
    initViews();
    initSignals();
}

ActionEditDlg::~ActionEditDlg() {
    // The task thread's work may still emit into this object: it must be gone before anything
    // else is.
    session->shutdown();
    // A duration editor still open commits when it loses the focus as the widgets go, and this
    // window's part of the object is gone by then.
    table->disconnect(this);
    delete toolTip;
}

void ActionEditDlg::initVaris(SerialPort* comPort) {
    dragging = false;
    offset = QPoint(0, 0);
    document = new ActionDocument(this);
    toolTip = new ToastTip();
    toolTip->setHostWindow(this);
    toolTip->setLanguage(lan);
    new MessageLogButton(toolTip, miniBtn);
    download = new DownloadButton(Button_Download, toolTip, lan, this);
    download->setPort(comPort);
    notices = new DocumentNotices(document, toolTip, lan, this);
    isShowNormal = true;
    online = new OnlineRun(this);
    // Starts the editor task thread, which serves the queue for the life of the window.
    session = new RobotSession(comPort, online, this);
    commands = new RobotCommands(comPort, lan, this);
}

void ActionEditDlg::initViews() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    for (QPushButton* button :
         {Button_AddAction, Button_UpdateAction, Button_MoveUpAction, Button_InsertAction,
          Button_DelectAction, Button_MoveDownAction, Button_ReSetServos, Button_OpenActionGroup,
          Button_SaveActionGroup, Button_TandemActionGroup, Button_Download, Button_DelectSingle,
          Button_AllDelect, Button_RunAction, Button_StopAction, readOffsetBtn, downloadOffsetBtn}) {
        button->setStyleSheet(QLatin1String(styles::kBlueButton));
    }
    // A dialog makes its buttons press on Return when focused; here Return must do nothing.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(miniBtn, &QPushButton::clicked, this, &ActionEditDlg::miniWindow);
    connect(closeBtn, &QPushButton::clicked, this, &ActionEditDlg::closeWindow);
    connect(normalBtn, &QPushButton::clicked, this, &ActionEditDlg::normalWindow);

    cards = new ServoPanel(this, commands, this);

    table = new ActionTableModel(&document->list(), this);
    table->setHeaderData(ActionTableModel::kNumberColumn, Qt::Horizontal, keyText("number"));
    table->setHeaderData(ActionTableModel::kDurationColumn, Qt::Horizontal, keyText("duration"));
    tableWidget->setModel(table);
    // The form shows the header's sort indicator; the table widget never set it on a section, and
    // the table is not sorted, so no section carries it.
    tableWidget->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    QHeaderView* header = tableWidget->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(ActionTableModel::kMarkerColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(ActionTableModel::kDurationColumn, QHeaderView::Interactive);
    header->resizeSection(ActionTableModel::kMarkerColumn, 30);
    header->resizeSection(ActionTableModel::kDurationColumn, 90);
    tableWidget->setItemDelegate(new ReadOnlyDelegate(tableWidget));
    tableWidget->setItemDelegateForColumn(
        ActionTableModel::kDurationColumn,
        new RangeValidatorDelegate(kDurationMin, kDurationMax, tableWidget));

    QStringList slotNames;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) slotNames << QString::number(slot);
    comboBox_action->addItems(slotNames);
    comboBox_action->setCurrentIndex(0);
    styles::applyComboStyle(comboBox_action);

    setStyleSheet(QLatin1String(kWindowStyle));
    Button_Run->setStyleSheet(styles::runButton(false));
    tableWidget->setStyleSheet(QLatin1String(kTableStyle));
    // The header and the scroll bar are given the sheet themselves: inherited from the table, it
    // lost to the sheet of the main window that the editor is built in, and they were drawn in the
    // toolkit's defaults. The sheet's selectors pick what applies to each.
    const QList<QWidget*> parts{tableWidget->horizontalHeader(), tableWidget->verticalHeader(),
                                tableWidget->verticalScrollBar()};
    for (QWidget* part : parts) part->setStyleSheet(QLatin1String(kTableStyle));
    // The window's own scroll bars, shown where the screen is smaller than the form, in the
    // table's colours rather than the toolkit's light ones.
    scrollArea->verticalScrollBar()->setStyleSheet(QLatin1String(kScrollStyle));
    scrollArea->horizontalScrollBar()->setStyleSheet(QLatin1String(kScrollStyle));

    // The asterisk stands beside the title text, not in it: the title's text is a form text that
    // the language switch looks up, and the window title stays as the main window expects it.
    modifiedLabel = new QLabel(QStringLiteral("*"), widget_7);
    modifiedLabel->setObjectName(QStringLiteral("label_modified"));
    modifiedLabel->setStyleSheet(QStringLiteral("color: white;"));
    if (auto* layout = qobject_cast<QBoxLayout*>(widget_7->layout()))
        layout->insertWidget(layout->indexOf(label_3) + 1, modifiedLabel);
    modifiedLabel->hide();
}

void ActionEditDlg::initSignals() {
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
    connect(table, &ActionTableModel::durationEdited, this, &ActionEditDlg::tableChanged);
    // What a list edit names is marked, and the total follows the list.
    connect(notices, &DocumentNotices::markRow, this, &ActionEditDlg::setSelectCurrentRow);
    connect(notices, &DocumentNotices::listChanged, this, &ActionEditDlg::updateTotalDuration);
    // The table and the preview follow the document; the window shows its name and state.
    connect(document, &ActionDocument::spliced, table, &ActionTableModel::splice);
    connect(document, &ActionDocument::reloaded, table, &ActionTableModel::reload);
    connect(document, &ActionDocument::markerChanged, table, &ActionTableModel::setMarkedRow);
    // The label's own setText, which elides the path and keeps it whole in the tool tip.
    connect(document, &ActionDocument::filePathChanged, filePathLabel,
            [this](const QString& path) { filePathLabel->setText(path); });
    connect(document, &ActionDocument::modifiedChanged, this, [this](bool modified) {
        if (modifiedLabel) modifiedLabel->setVisible(modified);
    });
    connect(Button_Download, &QPushButton::clicked, this, &ActionEditDlg::downloadClick);
    connect(Button_DelectSingle, &QPushButton::clicked, this, &ActionEditDlg::eraseSingle);
    connect(Button_AllDelect, &QPushButton::clicked, this, &ActionEditDlg::eraseAll);
    connect(Button_RunAction, &QPushButton::clicked, this, &ActionEditDlg::runAction);
    connect(Button_StopAction, &QPushButton::clicked, this, &ActionEditDlg::stopRunAction);
    // The robot session emits on the task thread; the default connection queues its signals to
    // this window's thread, in the order of emission.
    connect(session, &RobotSession::runonlinePlayingSignal, online, &OnlineRun::startPlaying);
    connect(online, &OnlineRun::readerClaimChanged, session, &RobotSession::setReaderClaim);
    preview = new EditorPreview(
        this, [this] { return cards->pose(); }, [this](int row) { setSelectCurrentRow(row); });
    const auto listToPreview = [this] { preview->listChanged(document->actions()); };
    connect(document, &ActionDocument::spliced, preview, listToPreview);
    connect(document, &ActionDocument::reloaded, preview, listToPreview);
    connect(online, &OnlineRun::rowChanged, preview, &EditorPreview::runRow);
    connect(online, &OnlineRun::stateChanged, this, [this](OnlineRun::State state) {
        Button_Run->setStyleSheet(styles::runButton(state != OnlineRun::State::Idle));
    });
    connect(session, &RobotSession::downloadStatusSignal, this, &ActionEditDlg::downloadStatusShow);
    connect(Button_Run, &QPushButton::clicked, this, &ActionEditDlg::runOnlineClick);
    connect(session, &RobotSession::runonlineOverSignal, this, &ActionEditDlg::handleRunonlineOver);
    connect(session, &RobotSession::runonlineSetIndexSignal, this, &ActionEditDlg::runonlineSetIndex);
    // The online run's download failed: the run ends without starting, no box (the toast said it).
    connect(session, &RobotSession::runonlineAbortSignal, online, &OnlineRun::abort);
    connect(commands, &RobotCommands::notice, toolTip, &ToastTip::showText);
    connect(session, &RobotSession::taskResultSignal, commands, &RobotCommands::showTaskResult);
    connect(cards, &ServoPanel::poseChanged, preview, &EditorPreview::cardsChanged);
    connect(session, &RobotSession::readAngleSignal, cards, &ServoPanel::takePositions);
    connect(session, &RobotSession::readOffsetSignal, this, [this](const QString& fields) {
        // Each change is reported by its card and so sent back to the robot as a set-offset message.
        if (cards->takeOffsets(fields))
            toolTip->showText(QStringLiteral("success"), keyText("read_offset_success"));
    });
    connect(readOffsetBtn, &QPushButton::clicked, this, &ActionEditDlg::readOffsetClick);
    connect(downloadOffsetBtn, &QPushButton::clicked, this, &ActionEditDlg::downloadOffsetClick);
    connect(session, &RobotSession::downloadOffsetOverSignal, this, [this] {
        // Back to the pose read before the offsets were stored; only a whole pose.
        if (cards->returnPose().size() != ActionInfo::kServoCount) return;
        const QVector<int> pose = cards->returnPose();
        cards->setPose(pose);
        commands->sendPose(kReturnDuration, pose);
    });
    connect(session, &RobotSession::downloadProgressSignal, download, &DownloadButton::progress);

    // The list's tools beyond the form's buttons, on shortcuts and context menus.
    tools = new RowTools(this, tableWidget, document, online, notices, toolTip, this);
    DocumentFiles::Dialogs dialogs;
    dialogs.openPath = [this](const QString& caption) { return chooseOpenPath(caption); };
    dialogs.savePath = [this](const QString& caption) { return chooseSavePath(caption); };
    dialogs.csvPath = [this](bool save, const QString& caption) { return chooseCsvPath(save, caption); };
    dialogs.information = [this](const QString& title, const QString& text) { showInformation(title, text); };
    dialogs.askUnsaved = [this] { return askUnsaved(); };
    files = new DocumentFiles(document, tableWidget, online, notices, toolTip, dialogs, this);
    files->setLanguage(lan);
    actions = new EditorActions(this, [this] {
        EditorActions::State state;
        state.editable = !runningOnline();
        state.hasRows = !table->chosenRows(tableWidget->selectionModel()).isEmpty();
        state.hasList = !document->list().isEmpty();
        state.canUndo = document->list().canUndo();
        state.canRedo = document->list().canRedo();
        state.recentFiles = document->recentFiles();
        return state;
    });
    connect(actions->undo, &QAction::triggered, tools, &RowTools::undo);
    connect(actions->redo, &QAction::triggered, tools, &RowTools::redo);
    connect(actions->copy, &QAction::triggered, tools, &RowTools::copy);
    connect(actions->cut, &QAction::triggered, tools, &RowTools::cut);
    connect(actions->paste, &QAction::triggered, tools, &RowTools::paste);
    connect(actions->mirrorRows, &QAction::triggered, tools, &RowTools::mirror);
    connect(actions, &EditorActions::curveRequested, tools, &RowTools::setCurve);
    connect(actions->mirrorPose, &QAction::triggered, this, &ActionEditDlg::mirrorSliders);
    connect(actions->preview, &QAction::triggered, this, &ActionEditDlg::openPreview);
    connect(actions, &EditorActions::exportCsvRequested, files, &DocumentFiles::exportCsv);
    connect(actions, &EditorActions::importCsvRequested, files, &DocumentFiles::importCsv);
    connect(actions, &EditorActions::recentFileRequested, files, &DocumentFiles::openRecent);
    // A right click on a card that does not take it itself reaches the panel behind the cards.
    actions->attach(tableWidget, widget_6, label_29);
    actions->retext(lan);
}

QString ActionEditDlg::keyText(const char* key) const {
    return LanguageTool::getTranslateStr(lan, QLatin1String(key));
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
    session->queue(Task{TaskKind::READ_ANGLE, QString(), {}, 0});
}

void ActionEditDlg::setLan(const QString& code) {
    lan = code;
    toolTip->setLanguage(code);
    commands->setLanguage(code);
    download->setLanguage(code);
    notices->setLanguage(code);
    files->setLanguage(code);
}

void ActionEditDlg::changeLanguage(const QString& code) {
    lan = code;
    windowshell::retextForm(this, code);
    if (preview) preview->setLanguage(code);
    toolTip->setLanguage(code);
    commands->setLanguage(code);
    download->setLanguage(code);
    notices->setLanguage(code);
    files->setLanguage(code);
    // A key that neither language holds leaves the text the widget has.
    checkBox->setText(LanguageTool::getTranslateStr(code, QStringLiteral("loop"), checkBox->text()));
    for (int column : {ActionTableModel::kNumberColumn, ActionTableModel::kDurationColumn}) {
        const QString now = table->headerData(column, Qt::Horizontal).toString();
        table->setHeaderData(column, Qt::Horizontal,
                             LanguageTool::getTranslateStr(code,
                                                           column == ActionTableModel::kNumberColumn
                                                               ? QStringLiteral("number")
                                                               : QStringLiteral("duration"),
                                                           now));
    }
    actions->retext(code);
}

void ActionEditDlg::setConnectStatus(bool connected) {
    connectImg->setPixmap(QPixmap(connected ? QStringLiteral(":/images/connect.png")
                                            : QStringLiteral(":/images/disconnect.png")));
}

void ActionEditDlg::linkReturned() {
    setConnectStatus(true);
    if (isVisible()) session->queue(Task{TaskKind::READ_ANGLE, QString(), {}, 0});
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
    if (runningOnline()) {
        stopRunAction();
        online->end();
    }
    event->accept();
}

void ActionEditDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    online->setWindowShown(true);
}

void ActionEditDlg::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A minimised window still counts as visible: its answers still belong to the editor.
    online->setWindowShown(isVisible());
}

bool ActionEditDlg::runningOnline() const { return online->isOn(); }
