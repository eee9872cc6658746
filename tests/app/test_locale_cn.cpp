// On a computer whose language is Chinese the window starts in Chinese, with "中文" chosen, after
// switching to English and back (both directions of the lookup run before it is shown).
#include <QApplication>
#include <QtTest>

#include "ui/languagetool.h"
#include "app/mainwindow.h"

class ChineseLocale : public QObject {
    Q_OBJECT

private slots:
    void startsInChinese() {
        QCOMPARE(QLocale::system().language(), QLocale::Chinese);
        MainWindow w;
        QCOMPARE(w.currentLanguage(), QStringLiteral("cn"));
        QCOMPARE(w.lanComboBox->currentIndex(), 0);
        QCOMPARE(w.comConnectBtn->text(), QStringLiteral("连接"));
        QCOMPARE(w.turnLeftBtn->text(), QStringLiteral("左转（Q）"));
        QCOMPARE(w.groupBox_2->title(), QStringLiteral("WIFI通信"));
        QCOMPARE(w.tabWidget->tabText(1), LanguageTool::getTranslateStr("cn", "attitude_control"));
    }
};

int main(int argc, char* argv[]) {
    // The system locale is read from the environment when it is first asked for.
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANG", "zh_CN.UTF-8");
    QApplication app(argc, argv);
    ChineseLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_locale_cn.moc"
