#pragma once
// File > Print and File > Export PDF: the setup sheet of the open setup.

#include <QObject>
#include <QString>

class QWidget;

namespace corvane {

class CCvcconfigDoc;

class CSheetCommands : public QObject {
    Q_OBJECT

  public:
    CSheetCommands(QWidget& window, CCvcconfigDoc& doc);

    // The sheet's HTML for the open setup as the form shows it, the form's edits stored in
    // the document first (title: its file name without .cvc).
    std::string SheetHtml();
    void OnPrint();
    void OnExportPdf();
    bool ExportPdf(const QString& path, QString* pError);

  private:
    QWidget& m_window;
    CCvcconfigDoc& m_doc;
};

}  // namespace corvane
