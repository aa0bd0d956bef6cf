#pragma once
// The life of the one setup document in the desktop program: new, open, save, save as, the
// save question before a modified setup is replaced or closed, the reports when a file cannot
// be read or written, the application's current document pointer, the recent-file list and
// the main window's title.
//
// Reads go into a separate setup first, so a file that fails part way leaves the document and
// the form as they were; writes replace the file only once it is complete.

#include <QObject>
#include <QString>
#include <string>

#include "product/Product.h"

class QWidget;

namespace corvane {

class CAppContext;
class CCvcconfigDoc;
class CRecentFiles;
struct CSetup;
class IFileDialogs;
class IFormDocumentView;
class IMessageBoxService;

inline constexpr const char* kAppTitle = kApplicationTitle;
inline constexpr const char* kUntitledName = "Untitled";

class CDocumentLifecycle : public QObject {
    Q_OBJECT

  public:
    // window: owner of the file dialogs and bearer of the title.
    CDocumentLifecycle(CCvcconfigDoc& doc, CAppContext& app, IFileDialogs& dialogs,
                       CRecentFiles& recentFiles, QWidget* window);

    // Start-up's new document: no path name, not modified; the setup keeps its values.
    void OnNewDocument();
    // Asks about a modified setup first. Records the document as the current one even when
    // the file cannot be read. True when the file was read and is shown.
    bool OpenDocumentFile(const QString& path);
    // A copy of the setup in the file, untitled and modified, so a save asks for a name and
    // the file stays as it is (a backup is restored this way). origin says where it came from
    // in the title; suggestedName is what the save dialog proposes. True when it was read.
    bool OpenCopy(const QString& path, const QString& origin, const QString& suggestedName);
    // The same from the recent-file list: an entry that no longer opens leaves the list.
    bool OpenRecentFile(const QString& path);
    bool OnFileOpen();
    // The first save under a name the wizard gave asks before it replaces an existing file.
    bool OnFileSave();
    bool OnFileSaveAs();
    // The save question when the setup is modified; false when the user cancelled, the save
    // failed or the form held a value that did not reach the file, so the caller must not go on.
    bool SaveModified();
    // After the main window agreed to close.
    void OnCloseDocument();
    // The new-setup wizard's name for the setup: taken without saving; the first save asks
    // before it replaces a file that already has that name.
    void TakeWizardPathName(const std::string& path);

    QString Title() const;  // "<file name> - RK7 Corvane Programmer", "[*]" for the mark
    void UpdateTitle();     // title and modified mark of the window, from the document
    // A word in brackets after the program's name ("[simulated]"); empty: none.
    void SetTitleMark(const QString& mark);
    CRecentFiles& RecentFiles() const { return m_recentFiles; }

  signals:
    void recentFilesChanged();

  private:
    bool DoSave(const QString& path);
    // Reads the file into setup (and the SHA-256 of its bytes); reports what went wrong.
    bool ReadForOpen(const QString& path, CSetup& setup, std::string* sha256 = nullptr) const;
    bool ReplaceAgreed(const QString& path) const;
    bool OnSaveDocument(const QString& path);
    IFormDocumentView* FirstView() const;
    void Report(const std::string& text) const;
    QString DocumentName() const;

    CCvcconfigDoc& m_doc;
    CAppContext& m_app;
    IFileDialogs& m_dialogs;
    CRecentFiles& m_recentFiles;
    QWidget* m_pWindow;
    QString m_strTitleMark;
    // The path name came from the wizard and no save or open has confirmed it since.
    bool m_bPathUnconfirmed = false;
    // An untitled copy's origin ("copy of ..."), shown in the title until it is saved or
    // replaced, and the file name its save proposes.
    QString m_strOrigin;
    QString m_strSuggestedName;
};

}  // namespace corvane
