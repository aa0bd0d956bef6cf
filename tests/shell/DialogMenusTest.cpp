// The dialog items of the menu bar: where they sit, their keys and prompts, and that each
// opens its dialog (File > New the wizard, never an empty document).

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>

#include "../dialogs/DialogFixture.h"
#include "dialogs/CommPropertyPage.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/SinglePageSheet.h"
#include "shell/DialogCommands.h"
#include "shell/DialogMenus.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Records what each command would have shown, and closes it.
class RecordingCommands : public CDialogCommands {
  public:
    using CDialogCommands::CDialogCommands;
    // Holds one entry per recognised dialog, in the order of opening; a dialog of another kind
    // adds nothing.
    std::vector<QString> opened;

  protected:
    // Returns without showing the dialog, so nothing waits for input. A single-page sheet is told
    // apart by its page: metaObject() is virtual, so className() gives the page's real class with
    // its namespace, such as "corvane::CCommPropertyPage".
    void RunModal(QDialog& dialog) override {
        if (qobject_cast<CMyPropertySheet*>(&dialog) != nullptr) {
            opened.push_back("wizard");
        } else if (auto* sheet = qobject_cast<CSinglePageSheet*>(&dialog)) {
            opened.push_back(sheet->Page()->metaObject()->className());
        }
    }
};

// The texts keep their "&" mnemonic marks, so expected values must contain them.
QStringList MenuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions()) titles << action->text();
    return titles;
}

}  // namespace

class DialogMenusTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<DialogEnv> m_env;
    std::unique_ptr<QMainWindow> m_frame;
    std::unique_ptr<RecordingCommands> m_commands;
    CDialogMenus* m_menus = nullptr;

  private slots:
    void init() {
        m_env = std::make_unique<DialogEnv>();
        m_frame = std::make_unique<QMainWindow>();
        // The frame's own menus, as the main menu builds them.
        QMenu* file = m_frame->menuBar()->addMenu("&File");
        QAction* fileNew = file->addAction("&New");
        // The tests look the item up by this same number through CDialogMenus, so both places must
        // change together.
        fileNew->setData(57600);
        fileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        m_frame->menuBar()->addMenu("&Edit");
        m_frame->menuBar()->addMenu("&Help");
        m_commands = std::make_unique<RecordingCommands>(m_env->services, m_env->log);
        // Built after the frame has its File, Edit and Help menus, since the new menus have to
        // find their place among them.
        m_menus = new CDialogMenus(*m_frame, *m_commands);
        m_frame->show();
        // Qt fires window shortcuts only in the active window, so the key test depends on this
        // wait. If it fails, Qt Test skips the test function.
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }
    void cleanup() {
        // The menus in the frame were built on the commands, so the frame goes before them, and
        // the commands before the environment they use.
        m_frame.reset();
        m_commands.reset();
        m_env.reset();
    }

    void menusSitBeforeHelp() {
        // Comparing the whole list checks the order as well: both new menus come after Edit, and
        // Help stays last.
        QCOMPARE(MenuTitles(m_frame->menuBar()),
                 (QStringList{"&File", "&Edit", "&Zone Setup", "&Diagnostics", "&Help"}));
        QCOMPARE(m_menus->Action(ID_ZONESETUPS_BACKGROUNDMUSIC)->text(),
                 QString("&Background Music"));
        QCOMPARE(m_menus->Action(ID_ZONESETUPS_BACKGROUNDMUSIC)->statusTip(),
                 QString("Setup zones to receive background music"));
        QCOMPARE(m_menus->Action(ID_DIAGNOSTICS_TRACE)->text(), QString("&Trace..."));
        QCOMPARE(m_menus->Action(ID_DIAGNOSTICS_TRACE)->statusTip(),
                 QString("turn debug tracing on or off"));
        QCOMPARE(m_menus->Action(ID_DIAGNOSTICS_TRACE)->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_D));
    }

    void eachItemOpensItsDialog() {
        // trigger() bypasses keys and mouse, so this checks the link from item to command alone.
        // The exact list below also shows that no item opens its dialog twice.
        m_menus->Action(57600)->trigger();
        m_menus->Action(ID_ZONESETUPS_BACKGROUNDMUSIC)->trigger();
        m_menus->Action(ID_DIAGNOSTICS_TRACE)->trigger();
        QCOMPARE(m_commands->opened, (std::vector<QString>{"wizard", "corvane::CCommPropertyPage",
                                                           "corvane::CDiagnosticPropertyPage"}));
    }

    void keysOpenTheWizardAndTheTracePage() {
        // Ctrl+N was set on the frame's own item in init, while Ctrl+D comes from CDialogMenus.
        // Each key must open exactly one dialog; two actions sharing a key would be ambiguous to
        // Qt and trigger neither.
        QTest::keyClick(m_frame.get(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(m_frame.get(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(m_commands->opened,
                 (std::vector<QString>{"wizard", "corvane::CDiagnosticPropertyPage"}));
    }
};

QTEST_MAIN(DialogMenusTest)
#include "DialogMenusTest.moc"
