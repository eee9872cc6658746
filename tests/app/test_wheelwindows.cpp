// In both windows every slider, spin box and drop-down takes the wheel only once it has been chosen
// (clicked into, or reached by Tab): a turn on the way across a window changes nothing.
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include "app/mainwindow.h"
#include "editor/actioneditdlg.h"
#include "wheelturn.h"

namespace {

// The value a control shows, whatever its kind.
QString valueOf(QWidget* control) {
    if (auto* slider = qobject_cast<QAbstractSlider*>(control)) return QString::number(slider->value());
    if (auto* box = qobject_cast<QComboBox*>(control)) return QString::number(box->currentIndex());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) return spin->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return QString();
}

// The control at "name" or "parent/name" in `window`.
QWidget* find(QWidget* window, const QString& path) {
    QWidget* at = window;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        at = at ? at->findChild<QWidget*>(name) : nullptr;
    }
    return at;
}

// Brings forward the tab page that holds `control`.
void showPageOf(QWidget* control) {
    for (QWidget* at = control; at; at = at->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(at->parentWidget() ? at->parentWidget()->parentWidget()
                                                                      : nullptr)) {
            const int index = tabs->indexOf(at);
            if (index >= 0) tabs->setCurrentIndex(index);
        }
    }
}

}  // namespace

class TestWheelWindows : public QObject {
    Q_OBJECT

private slots:
    void wheelNeedsChoice_data();
    void wheelNeedsChoice();
};

void TestWheelWindows::wheelNeedsChoice_data() {
    QTest::addColumn<bool>("editor");
    QTest::addColumn<QString>("path");
    for (const char* name :
         {"lanComboBox", "serialComboBox", "deviceListBox", "verticalSlider", "zMoveSlider", "zRotateSlider"})
        QTest::newRow(name) << false << QString::fromLatin1(name);
    for (const char* name : {"servo_6/angleSlider", "servo_6/angleSpinBox", "servo_6/offsetSlider",
                             "comboBox_action", "lineEdit_time"})
        QTest::newRow(name) << true << QString::fromLatin1(name);
}

void TestWheelWindows::wheelNeedsChoice() {
    QFETCH(bool, editor);
    QFETCH(QString, path);
    MainWindow main;
    main.show();
    QWidget* window = &main;
    if (editor) {
        ActionEditDlg* dlg = main.editorDialog();
        dlg->showDialog();
        window = dlg;
    }
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* control = find(window, path);
    QVERIFY2(control, qPrintable(path));
    // The port and robot lists fill only when pressed or scanned: give them something to turn to.
    if (auto* box = qobject_cast<QComboBox*>(control); box && box->count() < 2) {
        box->addItems({QStringLiteral("first"), QStringLiteral("second")});
        box->setCurrentIndex(0);
    }
    if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        slider->setValue((slider->minimum() + slider->maximum()) / 2);
    showPageOf(control);
    QTRY_VERIFY(control->isVisible());
    window->setFocus();
    const QString start = valueOf(control);

    // Either way, since the control may stand at an end of its range.
    for (const QPoint turn : {QPoint(0, 120), QPoint(0, -120)}) {
        turnWheel(control, turn);
        QCOMPARE(valueOf(control), start);
    }
    QVERIFY(!control->hasFocus());

    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    const QString chosen = valueOf(control);
    turnWheel(control, QPoint(0, -120));
    if (valueOf(control) == chosen) turnWheel(control, QPoint(0, 120));
    QVERIFY2(valueOf(control) != chosen, qPrintable(valueOf(control)));
}

QTEST_MAIN(TestWheelWindows)
#include "test_wheelwindows.moc"
