// Installing as a desktop program: the tool beside the program, a desktop entry whose program and
// icon are the installed ones, and an installed tool that finds its texts.
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "testpaths.h"

class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void installsLikeADesktopProgram();
};

void InstallTest::installsLikeADesktopProgram() {
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VANTORIK_CMAKE_COMMAND),
                  {"--install", testpaths::binaryDir(), "--prefix", prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    const QDir root(prefix.path());
    QVERIFY(QFileInfo(root.filePath("bin/vantorik")).isExecutable());
    QVERIFY(QFileInfo(root.filePath("bin/vantorik-cli")).isExecutable());

    // The entry's Exec and Icon name what was installed, and the icon is there in the sizes a
    // menu asks for.
    const QString entryPath = root.filePath("share/applications/vantorik.desktop");
    QVERIFY(QFile::exists(entryPath));
    QSettings entry(entryPath, QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    QCOMPARE(entry.value("Type").toString(), QStringLiteral("Application"));
    QCOMPARE(entry.value("Exec").toString(), QStringLiteral("vantorik"));
    QCOMPARE(entry.value("Icon").toString(), QStringLiteral("vantorik"));
    QVERIFY(!entry.value("Name").toString().isEmpty());
    for (const char* size : {"16x16", "32x32", "48x48", "128x128", "256x256"}) {
        const QString icon =
            root.filePath(QStringLiteral("share/icons/hicolor/%1/apps/vantorik.png").arg(size));
        QImage image(icon);
        QVERIFY2(!image.isNull(), qPrintable(icon));
        QCOMPARE(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()), QString::fromLatin1(size));
    }

    // Run from elsewhere, the installed tool finds the installed language files.
    QProcess cli;
    cli.setWorkingDirectory(QDir::tempPath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    cli.setProcessEnvironment(env);
    cli.start(root.filePath("bin/vantorik-cli"), {"fly"});
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitCode(), 2);
    QCOMPARE(cli.readAllStandardError(),
             QByteArray("vantorik-cli: Unknown command: fly (see vantorik-cli --help)\n"));
}

QTEST_GUILESS_MAIN(InstallTest)
#include "test_install.moc"
