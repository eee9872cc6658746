#pragma once
// The action editor window. Created once, hidden, by the main window, which lends it the serial
// port; shown from the main window's third tab.
#include <QDialog>
#include <QString>

class SerialPort;

class ActionEditDlg : public QDialog {
    Q_OBJECT

public:
    ActionEditDlg(QWidget* parent, const QString& lan, SerialPort* comPort);
    ~ActionEditDlg() override;

    void showDialog();
    void setLan(const QString& lan);
    void changeLanguage(const QString& lan);
    void setConnectStatus(bool connected);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setReaderClaim(bool claim);

    QString lan;
    SerialPort* comPort = nullptr;
    bool readerClaimed = false;
};
