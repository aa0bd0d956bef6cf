#pragma once
// Zone Setup > Connection...: where the program looks for the Zone Controller. Lists
// "Automatic" (the first FTDI serial port, the default), every FTDI serial port present with
// its description, serial number and by-id name where the system has them (and why it cannot
// be opened now, when it cannot), the built-in simulator, and a path the installer types.

#include <QDialog>

#include "installer_tools/ConnectionSettings.h"
#include "platform/PortList.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace corvane {

class CConnectionDialog : public QDialog {
    Q_OBJECT

  public:
    CConnectionDialog(const ConnectionChoice& current, PortDiscovery discover, PortProbe probe,
                      QWidget* parent = nullptr);

    // What is selected now (a typed path when "Other port" is selected).
    ConnectionChoice Choice() const;
    // Lists the ports afresh, keeping the selection where it can.
    void Refresh();

    QListWidget* List() const { return m_pList; }
    QLineEdit* PathEdit() const { return m_pPath; }

  private:
    QListWidgetItem* AddItem(const QString& text, const ConnectionChoice& choice,
                             const QString& tip = {});
    void Select(const ConnectionChoice& choice);

    PortDiscovery m_discover;
    PortProbe m_probe;
    QListWidget* m_pList;
    QLineEdit* m_pPath;
    QListWidgetItem* m_pOther = nullptr;
};

}  // namespace corvane
