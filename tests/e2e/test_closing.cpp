// Closing the main window in the middle of an operation ends it at once: the window is closed
// and destroyed within a second, and no thread of it is left behind (the process could not end
// while one still ran).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "editor/actioneditdlg.h"
#include "link/serialport.h"
#include "livewindow.h"
#include "testtime.h"

namespace {

// The names of this process's threads, but for the toolkit's pooled ones: the toolkit starts them
// for its own work when it likes (up to one per processor) and lets each go after 30 s idle, so
// their number says nothing about what closing left behind (under load two more were counted).
QStringList threads() {
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        const QString name =
            comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : id;
        if (name != QLatin1String("Thread (pooled)")) names << name;
    }
    names.sort();
    return names;
}

}  // namespace

class Closing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void closeInTheMiddle_data();
    void closeInTheMiddle();
};

// The toolkit starts a few threads of its own on first use (for the process watcher and the
// like) and keeps them for the life of the process; one window made and gone first lets them
// start, so that what is counted afterwards is the window's alone.
void Closing::initTestCase() {
    auto live = std::make_unique<LiveWindow>();
    QVERIFY(live->start());
    live.reset();
    qInfo() << "threads of the process:" << threads();
}

void Closing::closeInTheMiddle_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("connected, idle") << "idle";
    QTest::newRow("live control, W held") << "live";
    QTest::newRow("editor open, reading a silent robot") << "editor";
    QTest::newRow("robot flooding the port") << "flood";
}

void Closing::closeInTheMiddle() {
    QFETCH(QString, operation);
    const QStringList threadsBefore = threads();
    auto live = std::make_unique<LiveWindow>();
    QVERIFY(live->start());
    MainWindow& w = live->window();
    if (operation == QLatin1String("live")) {
        live->hold(Qt::Key_W);
        QVERIFY(live->waitScans(2));
        live->stopRepeat(Qt::Key_W);  // still held: no release is sent
    } else if (operation == QLatin1String("editor")) {
        // The editor's task thread waits for the robot's answer to the angle read of its opening.
        live->sim().command(QStringLiteral("silent on"));
        w.tabWidget->setCurrentIndex(2);
        QVERIFY(w.editorDialog()->isVisible());
    } else if (operation == QLatin1String("flood")) {
        live->sim().command(QStringLiteral("repeat 200000 A|7300&"));
        QTRY_VERIFY(w.voltageLabel->text() == QStringLiteral("7.3V"));
    }
    std::unique_ptr<MainWindow> window = live->takeWindow();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(window->closeBtn, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    window.reset();
    const qint64 elapsed = clock.elapsed();
    qInfo("closed and gone in %lld ms", elapsed);
    QVERIFY2(elapsed < testtime::scaled(1000), qPrintable(QString::number(elapsed)));
    QCOMPARE(threads(), threadsBefore);
}

QTEST_MAIN(Closing)
#include "test_closing.moc"
