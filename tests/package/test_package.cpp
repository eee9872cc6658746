// The Debian package: built from the build tree by CPack, holding what an installed program needs,
// clean for lintian, and runnable when unpacked into a scratch root (the Python module by Debian's
// Python too). And the manual pages name
// every command and option that the programs' --help lists.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "testpaths.h"
#include "testtime.h"

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString& program, const QStringList& args, int timeoutMs,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
        const QString& workDir = QString()) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(testtime::scaled(timeoutMs))) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out: " + program.toUtf8();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// What a manual page says, with roff's escaped hyphens made plain.
QString manPage(const QString& name) {
    QFile f(QDir(testpaths::sourceDir()).filePath(QStringLiteral("docs/man/") + name));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// The options ("-p", "--all") and, for the tool, the commands that a help text lists: the first
// word of each indented line.
QStringList listedWords(const QString& help) {
    QStringList words;
    static const QRegularExpression line(QStringLiteral("^  (\\S+)"), QRegularExpression::MultilineOption);
    auto it = line.globalMatch(help);
    while (it.hasNext()) {
        QString word = it.next().captured(1);
        if (word.endsWith(QLatin1Char(','))) word.chop(1);
        words << word;
    }
    static const QRegularExpression option(QStringLiteral("(?:^|\\s)(--?[a-z][a-z-]*)"));
    auto opt = option.globalMatch(help);
    while (opt.hasNext()) words << opt.next().captured(1);
    words.removeDuplicates();
    return words;
}

}  // namespace

class PackageTest : public QObject {
    Q_OBJECT

private slots:
    void manualPagesNameWhatHelpLists_data();
    void manualPagesNameWhatHelpLists();
    void packageHoldsAndRunsTheProgram();
};

void PackageTest::manualPagesNameWhatHelpLists_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("help");
    // The tool speaks the system's language, and its page is in both; each page names what
    // either help lists, the commands that make, change and check lists or read songs with their
    // own options.
    for (const char* page : {"vantorik-cli.1", "zh_CN/vantorik-cli.1"}) {
        for (const char* locale : {"C.UTF-8", "zh_CN.UTF-8"}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
            for (const char* command : {"", "scale", "reverse", "gait", "pose", "check", "beats", "snap"}) {
                QStringList words{QStringLiteral("--help")};
                if (*command) words.prepend(QString::fromLatin1(command));
                const Run cli = run(QStringLiteral(VANTORIK_CLI_PATH), words, 20000, env);
                QTest::addRow("%s, %s %s", page, locale, command) << page << QString::fromUtf8(cli.out);
            }
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run app = run(testpaths::appPath(), {QStringLiteral("--help")}, 20000, env);
    QTest::newRow("vantorik") << "vantorik.1" << QString::fromUtf8(app.out);
    const Run sim = run(testpaths::simPath(), {QStringLiteral("--help")}, 20000);
    QTest::newRow("vantorik-sim") << "vantorik-sim.1" << QString::fromUtf8(sim.out);
}

void PackageTest::manualPagesNameWhatHelpLists() {
    QFETCH(QString, page);
    QFETCH(QString, help);
    // A help text, not a complaint: it names the program and options.
    QVERIFY2(help.contains(QLatin1String("vantorik")) && help.contains(QLatin1String("--")),
             qPrintable(help));
    const QString text = manPage(page);
    QVERIFY2(!text.isEmpty(), qPrintable(page));
    for (const QString& word : listedWords(help)) {
        QVERIFY2(text.contains(word), qPrintable(page + QStringLiteral(" does not name ") + word));
    }
}

void PackageTest::packageHoldsAndRunsTheProgram() {
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    if (dpkgDeb.isEmpty()) QSKIP("dpkg-deb is not installed");
    QTemporaryDir out;
    QVERIFY(out.isValid());

    // The package target's own steps: CPack on the build tree's configuration.
    const QString config = QDir(testpaths::binaryDir()).filePath(QStringLiteral("CPackConfig.cmake"));
    const Run cpack = run(QStringLiteral(VANTORIK_CPACK_COMMAND),
                          {"-G", "DEB", "--config", config, "-B", out.path()}, 600000);
    QVERIFY2(cpack.exitCode == 0, cpack.out.constData());
    const QStringList debs =
        QDir(out.path()).entryList({QStringLiteral("vantorik_*_amd64.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    const QString deb = QDir(out.path()).filePath(debs.first());

    // The control fields: dependencies computed from the binaries (Qt and SDL among them), the
    // version that the programs print.
    const Run fields = run(dpkgDeb, {"--field", deb, "Package", "Version", "Depends"}, 30000);
    QCOMPARE(fields.exitCode, 0);
    const QString control = QString::fromUtf8(fields.out);
    QVERIFY2(control.contains(QLatin1String("Package: vantorik\n")), qPrintable(control));
    QVERIFY2(control.contains(QLatin1String("libqt5widgets5")), qPrintable(control));
    QVERIFY2(control.contains(QLatin1String("libqt5serialport5")), qPrintable(control));
    QVERIFY2(control.contains(QLatin1String("libsdl2")), qPrintable(control));
    // Loaded when a song is opened, so named by hand.
    QVERIFY2(control.contains(QLatin1String("libsndfile1")), qPrintable(control));
    QVERIFY2(control.contains(QLatin1String("libaubio5")), qPrintable(control));
    static const QRegularExpression versionField(QStringLiteral("Version: (\\S+)"));
    const QString version = versionField.match(control).captured(1);
    QVERIFY2(debs.first() == QStringLiteral("vantorik_%1_amd64.deb").arg(version), qPrintable(debs.first()));

    // What must be there, unpacked into a scratch root.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QCOMPARE(run(dpkgDeb, {"-x", deb, root.path()}, 60000).exitCode, 0);
    const QDir usr(root.filePath(QStringLiteral("usr")));
    QStringList mustHave = {
        "bin/vantorik",
        "bin/vantorik-cli",
        "lib/vantorik/cli/vantorik-cli-render.so",
        "bin/vantorik-sim",
        "share/vantorik/language/cn.json",
        "share/vantorik/language/en.json",
        "share/vantorik/examples/body-roll.rob",
        "share/vantorik/examples/bow.rob",
        "share/vantorik/examples/dance-to-count.rob",
        "share/vantorik/examples/walk.rob",
        "share/vantorik/examples/wave.rob",
        "share/applications/vantorik.desktop",
        "share/icons/hicolor/16x16/apps/vantorik.png",
        "share/icons/hicolor/32x32/apps/vantorik.png",
        "share/icons/hicolor/48x48/apps/vantorik.png",
        "share/icons/hicolor/96x96/apps/vantorik.png",
        "share/icons/hicolor/128x128/apps/vantorik.png",
        "share/icons/hicolor/256x256/apps/vantorik.png",
        "share/man/man1/vantorik.1.gz",
        "share/man/man1/vantorik-cli.1.gz",
        "share/man/man1/vantorik-sim.1.gz",
        "share/man/zh_CN/man1/vantorik-cli.1.gz",
        "share/doc/vantorik/copyright",
        "share/doc/vantorik/changelog.gz",
    };
#ifdef VANTORIK_PYTHON_MODULE
    mustHave << QStringLiteral("lib/python3/dist-packages/" VANTORIK_PYTHON_MODULE)
             << QStringLiteral("lib/python3/dist-packages/vantorik.pyi")
             << QStringLiteral("share/doc/vantorik/python.md");
#endif
    for (const QString& path : mustHave) QVERIFY2(QFile::exists(usr.filePath(path)), qPrintable(path));
    // Nothing of the build's own: no tests, no benchmarks, no fuzzers.
    QDirIterator all(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = usr.relativeFilePath(all.next());
        QVERIFY2(mustHave.contains(path), qPrintable(QStringLiteral("unexpected file ") + path));
    }

    // Run from the scratch root, away from the build tree.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run cli = run(usr.filePath("bin/vantorik-cli"), {"--version"}, 20000, env, QDir::tempPath());
    QCOMPARE(cli.exitCode, 0);
    QCOMPARE(QString::fromUtf8(cli.out), QStringLiteral("vantorik-cli %1\n").arg(version));
    const Run app = run(usr.filePath("bin/vantorik"), {"--help"}, 20000, env, QDir::tempPath());
    QCOMPARE(app.exitCode, 0);
    QVERIFY2(app.out.contains("--extra-port"), app.out.constData());
    const Run sim = run(usr.filePath("bin/vantorik-sim"), {"--help"}, 20000, env, QDir::tempPath());
    QCOMPARE(sim.exitCode, 0);
    QVERIFY2(sim.out.contains("--no-network"), sim.out.constData());
    const Run appVersion = run(usr.filePath("bin/vantorik"), {"--version"}, 20000, env, QDir::tempPath());
    QCOMPARE(appVersion.exitCode, 0);
    QVERIFY2(appVersion.out.contains(version.toUtf8()), appVersion.out.constData());

#ifdef VANTORIK_PYTHON_MODULE
    // Debian's Python takes the module from where the package puts it, and draws a sheet with the
    // drawing module the package puts beside the tool.
    QVERIFY2(control.contains(QLatin1String("python3 (>= ")), qPrintable(control));
    QProcessEnvironment pythonEnv = env;
    pythonEnv.insert(QStringLiteral("PYTHONPATH"), usr.filePath(QStringLiteral("lib/python3/dist-packages")));
    pythonEnv.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    const QString sheet = QDir(out.path()).filePath(QStringLiteral("sheet.png"));
    const Run python = run(QStringLiteral(VANTORIK_PYTHON),
                           {"-c",
                            "import sys, vantorik; print(vantorik.__file__); "
                            "print(vantorik.render(vantorik.gait('wave', cycles=1), sys.argv[1])['drawn'])",
                            sheet},
                           60000, pythonEnv, QDir::tempPath());
    QVERIFY2(python.exitCode == 0, (python.out + python.err).constData());
    QVERIFY2(python.out.startsWith(usr.filePath(QStringLiteral("lib/python3/dist-packages/")).toUtf8()),
             python.out.constData());
    QVERIFY(QFileInfo(sheet).size() > 0);
#endif

    // lintian: no errors and no warnings.
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    if (lintian.isEmpty()) QSKIP("lintian is not installed: the package's check is left out");
    const Run check = run(lintian, {"--fail-on", "error,warning", deb}, 300000);
    QVERIFY2(check.exitCode == 0, (check.out + check.err).constData());
}

QTEST_GUILESS_MAIN(PackageTest)
#include "test_package.moc"
