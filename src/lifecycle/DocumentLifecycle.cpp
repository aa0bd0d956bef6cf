#include "lifecycle/DocumentLifecycle.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <vector>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "document/FileIo.h"
#include "document/SetupFile.h"
#include "document/SetupFileFormat.h"
#include "document/SetupLogText.h"
#include "document/SetupRules.h"
#include "document/Sha256.h"
#include "lifecycle/FileDialogs.h"
#include "lifecycle/FormDocumentView.h"
#include "lifecycle/RecentFiles.h"
#include "log/LogFile.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

constexpr const char* kDefaultSaveName = "setup.cvc";
constexpr const char* kReplaceQuestion = "%1 already exists.\nDo you want to replace it?";

// The core's paths are UTF-8 on every system; on Windows it makes the wide names from them
// (Qt's local 8-bit text there is the ANSI code page, which cannot hold every name).
std::string Local(const QString& text) {
    return text.toUtf8().toStdString();
}

// A setup that breaks a rule opens as it is (nothing in it is lost), and the output list says
// what keeps it from being sent.
void ListRuleProblems(const CAppContext& app, const std::string& fileName, const CSetup& setup) {
    const SetupRuleValues values = RuleValuesOf(setup);
    const std::vector<SetupProblem> problems = FindSetupProblems(values);
    if (problems.empty()) return;
    app.AddOutputLine(fileName + " cannot be sent until these are put right:");
    for (const SetupProblem& problem : problems)
        app.AddOutputLine("  " + DescribeSetupProblem(problem, values));
}

QString WithDefaultExtension(const QString& path) {
    if (!QFileInfo(path).suffix().isEmpty()) return path;
    return path + QString::fromLatin1(kSetupFileExtension);
}

}  // namespace

CDocumentLifecycle::CDocumentLifecycle(CCvcconfigDoc& doc, CAppContext& app, IFileDialogs& dialogs,
                                       CRecentFiles& recentFiles, QWidget* window)
    : QObject(nullptr),
      m_doc(doc),
      m_app(app),
      m_dialogs(dialogs),
      m_recentFiles(recentFiles),
      m_pWindow(window) {
    // The modified mark follows the document whatever changed it (typing, a reply, a page):
    // brought up to date each time the event loop has nothing left to do.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &CDocumentLifecycle::UpdateTitle);
    }
}

void CDocumentLifecycle::OnNewDocument() {
    m_bPathUnconfirmed = false;
    m_strOrigin.clear();
    m_doc.SetPathName({});
    m_doc.SetModifiedFlag(false);
    UpdateTitle();
}

bool CDocumentLifecycle::ReadForOpen(const QString& path, CSetup& setup,
                                     std::string* sha256) const {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString fileName = QFileInfo(path).fileName();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(Local(absolute), bytes, error)) {
        Report("Cannot open the file \"" + Local(fileName) + "\".\n" + error);
        return false;
    }
    if (!ParseSetup(bytes, Local(absolute), setup, error)) {
        Report("The file \"" + Local(fileName) + "\" is not a valid setup file.\n" + error);
        return false;
    }
    if (sha256 != nullptr) *sha256 = Sha256Hex(bytes);
    return true;
}

bool CDocumentLifecycle::OpenDocumentFile(const QString& path) {
    if (!SaveModified()) return false;
    m_app.SetCurrentDoc(&m_doc);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    CSetup setup;
    std::string sha256;
    if (!ReadForOpen(path, setup, &sha256)) return false;
    g_LogFile.LogMsg("Opened setup %s", SetupLogText(Local(absolute), sha256).c_str());
    m_doc.ReplaceSetup(setup);
    m_doc.SetModifiedFlag(false);
    m_bPathUnconfirmed = false;
    m_strOrigin.clear();
    m_doc.SetPathName(Local(absolute));
    m_recentFiles.Add(absolute);
    emit recentFilesChanged();
    if (IFormDocumentView* view = FirstView()) view->OnInitialUpdate();
    UpdateTitle();
    ListRuleProblems(m_app, Local(QFileInfo(path).fileName()), setup);
    return true;
}

bool CDocumentLifecycle::OpenCopy(const QString& path, const QString& origin,
                                  const QString& suggestedName) {
    if (!SaveModified()) return false;
    m_app.SetCurrentDoc(&m_doc);
    CSetup setup;
    std::string sha256;
    if (!ReadForOpen(path, setup, &sha256)) return false;
    g_LogFile.LogMsg("Opened a copy of setup %s",
                     SetupLogText(Local(QFileInfo(path).absoluteFilePath()), sha256).c_str());
    m_doc.ReplaceSetup(setup);
    m_bPathUnconfirmed = false;
    m_doc.SetPathName({});
    m_strOrigin = origin;
    m_strSuggestedName = suggestedName;
    if (IFormDocumentView* view = FirstView()) view->OnInitialUpdate();
    // In no file yet: closing asks, and the save asks for a name.
    m_doc.SetModifiedFlag(true);
    UpdateTitle();
    ListRuleProblems(m_app, Local(QFileInfo(path).fileName()), setup);
    return true;
}

bool CDocumentLifecycle::OpenRecentFile(const QString& path) {
    if (OpenDocumentFile(path)) return true;
    // A cancelled save question is not the entry's fault.
    if (!QFileInfo::exists(path)) {
        m_recentFiles.Remove(path);
        emit recentFilesChanged();
    }
    return false;
}

bool CDocumentLifecycle::OnFileOpen() {
    const QString path = m_dialogs.GetOpenFileName(m_pWindow);
    if (path.isEmpty()) return false;
    return OpenDocumentFile(path);
}

bool CDocumentLifecycle::OnFileSave() {
    const QString path = QString::fromUtf8(m_doc.GetPathName());
    // Not agreed: ask for another name, as Save As goes on asking after a No.
    return DoSave(ReplaceAgreed(path) ? path : QString());
}

bool CDocumentLifecycle::ReplaceAgreed(const QString& path) const {
    // Only Save As and Open show the user the file they replace; the wizard only typed a name.
    if (!m_bPathUnconfirmed || path.isEmpty() || !QFileInfo::exists(path)) return true;
    const QString question = QString::fromLatin1(kReplaceQuestion).arg(QFileInfo(path).fileName());
    return m_app.MessageBoxes().MessageBox(Local(question), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void CDocumentLifecycle::TakeWizardPathName(const std::string& path) {
    const QString absolute = QFileInfo(QString::fromUtf8(path)).absoluteFilePath();
    m_doc.SetPathName(Local(absolute));
    m_bPathUnconfirmed = true;
    m_strOrigin.clear();
    m_recentFiles.Add(absolute);
    emit recentFilesChanged();
    UpdateTitle();
}

bool CDocumentLifecycle::OnFileSaveAs() {
    return DoSave({});
}

bool CDocumentLifecycle::DoSave(const QString& path) {
    QString target = path;
    if (target.isEmpty()) {
        const QString current = QString::fromUtf8(m_doc.GetPathName());
        const QString name = m_strOrigin.isEmpty() || m_strSuggestedName.isEmpty()
                                 ? QString::fromLatin1(kDefaultSaveName)
                                 : m_strSuggestedName;
        const QString suggested = current.isEmpty() ? QDir::current().filePath(name) : current;
        target = m_dialogs.GetSaveFileName(m_pWindow, suggested);
        if (target.isEmpty()) return false;
        target = WithDefaultExtension(target);
    }
    return OnSaveDocument(target);
}

bool CDocumentLifecycle::OnSaveDocument(const QString& path) {
    IFormDocumentView* view = FirstView();
    // A store that stopped at a bad field still writes the file (the members as they stood),
    // but what the form shows beyond that field is not in it: the setup stays modified, and
    // the caller does not go on as after a save (a close would lose the typed names).
    const bool complete = view == nullptr || view->StoreFormInDocument();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::string error;
    if (!WriteSetupFile(Local(absolute), m_doc.Setup(), error)) {
        m_doc.SetModifiedFlag(true);
        Report("Cannot save the file \"" + Local(QFileInfo(path).fileName()) + "\".\n" + error);
        UpdateTitle();
        return false;
    }
    {
        std::vector<std::uint8_t> bytes;
        std::string readError;
        const std::string sha256 =
            ReadWholeFile(Local(absolute), bytes, readError) ? Sha256Hex(bytes) : std::string();
        g_LogFile.LogMsg("Saved setup %s", SetupLogText(Local(absolute), sha256).c_str());
    }
    m_doc.SetModifiedFlag(!complete);
    m_bPathUnconfirmed = false;
    m_strOrigin.clear();
    m_doc.SetPathName(Local(absolute));
    m_recentFiles.Add(absolute);
    emit recentFilesChanged();
    UpdateTitle();
    return complete;
}

bool CDocumentLifecycle::SaveModified() {
    if (!m_doc.IsModified()) return true;
    const std::string question = "Save changes to " + Local(DocumentName()) + "?";
    const int answer =
        m_app.MessageBoxes().MessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDYES) return OnFileSave();
    return answer == IDNO;
}

void CDocumentLifecycle::OnCloseDocument() {
    m_app.SetCurrentDoc(nullptr);
}

QString CDocumentLifecycle::DocumentName() const {
    const std::string title = m_doc.GetTitle();
    if (!title.empty()) return QString::fromUtf8(title);
    if (m_strOrigin.isEmpty()) return QString::fromLatin1(kUntitledName);
    return QString::fromLatin1(kUntitledName) + QStringLiteral(" (") + m_strOrigin + ')';
}

QString CDocumentLifecycle::Title() const {
    QString title = DocumentName() + QStringLiteral("[*] - ") + QString::fromLatin1(kAppTitle);
    if (!m_strTitleMark.isEmpty()) title += QStringLiteral(" [") + m_strTitleMark + ']';
    return title;
}

void CDocumentLifecycle::SetTitleMark(const QString& mark) {
    m_strTitleMark = mark;
    UpdateTitle();
}

void CDocumentLifecycle::UpdateTitle() {
    if (m_pWindow == nullptr) return;
    const QString title = Title();
    if (m_pWindow->windowTitle() != title) m_pWindow->setWindowTitle(title);
    if (m_pWindow->isWindowModified() != m_doc.IsModified()) {
        m_pWindow->setWindowModified(m_doc.IsModified());
    }
}

IFormDocumentView* CDocumentLifecycle::FirstView() const {
    return dynamic_cast<IFormDocumentView*>(m_doc.GetFirstView());
}

void CDocumentLifecycle::Report(const std::string& text) const {
    m_app.MessageBoxes().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace corvane
