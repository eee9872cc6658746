// Installing as a desktop program: the tool beside the program, a desktop entry whose program and
// icon are the installed ones, and an installed tool that finds its texts.
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "model/actionfile.h"
#include "testpaths.h"

class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void installsLikeADesktopProgram();
    void copiedAloneSpeaksFromBuiltInTables();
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
    QVERIFY(QFileInfo(root.filePath("lib/vantorik/cli/vantorik-cli-render.so")).isFile());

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

    // The installed tool finds its drawing module.
    const QString rob = prefix.filePath("two.rob");
    QFile file(rob);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(writeActionFile(QVector<ActionInfo>(2))) > 0);
    file.close();
    QProcess render;
    render.setWorkingDirectory(QDir::tempPath());
    render.setProcessEnvironment(env);
    render.start(root.filePath("bin/vantorik-cli"), {"render", rob, "--out", prefix.filePath("two.png")});
    QVERIFY(render.waitForFinished(20000));
    QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());
    QVERIFY(!QImage(prefix.filePath("two.png")).isNull());

#ifdef VANTORIK_PYTHON_MODULE
    // The Python module and its type stub, where Debian's Python looks below the prefix.
    QVERIFY(QFileInfo(root.filePath("lib/python3/dist-packages/" VANTORIK_PYTHON_MODULE)).isFile());
    QVERIFY(QFileInfo(root.filePath("lib/python3/dist-packages/vantorik.pyi")).isFile());
#endif
}

// Both programs copied into a folder of their own, without language files and run from there:
// the texts compiled into them serve, and the console says so.
void InstallTest::copiedAloneSpeaksFromBuiltInTables() {
    if (QFileInfo(QStringLiteral(VANTORIK_INSTALL_DATADIR "/language")).isDir())
        QSKIP("language files are installed on this machine; a copied program would find them");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cliCopy = dir.filePath("vantorik-cli"), appCopy = dir.filePath("vantorik");
    QVERIFY(QFile::copy(QStringLiteral(VANTORIK_CLI_PATH), cliCopy));
    QVERIFY(QFile::copy(testpaths::appPath(), appCopy));
    QVERIFY(!QFileInfo(dir.filePath("language")).exists());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("VANTORIK_CLI_TRACE", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "vantorik.ui.debug=true");
    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.setProcessEnvironment(env);
    cli.start(cliCopy, {"fly"});
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitCode(), 2);
    const QByteArray err = cli.readAllStandardError();
    QVERIFY2(err.contains("vantorik-cli: Unknown command: fly (see vantorik-cli --help)\n"), err.constData());
    QVERIFY2(err.contains("using the en texts built into the program"), err.constData());
    QVERIFY(!err.contains("cli_unknown_command"));

    // The window: its console tells where both tables came from; it is ended once they are read.
    QProcess app;
    app.setWorkingDirectory(dir.path());
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(appCopy, QStringList());
    QVERIFY(app.waitForStarted(5000));
    QByteArray out;
    const bool told = QTest::qWaitFor(
        [&] {
            out += app.readAll();
            return out.contains("language cn (built in)") && out.contains("language en (built in)");
        },
        20000);
    app.kill();
    app.waitForFinished(5000);
    QVERIFY2(told, out.right(2000).constData());
}

QTEST_GUILESS_MAIN(InstallTest)
#include "test_install.moc"
