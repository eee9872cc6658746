// The action table's two delegates: a read-only column opens no editor, and the duration column
// takes only whole numbers within the delegate's range back into the cell.
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/rangevalidatordelegate.h"
#include "widgets/readonlydelegate.h"

namespace {

// A table of one row: column 0 read-only, column 1 a duration between 1 and 3000000, column 2 with
// the table's own delegate; beside it a field to take the focus away.
struct Fixture {
    QWidget window;
    QTableWidget* table;
    QLineEdit* elsewhere;

    Fixture() {
        auto* layout = new QVBoxLayout(&window);
        table = new QTableWidget(1, 3, &window);
        elsewhere = new QLineEdit(&window);
        layout->addWidget(table);
        layout->addWidget(elsewhere);
        table->setItemDelegateForColumn(0, new ReadOnlyDelegate(table));
        table->setItemDelegateForColumn(1, new RangeValidatorDelegate(1, 3000000, table));
        for (int column = 0; column < 3; ++column) table->setItem(0, column, new QTableWidgetItem("1000"));
        window.show();
        window.activateWindow();
    }

    QLineEdit* openEditor(int column) {
        table->setCurrentCell(0, column);
        table->editItem(table->item(0, column));
        return table->viewport()->findChild<QLineEdit*>();
    }
};

// As a real double-click arrives: a click, then the second press reported as a double-click.
void doubleClick(QWidget* target, QPoint pos) {
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, pos);
}

}  // namespace

class TestItemDelegates : public QObject {
    Q_OBJECT

private slots:
    void readOnlyCellOpensNoEditor();
    void rangeEditorCarriesValidator();
    void rangeEditorWritesBackOnlyAcceptable_data();
    void rangeEditorWritesBackOnlyAcceptable();
};

void TestItemDelegates::readOnlyCellOpensNoEditor() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    const QRect readOnlyCell = f.table->visualItemRect(f.table->item(0, 0));
    doubleClick(f.table->viewport(), readOnlyCell.center());
    QCoreApplication::processEvents();
    QVERIFY(!f.table->viewport()->findChild<QLineEdit*>());
    QCOMPARE(f.table->item(0, 0)->text(), QStringLiteral("1000"));

    // The same double-click opens the ordinary column, so the gesture itself works here.
    const QRect plainCell = f.table->visualItemRect(f.table->item(0, 2));
    doubleClick(f.table->viewport(), plainCell.center());
    QTRY_VERIFY(f.table->viewport()->findChild<QLineEdit*>());
}

void TestItemDelegates::rangeEditorCarriesValidator() {
    RangeValidatorDelegate delegate(1, 3000000);
    QWidget parent;
    QStandardItemModel model(1, 1);
    QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    auto* line = qobject_cast<QLineEdit*>(editor);
    QVERIFY(line);
    QCOMPARE(line->parentWidget(), &parent);
    auto* validator = qobject_cast<const QIntValidator*>(line->validator());
    QVERIFY(validator);
    QCOMPARE(validator->bottom(), 1);
    QCOMPARE(validator->top(), 3000000);

    // The cell's text goes into the field and the field's text back as text.
    model.setData(model.index(0, 0), QStringLiteral("640"));
    delegate.setEditorData(line, model.index(0, 0));
    QCOMPARE(line->text(), QStringLiteral("640"));
    line->setText(QStringLiteral("2999999"));
    delegate.setModelData(line, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0)).type(), QVariant::String);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("2999999"));
}

void TestItemDelegates::rangeEditorWritesBackOnlyAcceptable_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("editorText");  // what the validator let through
    QTest::addColumn<bool>("byEnter");        // Enter, or the focus moving away
    QTest::addColumn<QString>("cell");        // the cell afterwards

    QTest::newRow("250, enter") << "250"
                                << "250" << true << "250";
    QTest::newRow("lowest, enter") << "1"
                                   << "1" << true << "1";
    QTest::newRow("highest, enter") << "3000000"
                                    << "3000000" << true << "3000000";
    QTest::newRow("250, focus out") << "250"
                                    << "250" << false << "250";
    QTest::newRow("minus refused") << "-5"
                                   << "5" << true << "5";
    QTest::newRow("letters refused") << "a1b2"
                                     << "12" << true << "12";
    // The table reads the cell as a plain decimal; a grouped number would stay on screen unread.
    QTest::newRow("group separator refused") << "2,500"
                                             << "2500" << true << "2500";
    QTest::newRow("eighth digit refused") << "40000000"
                                          << "4000000" << true << "1000";
    QTest::newRow("zero, enter") << "0"
                                 << "0" << true << "1000";
    QTest::newRow("above range, enter") << "3000001"
                                        << "3000001" << true << "1000";
    QTest::newRow("empty, enter") << ""
                                  << "" << true << "1000";
    QTest::newRow("zero, focus out") << "0"
                                     << "0" << false << "1000";
    QTest::newRow("above range, focus out") << "4000000"
                                            << "4000000" << false << "1000";
}

void TestItemDelegates::rangeEditorWritesBackOnlyAcceptable() {
    QFETCH(QString, typed);
    QFETCH(QString, editorText);
    QFETCH(bool, byEnter);
    QFETCH(QString, cell);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QPointer<QLineEdit> editor = f.openEditor(1);
    QVERIFY(editor);
    QTRY_COMPARE(QApplication::focusWidget(), editor.data());
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, typed);
    QCOMPARE(editor->text(), editorText);

    const bool acceptable = cell != QStringLiteral("1000");
    if (byEnter) {
        QTest::keyClick(editor, Qt::Key_Return);
        if (!acceptable) {
            // The commit would be queued; let it run, then the editor must still be there.
            QCoreApplication::processEvents();
            QVERIFY(editor);
            QCOMPARE(f.table->item(0, 1)->text(), QStringLiteral("1000"));
            return;
        }
    } else {
        f.elsewhere->setFocus();
    }
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(f.table->item(0, 1)->text(), cell);
}

QTEST_MAIN(TestItemDelegates)
#include "test_itemdelegates.moc"
