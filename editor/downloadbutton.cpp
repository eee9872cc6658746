#include "editor/downloadbutton.h"

#include <QPushButton>

#include "link/serialport.h"
#include "ui/languagetool.h"
#include "ui/norobothint.h"
#include "ui/toasttip.h"

namespace {

// The language key of the button's own text.
const char* const kButtonKey = "download_group";

}  // namespace

DownloadButton::DownloadButton(QPushButton* button, ToastTip* toast, const QString& lan, QObject* parent)
    : QObject(parent), button(button), toast(toast), language(lan) {}

QString DownloadButton::text(const char* key) const {
    return LanguageTool::getTranslateStr(language, QLatin1String(key));
}

void DownloadButton::start(const QString& group, int count) {
    button->setEnabled(false);
    ownRuns = true;
    progress(group, 0, count);
}

void DownloadButton::progress(const QString& group, int acknowledged, int count) {
    slot = group;
    done = acknowledged;
    total = count;
    if (ownRuns)
        button->setText(text("download_progress")
                            .replace(QLatin1String("{0}"), QString::number(done))
                            .replace(QLatin1String("{1}"), QString::number(total)));
}

void DownloadButton::finished(bool ok) {
    if (ok) {
        toast->showText(QStringLiteral("success"), text("download_success"));
    } else if (total > 0) {
        // What the slot now holds matters more than the failure itself: the robot keeps the
        // acknowledged part of the group, and runs it, until a download succeeds.
        QString message = text("download_fail_held")
                              .replace(QLatin1String("{0}"), text("download_fail"))
                              .replace(QLatin1String("{1}"), QString::number(done))
                              .replace(QLatin1String("{2}"), QString::number(total))
                              .replace(QLatin1String("{3}"), slot);
        // Not one acknowledgement: nothing on that port answers, which is likelier a wrong port or
        // a robot switched off than a fault of the download.
        if (done == 0 && serialPort && !serialPort->portName().isEmpty())
            message += QLatin1Char('\n') + norobothint::text(language, serialPort->portName());
        toast->showText(QStringLiteral("error"), message);
    } else {
        toast->showText(QStringLiteral("error"), text("download_fail"));
    }
    slot.clear();
    done = total = 0;
    if (ownRuns) {
        ownRuns = false;
        // In the language of now, also when it was switched while the download ran.
        const QString own = text(kButtonKey);
        if (!own.isEmpty()) button->setText(own);
    }
    button->setEnabled(true);
}
