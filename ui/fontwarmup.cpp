#include "ui/fontwarmup.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <vector>

namespace fontwarmup {

int resolve(QWidget* root) {
    // The fonts a style sheet gives take their final form when the widget is polished.
    root->ensurePolished();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    std::vector<QFont> resolved;
    for (const QWidget* widget : widgets) {
        const QFont& font = widget->font();
        bool known = false;
        for (const QFont& seen : resolved) {
            if (font.isCopyOf(seen)) {
                known = true;
                break;
            }
        }
        if (known) continue;
        // A metric asks the font for its engine, which it then keeps: the widget's font is a
        // copy of this one and shares it. Latin text uses the common script's engine.
        QFontMetrics(font).height();
        resolved.push_back(font);
    }
    return static_cast<int>(resolved.size());
}

}  // namespace fontwarmup
