/*
 * Finds the layout that holds the given widget and inserts the button at that widget's place, then
 * ties it to the toast: a click opens the log, a language change renews the tooltip.
 */
#include "ui/messagelogbutton.h"

#include <QBoxLayout>

#include "ui/languagetool.h"
#include "ui/toasttip.h"

namespace {

// The box layout under `layout` that holds `widget` itself, and its place there.
QBoxLayout* holder(QLayout* layout, QWidget* widget, int* index) {
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            *index = i;
            return qobject_cast<QBoxLayout*>(layout);
        }
        // A widget's item has no layout, so the call ends at the null check above.
        if (QBoxLayout* inner = holder(item->layout(), widget, index)) return inner;
    }
    return nullptr;
}

}  // namespace

MessageLogButton::MessageLogButton(ToastTip* toast, QWidget* before) : QPushButton(before->parentWidget()) {
    setObjectName(QStringLiteral("messageLogBtn"));
    setFixedSize(30, 30);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setText(QStringLiteral("\u2261"));
    setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; font-size: 22px; }"
                       "QPushButton:hover { color: rgb(244, 160, 25); }"));
    int index = -1;
    // Without a box layout the button stands 4 pixels left of the widget: x 600 less its width 30
    // less 4 gives 566.
    if (QBoxLayout* layout = holder(before->parentWidget()->layout(), before, &index))
        layout->insertWidget(index, this);
    else
        move(before->x() - width() - 4, before->y());
    connect(this, &QPushButton::clicked, toast, &ToastTip::openLog);
    connect(toast, &ToastTip::languageChanged, this, &MessageLogButton::setLanguage);
    // English stands until the toast's next languageChanged or a direct call.
    setLanguage(QStringLiteral("en"));
}

void MessageLogButton::setLanguage(const QString& lan) {
    setToolTip(LanguageTool::getTranslateStr(lan, QStringLiteral("message_log")));
}
