/*
 * Puts the port's name in place of each {} in the translated sentence.
 */
#include "ui/norobothint.h"

#include "ui/languagetool.h"

namespace norobothint {

QString text(const QString& lan, const QString& port) {
    return LanguageTool::getTranslateStr(lan, QStringLiteral("serial_no_robot"))
        .replace(QLatin1String("{}"), port);
}

}  // namespace norobothint
