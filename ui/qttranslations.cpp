#include "ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/logging.h"

namespace qttranslations {

bool follow(const QString& code) {
    // One translator for the program's life, owned by the application so that it goes with it.
    static QTranslator* translator = nullptr;
    if (!QCoreApplication::instance()) return false;
    if (!translator) translator = new QTranslator(QCoreApplication::instance());
    QCoreApplication::removeTranslator(translator);
    if (code != QLatin1String("cn")) return true;
    // "qt_zh_CN" gathers the catalogues of every Qt module (qtbase's dialogs and buttons among them).
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"),
                          QStringLiteral("_"), folder)) {
        qCInfo(lcUi).noquote() << "no Chinese catalogue of Qt's own texts in" << folder;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace qttranslations
