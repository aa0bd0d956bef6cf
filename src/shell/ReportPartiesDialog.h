#pragma once
// Who a commissioning report is for, asked once per installation: the site, the customer and
// the installer, filled in with what the installation record already holds.

#include <QDialog>

#include "document/InstallationRecord.h"

class QLineEdit;

namespace corvane {

class CReportPartiesDialog : public QDialog {
    Q_OBJECT

  public:
    CReportPartiesDialog(const InstallationParties& known, QWidget* parent);

    // As typed (UTF-8), each without the blanks around it.
    InstallationParties Parties() const;

  private:
    QLineEdit* m_pSite;
    QLineEdit* m_pCustomer;
    QLineEdit* m_pInstaller;
};

}  // namespace corvane
