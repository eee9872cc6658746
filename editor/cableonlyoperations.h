#pragma once
// The editor's work on the robot itself (downloading, erasing and running slots, the online run,
// reading and storing the offsets) travels over the USB cable only. While the robot is reached
// over WiFi the window stays open for composing, and these controls are disabled, with a line in
// the window and their tool tips saying that they need the cable. Owns that line; the controls
// are the window's.
#include <QList>
#include <QObject>

class ActionEditDlg;
class QLabel;
class QWidget;

class CableOnlyOperations : public QObject {
    Q_OBJECT

public:
    // The one of `editor`, made on its first use.
    static CableOnlyOperations* of(ActionEditDlg* editor);

    void setOverWifi(bool overWifi);
    bool overWifi() const { return wifi; }
    // The controls held disabled over WiFi.
    const QList<QWidget*>& controls() const { return gated; }
    QLabel* notice() const { return line; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CableOnlyOperations(ActionEditDlg* editor);

    ActionEditDlg* editor;
    QList<QWidget*> gated;
    QLabel* line = nullptr;
    bool wifi = false;
};
