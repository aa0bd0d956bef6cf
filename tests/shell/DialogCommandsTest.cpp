// The commands that open the setup dialogs: which dialog each opens, what each logs, and
// that File > New works on the open document through the wizard.

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWizard>
#include <functional>
#include <memory>

#include "../dialogs/DialogFixture.h"
#include "dialogs/CommPropertyPage.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/SinglePageSheet.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/FileDialogs.h"
#include "lifecycle/RecentFiles.h"
#include "shell/DialogCommands.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Instead of waiting for the user, hands each dialog to a script.
class ScriptedCommands : public CDialogCommands {
  public:
    using CDialogCommands::CDialogCommands;
    // An empty script means the dialog is shown and then rejected, as if the user had cancelled
    // it.
    std::function<void(QDialog&)> script;
    int runs = 0;

  protected:
    // Uses show() and not exec(), so no nested event loop waits for a user: the script runs to its
    // end here, and the command then carries on with whatever result the script left in the
    // dialog.
    void RunModal(QDialog& dialog) override {
        ++runs;
        dialog.show();
        if (script) script(dialog);
        // A script that clicked OK or Finish has already hidden the dialog. Calling reject() then
        // would overwrite its accepted result, so only a dialog still open is cancelled.
        if (dialog.isVisible()) dialog.reject();
    }
};

// "<path>/<file>, line <n>: (next)" for the given source file.
class NoFileDialogs : public IFileDialogs {
  public:
    QString GetOpenFileName(QWidget*) override { return {}; }
    QString GetSaveFileName(QWidget*, const QString&) override { return {}; }
};

bool IsLocationLine(const std::string& line, const QString& file) {
    const QRegularExpression location("^(.*/)?" + QRegularExpression::escape(file) +
                                      ", line [0-9]+: \\(next\\)$");
    return location.match(QString::fromStdString(line)).hasMatch();
}

}  // namespace

// The tests drive commands of ScriptedCommands, which plays the user inside RunModal, and then
// look at what is left behind: the document, the messages sent on the link and the log lines.
// init() builds a fresh environment for every test, so log positions count from zero.
class DialogCommandsTest : public QObject {
    Q_OBJECT

  private:
    // m_commands is built on this environment's services and log, so the environment has to be
    // made first and dropped last.
    std::unique_ptr<DialogEnv> m_env;
    std::unique_ptr<ScriptedCommands> m_commands;

    // Every other line is a location line in file; returns the lines after them.
    std::vector<std::string> LoggedNames(std::size_t first = 0, std::size_t count = SIZE_MAX,
                                         const QString& file = "DialogCommands.cpp") {
        std::vector<std::string> names;
        // first counts raw lines, not pairs, and must not be past the end of the log.
        std::vector<std::string> lines(m_env->log.Lines().begin() + first,
                                       m_env->log.Lines().end());
        // count is in pairs. The default SIZE_MAX doubles with wrap-around to SIZE_MAX - 1, still
        // larger than any log, so nothing is cut.
        if (lines.size() > count * 2) lines.resize(count * 2);
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
            // The offending line is returned as the only name, so the caller's QCOMPARE fails and
            // prints it.
            if (!IsLocationLine(lines[i], file)) return {"not a location line: " + lines[i]};
            names.push_back(lines[i + 1]);
        }
        // The loop stops before a lone last line; this marker makes the caller's comparison fail
        // instead of hiding it.
        if (lines.size() % 2 != 0) names.push_back("unpaired line");
        return names;
    }

  private slots:
    void init() {
        m_env = std::make_unique<DialogEnv>();
        m_commands = std::make_unique<ScriptedCommands>(m_env->services, m_env->log);
    }
    void cleanup() {
        m_commands.reset();
        m_env.reset();
    }

    void backgroundMusicOpensTheMusicPageAlone() {
        m_env->Prepare(1, 17);
        // QVERIFY inside the script returns from the lambda, not from the test. seen stays false
        // in that case, and so it does when no dialog is opened at all.
        bool seen = false;
        m_commands->script = [&](QDialog& dialog) {
            auto* sheet = qobject_cast<CSinglePageSheet*>(&dialog);
            QVERIFY(sheet != nullptr);
            QVERIFY(qobject_cast<CCommPropertyPage*>(sheet->Page()) != nullptr);
            QCOMPARE(sheet->windowTitle(), QString());
            Click(sheet->OkButton());
            seen = true;
        };
        m_commands->OnZonesetupsBackgroundmusic();
        QVERIFY(seen);
        QVERIFY(m_env->doc.IsModified());  // OK stores the flags
        QCOMPARE(LoggedNames(),
                 (std::vector<std::string>{"OnZonesetupsBackgroundmusic", "OnProperties"}));
    }

    void diagnosticsTraceOpensTheDiagnosticsPageAlone() {
        bool seen = false;
        m_commands->script = [&](QDialog& dialog) {
            auto* sheet = qobject_cast<CSinglePageSheet*>(&dialog);
            QVERIFY(sheet != nullptr);
            auto* page = qobject_cast<CDiagnosticPropertyPage*>(sheet->Page());
            QVERIFY(page != nullptr);
            Click(page->TraceBox(0));
            Click(sheet->OkButton());
            seen = true;
        };
        m_commands->OnDiagnosticsTrace();
        QVERIFY(seen);
        QCOMPARE(m_env->link.Sent().size(), std::size_t(1));
        // The page's own two lines follow the handlers'.
        QCOMPARE(m_env->log.Lines().size(), std::size_t(6));
        QCOMPARE(LoggedNames(0, 2),
                 (std::vector<std::string>{"OnDiagnosticsTrace", "OnProperties"}));
        QCOMPARE(LoggedNames(4, 1, "CommPropertyPage.cpp"),
                 std::vector<std::string>{"\nDiagnostic msg DBG_CODE_COM1 is On."});
    }

    void otherPropertiesTypesOpenNothing() {
        m_commands->OnProperties(1);
        m_commands->OnProperties(4);
        QCOMPARE(m_commands->runs, 0);
        QCOMPARE(LoggedNames(), (std::vector<std::string>{"OnProperties", "OnProperties"}));
    }

    void fileNewRunsTheWizardOnTheOpenDocument() {
        m_env->Prepare(0, 4, "/srv/setups/site1.cvc");
        std::vector<std::string> named;
        // The setter decides how a new name reaches the document; this one sets it directly and
        // keeps a record, so the test sees both the path and that it was set once.
        m_commands->SetPathNameSetter([&](CCvcconfigDoc& doc, const std::string& path) {
            doc.SetPathName(path);
            named.push_back(path);
        });
        // Compared by address afterwards: the wizard must work on the document already open, not
        // put another in its place.
        CCvcconfigDoc* const before = m_env->services.GetCurrentDoc();
        m_commands->script = [&](QDialog& dialog) {
            auto* wizard = qobject_cast<CMyPropertySheet*>(&dialog);
            QVERIFY(wizard != nullptr);
            qobject_cast<QLineEdit*>(wizard->NameSetupPage().Control(IDC_SETUP_NAME))
                ->setText("site2");
            Click(wizard->button(QWizard::NextButton));
            Click(wizard->button(QWizard::NextButton));
            Click(wizard->button(QWizard::FinishButton));
        };
        m_commands->OnFileNew();
        QCOMPARE(m_env->services.GetCurrentDoc(), before);
        // The typed name has no folder or extension. The folder comes from the open setup and .cvc
        // is added: site2 becomes /srv/setups/site2.cvc.
        QCOMPARE(named, std::vector<std::string>{"/srv/setups/site2.cvc"});
        QCOMPARE(m_env->doc.GetAudioClass(), 1);
        QCOMPARE(LoggedNames(), std::vector<std::string>{"OnFileNew"});
    }

    void theWizardRenamesThroughTheLifecycle_data() {
        QTest::addColumn<QString>("startPath");  // relative to the temporary folder
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in the setup's folder") << "setups/site1.cvc"
                                               << "site2"
                                               << "setups/site2.cvc";
        QTest::newRow("untitled, current folder") << ""
                                                  << "hall"
                                                  << "hall.cvc";
    }
    void theWizardRenamesThroughTheLifecycle() {
        QFETCH(QString, startPath);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("setups"));
        const QString previous = QDir::currentPath();
        // The current folder belongs to the whole process. It is put back right after the command
        // and before the checks, since a failing QCOMPARE leaves the function at once.
        QDir::setCurrent(dir.path());
        NoFileDialogs dialogs;
        CRecentFiles recent(dir.filePath("recent.ini"));
        QWidget window;
        CDocumentLifecycle lifecycle(m_env->doc, m_env->services, dialogs, recent, &window);
        // An untitled document needs an empty path; dir.filePath("") would give the folder itself.
        m_env->Prepare(1, 2, startPath.isEmpty() ? "" : dir.filePath(startPath).toStdString());
        int listChanges = 0;
        connect(&lifecycle, &CDocumentLifecycle::recentFilesChanged, this, [&] { ++listChanges; });
        m_commands->SetPathNameSetter(RenameThroughLifecycle(lifecycle));
        m_commands->script = [&](QDialog& dialog) {
            auto* wizard = qobject_cast<CMyPropertySheet*>(&dialog);
            qobject_cast<QLineEdit*>(wizard->NameSetupPage().Control(IDC_SETUP_NAME))
                ->setText(typed);
            Click(wizard->button(QWizard::NextButton));
            Click(wizard->button(QWizard::NextButton));
            Click(wizard->button(QWizard::FinishButton));
        };
        m_commands->OnFileNew();
        QDir::setCurrent(previous);
        const QString full = QFileInfo(dir.filePath(expected)).absoluteFilePath();
        QCOMPARE(QString::fromStdString(m_env->doc.GetPathName()), full);
        QCOMPARE(recent.Files().value(0), full);
        QCOMPARE(listChanges, 1);
        QVERIFY(window.windowTitle().startsWith(QFileInfo(expected).fileName()));
        QVERIFY(!QFileInfo::exists(full));  // renamed, not saved
    }
};

QTEST_MAIN(DialogCommandsTest)
#include "DialogCommandsTest.moc"
