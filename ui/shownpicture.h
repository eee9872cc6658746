#pragma once
// A label's picture, decoded when the label is first shown and, where a copy of the shown size is
// compiled in (":/images/shown/"), from that copy instead of the larger picture.
#include <QObject>
#include <QString>

class QLabel;

class ShownPicture : public QObject {
    Q_OBJECT

public:
    // Gives `label` the picture ":/images/<name>" when it is first shown. The object is the
    // label's child.
    static ShownPicture* attach(QLabel* label, const QString& name);

    // The path of the best picture for a label of `shownSize` device pixels: the copy of that
    // size if there is one, else the picture itself.
    static QString bestPath(const QString& name, const QSize& shownSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShownPicture(QLabel* label, const QString& name);
    void load();

    QLabel* label;
    QString name;
};
