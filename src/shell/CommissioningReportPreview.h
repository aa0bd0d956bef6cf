#pragma once
// The commissioning report on screen before it is handed over: the page as it prints, with
// Print... and Export PDF... beside it.

#include <QDialog>
#include <string>

class QTextBrowser;

namespace corvane {

class CCommissioningReportPreview : public QDialog {
    Q_OBJECT

  public:
    CCommissioningReportPreview(std::string html, QString suggestedName, QWidget* parent);

    const std::string& Html() const { return m_html; }
    QTextBrowser* Page() const { return m_pPage; }
    // Writes the PDF; false with the reason.
    bool ExportPdf(const QString& path, QString* pError);

  private:
    void OnPrint();
    void OnExportPdf();

    std::string m_html;
    QString m_suggestedName;
    QTextBrowser* m_pPage;
};

}  // namespace corvane
