// The duration entry inside the editor window behaves as any line edit (the window's shortcuts do
// not take its keys), and the total beside it shows its unit once.
#include <QHBoxLayout>
#include <QLabel>
#include <QtTest>

#include "editorfixture.h"
#include "ui/languagetool.h"
#include "widgets/numberedit.h"

namespace {

// The texts of the labels in the total's row, as the eye reads them.
QString totalRow(const ActionEditDlg& dlg) {
    // Looks through the layouts under the window for the one that holds the total's label
    // directly; indexOf gives -1 in the others. With no such layout the result is an empty string,
    // which fails the comparison in the test.
    QLayout* row = nullptr;
    for (QLayout* layout : dlg.findChildren<QLayout*>())
        if (layout->indexOf(dlg.label_TotalTime) >= 0) row = layout;
    if (!row) return QString();
    QStringList texts;
    // A spacer or a nested layout has no widget, so the cast gives null and it adds no text.
    // simplified() then folds padding and empty labels into single spaces, while a unit written in
    // two labels would still show twice.
    for (int i = 0; i < row->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(row->itemAt(i)->widget())) texts << label->text();
    return texts.join(QLatin1Char(' ')).simplified();
}

}  // namespace

class TestDurationEntry : public QObject {
    Q_OBJECT

private slots:
    void totalShowsUnitOnce_data();
    void totalShowsUnitOnce();
    void keysAreTheEntrys_data();
    void keysAreTheEntrys();
};

void TestDurationEntry::totalShowsUnitOnce_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<QString>("shown");
    QTest::newRow("en") << "en"
                        << "Total Time: 1.500s";
    QTest::newRow("cn") << "cn"
                        << "总时长: 1.500s";
}

void TestDurationEntry::totalShowsUnitOnce() {
    QFETCH(QString, lan);
    QFETCH(QString, shown);
    // Starts in Chinese, so the English row passes only if the switch re-texts labels that already
    // exist.
    TestEditor dlg(QStringLiteral("cn"));
    dlg.changeLanguage(lan);
    ActionInfo half;
    half.duration = 500;
    // The first action keeps the default 1000 ms, so the total is 1000 + 500 = 1500 ms, shown as
    // 1.500s.
    dlg.parts().list->setActions({ActionInfo{}, half});
    QCOMPARE(totalRow(dlg), shown);
}

void TestDurationEntry::keysAreTheEntrys_data() {
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("expected");
    const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list) {
        QTestEventList events;
        for (const auto& k : list) events.addKeyClick(k.first, k.second);
        return events;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Each row starts from "1000" with the cursor at the end, as keysAreTheEntrys sets it up.
    QTest::newRow("ctrl+a, digits") << keys({{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_2, none}}) << "2";
    QTest::newRow("home, digit") << keys({{Qt::Key_Home, none}, {Qt::Key_5, none}}) << "51000";
    QTest::newRow("home, delete") << keys({{Qt::Key_Home, none}, {Qt::Key_Delete, none}}) << "000";
    QTest::newRow("end, shift+left, digit")
        << keys({{Qt::Key_End, none}, {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_7, none}}) << "1007";
    // The two steps together add 110 to 1000; the next row takes the same 110 away, giving 890.
    QTest::newRow("up, page up") << keys({{Qt::Key_Up, none}, {Qt::Key_PageUp, none}}) << "1110";
    QTest::newRow("down, page down") << keys({{Qt::Key_Down, none}, {Qt::Key_PageDown, none}}) << "890";
    // The 9 makes "10009", and the undo must take back that digit in the entry, not a change of
    // the list.
    QTest::newRow("digit, ctrl+z")
        << keys({{Qt::Key_End, none}, {Qt::Key_9, none}, {Qt::Key_Z, Qt::ControlModifier}}) << "1000";
    QTest::newRow("ctrl+a, ctrl+x") << keys({{Qt::Key_A, Qt::ControlModifier},
                                             {Qt::Key_X, Qt::ControlModifier}})
                                    << "";
    QTest::newRow("return, escape") << keys({{Qt::Key_Return, none}, {Qt::Key_Escape, none}}) << "1000";
}

void TestDurationEntry::keysAreTheEntrys() {
    QFETCH(QTestEventList, events);
    QFETCH(QString, expected);
    TestEditor dlg(QStringLiteral("en"));
    // Two rows, so that a delete, cut or undo that strayed to the list would show against the copy
    // taken next.
    dlg.parts().list->setActions({ActionInfo{}, ActionInfo{}});
    const QVector<ActionInfo> before = dlg.parts().document->actions();
    dlg.show();
    // Window shortcuts act only in an active window; without this the test could pass because they
    // never had a chance to fire.
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.lineEdit_time->setFocus();
    QTRY_VERIFY(dlg.lineEdit_time->hasFocus());
    dlg.lineEdit_time->setCursorPosition(dlg.lineEdit_time->text().size());
    events.simulate(dlg.lineEdit_time);
    QCOMPARE(dlg.lineEdit_time->text(), expected);
    // None of them reached the list's shortcuts, nor closed the window.
    QCOMPARE(dlg.parts().document->actions(), before);
    QVERIFY(dlg.isVisible());
}

QTEST_MAIN(TestDurationEntry)
#include "test_durationentry.moc"
