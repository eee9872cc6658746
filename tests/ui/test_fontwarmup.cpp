// A window's fonts resolved ahead: every widget's font, the ones its style sheet gives included,
// holds its engine afterwards.
#include <QtGui/private/qfont_p.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "ui/fontwarmup.h"

namespace {

bool hasEngine(const QFont& font) {
    const QFontPrivate* d = QFontPrivate::get(font);
    return d->engineData && d->engineData->engines[QChar::Script_Common];
}

}  // namespace

class TestFontWarmup : public QObject {
    Q_OBJECT

private slots:
    void everyWidgetsFontHoldsItsEngine() {
        QWidget window;
        // Sizes no other test asks for, so that no engine is there from before.
        window.setStyleSheet(QStringLiteral("QLabel#sheet { font-size: 23px; }"));
        auto* layout = new QVBoxLayout(&window);
        auto* sheet = new QLabel(QStringLiteral("from the sheet"));
        sheet->setObjectName(QStringLiteral("sheet"));
        auto* own = new QPushButton(QStringLiteral("its own font"));
        QFont bold = own->font();
        bold.setPixelSize(19);
        bold.setBold(true);
        own->setFont(bold);
        auto* inherited = new QLabel(QStringLiteral("the window's font"));
        for (QWidget* w :
             {static_cast<QWidget*>(sheet), static_cast<QWidget*>(own), static_cast<QWidget*>(inherited)})
            layout->addWidget(w);

        QVERIFY(fontwarmup::resolve(&window) >= 3);

        QCOMPARE(sheet->font().pixelSize(), 23);
        for (const QWidget* w : window.findChildren<QWidget*>())
            QVERIFY2(hasEngine(w->font()), qPrintable(w->metaObject()->className()));
        QVERIFY(hasEngine(window.font()));
    }
};

QTEST_MAIN(TestFontWarmup)
#include "test_fontwarmup.moc"
