#include "editor/cableonlyoperations.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "editor/actioneditdlg.h"
#include "ui/languagetool.h"

CableOnlyOperations* CableOnlyOperations::of(ActionEditDlg* editor) {
    if (auto* existing = editor->findChild<CableOnlyOperations*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CableOnlyOperations(editor);
}

CableOnlyOperations::CableOnlyOperations(ActionEditDlg* editor) : QObject(editor), editor(editor) {
    gated = {editor->comboBox_action,  editor->Button_Download,  editor->Button_DelectSingle,
             editor->Button_AllDelect, editor->Button_RunAction, editor->Button_StopAction,
             editor->Button_Run,       editor->checkBox,         editor->readOffsetBtn,
             editor->downloadOffsetBtn};
    for (QWidget* control : gated) control->installEventFilter(this);
    // Above the slot's controls; its text is a language text, so the window's language switch
    // retexts it with the rest of the form.
    line = new QLabel(editor->widget_5);
    line->setObjectName(QStringLiteral("cableOnlyLabel"));
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: rgb(244, 160, 25); font-size: 12px;"));
    editor->verticalLayout_5->insertWidget(0, line);
    line->hide();
}

void CableOnlyOperations::setOverWifi(bool overWifi) {
    wifi = overWifi;
    line->setText(LanguageTool::getTranslateStr(editor->language(), QStringLiteral("needs_usb_cable")));
    line->setVisible(overWifi);
    for (QWidget* control : gated) control->setEnabled(!overWifi);
    // The play button and the slot list are drawn by their own sheets, which have no disabled look.
    for (QWidget* drawn :
         {static_cast<QWidget*>(editor->Button_Run), static_cast<QWidget*>(editor->comboBox_action)}) {
        if (!overWifi) {
            drawn->setGraphicsEffect(nullptr);
            continue;
        }
        auto* faded = new QGraphicsOpacityEffect(drawn);
        faded->setOpacity(0.4);
        drawn->setGraphicsEffect(faded);
    }
}

bool CableOnlyOperations::eventFilter(QObject* watched, QEvent* event) {
    // Asked at the moment it shows, so that it is in the language of that moment.
    if (wifi && event->type() == QEvent::ToolTip) {
        QToolTip::showText(
            static_cast<QHelpEvent*>(event)->globalPos(),
            LanguageTool::getTranslateStr(editor->language(), QStringLiteral("needs_usb_cable_tip")),
            static_cast<QWidget*>(watched));
        return true;
    }
    return QObject::eventFilter(watched, event);
}
