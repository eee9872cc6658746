#pragma once
// The small box that asks by how much the chosen rows' durations are to be scaled: a factor from
// 0.25x to 4x and the list's total now and after, shown as the factor changes.
#include <QDialog>
#include <QList>
#include <QString>
#include <QVector>

#include "model/actioninfo.h"

class QDoubleSpinBox;
class QLabel;

class ScaleDurationsDialog : public QDialog {
    Q_OBJECT

public:
    ScaleDurationsDialog(const QString& lan, const QVector<ActionInfo>& list, const QList<int>& rows,
                         QWidget* parent = nullptr);

    // The factor chosen, in thousandths (rowretiming's unit).
    int factor() const;
    // What the total line shows for the factor now chosen.
    QString totalText() const;

private:
    void showTotal();

    QString lan;
    QVector<ActionInfo> list;
    QList<int> rows;
    QDoubleSpinBox* factorBox;
    QLabel* totalLabel;
};
