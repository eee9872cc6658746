#pragma once
// The Download button while its own download runs: it is held disabled, counts the robot's
// acknowledgements on its text and, at the end, says in a toast what the slot now holds, then
// takes back its own text in the language of the moment. The online run's downloads run behind the
// run button: they are only reported at their end.
#include <QObject>
#include <QString>

class QPushButton;
class SerialPort;
class ToastTip;

class DownloadButton : public QObject {
    Q_OBJECT

public:
    DownloadButton(QPushButton* button, ToastTip* toast, const QString& lan, QObject* parent = nullptr);

    void setLanguage(const QString& lan) { language = lan; }
    // The port downloads go to: a download that no action of reached the robot names it in the
    // hint that no robot is answering there.
    void setPort(const SerialPort* port) { serialPort = port; }
    // The button's own download of `total` actions into `slot` begins.
    void start(const QString& slot, int total);
    // A download's progress: `done` of `total` actions acknowledged for `slot`.
    void progress(const QString& slot, int done, int total);
    // A download ended, successfully or not.
    void finished(bool ok);

private:
    QString text(const char* key) const;

    QPushButton* button;
    ToastTip* toast;
    const SerialPort* serialPort = nullptr;
    QString language;
    // The download last heard of.
    QString slot;
    int done = 0;
    int total = 0;
    // The button's own download is on: the button counts its progress.
    bool ownRuns = false;
};
