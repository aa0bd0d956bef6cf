// The program from the keyboard, as one table: the reserved name refused once on Next, the
// background music page's first Tab stop in both of its uses, F1 in every dialog and wizard
// page opening that window's own topic (over the dialog, where the help window can be used),
// and Enter on a focused button of the main form pressing it.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWizard>
#include <QtTest>
#include <functional>
#include <memory>

#include "dialogs/CommPropertyPage.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/NameSetupPage.h"
#include "dialogs/SinglePageSheet.h"
#include "document/CvcconfigDoc.h"
#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "log/LogFile.h"
#include "protocol/AppServices.h"
#include "shell/AboutBox.h"
#include "shell/HelpWindow.h"
#include "shell/MainFrame.h"
#include "shell/QtMessageBoxService.h"
#include "shell/ShellCommands.h"
#include "shell/ShellParts.h"
#include "support/BoxAnswerer.h"
#include "support/HomeFolders.h"
#include "support/RecordingLinkSender.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// The frame with the shell's parts, the real message boxes (answered by BoxAnswerer) and a
// document of class B with 3 splitters.
struct Keyboard {
    explicit Keyboard(const QString& folder) : log(folder.toStdString()) {
        services.SetLink(&link);
        services.SetCurrentDoc(&doc);
        doc.SetAudioClass(1);
        doc.SetSplitterCount(3);
        doc.SetPathName((folder + "/site1.cvc").toStdString());
        for (int i = 0; i < kBackgroundMusicZones; ++i) doc.SetBackgroundMusic(i, 1);
        view = new CCvcconfigView(services);
        view->SetDocument(&doc);
        frame.SetForm(view);
        services.SetOutputList(view);
        parts = new CShellParts(frame, services, log);
        frame.show();
        frame.activateWindow();
    }
    ~Keyboard() {
        services.SetOutputList(nullptr);
        boxes.Shutdown();
    }

    // Shows a dialog as a modal one is shown, without a nested loop of the test's own.
    void ShowModal(QDialog& dialog) {
        dialog.setModal(true);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    QString HelpShown() const {
        CHelpWindow* help = parts->Commands().HelpWindow();
        return help != nullptr && help->isVisible() ? help->Browser()->source().toString()
                                                    : QString();
    }
    // F1 where the focus is: the topic shows, in a window the open dialog does not block.
    void ExpectHelpFor(QDialog& dialog, const QString& page) {
        QTRY_VERIFY(QApplication::focusWidget() != nullptr &&
                    QApplication::focusWidget()->window() == &dialog);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus, Qt::Key_F1);
        QTRY_COMPARE(HelpShown(), "qrc:/help/" + page);
        QCOMPARE(parts->Commands().HelpWindow()->parentWidget(), &dialog);
    }

    CLogFile log;
    CQtMessageBoxService boxes;
    BoxAnswerer answerer;
    RecordingLinkSender link{&boxes};
    CAppServices services{boxes};
    CCvcconfigDoc doc;
    CMainFrame frame;
    CCvcconfigView* view = nullptr;
    CShellParts* parts = nullptr;
};

void WizardToPage(CMyPropertySheet& wizard, int id) {
    while (wizard.currentId() != id) wizard.next();
}

std::vector<int> CheckedZones(const CCommPropertyPage& page) {
    std::vector<int> checked;
    for (int i = 0; i < kBackgroundMusicZones; ++i) {
        if (page.ZoneBox(i)->isChecked()) checked.push_back(i);
    }
    return checked;
}

// The first Tab stop of the music page is zone 01, and Space there changes that zone alone.
void ExpectZoneOneFirst(CCommPropertyPage& page) {
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.ZoneBox(0)));
    std::vector<int> expected = CheckedZones(page);
    QVERIFY(expected.size() > 1);
    expected.erase(expected.begin());
    QTest::keyClick(page.ZoneBox(0), Qt::Key_Space);
    QCOMPARE(CheckedZones(page), expected);
}

struct Row {
    const char* name;
    std::function<void(Keyboard&)> run;
};

const Row kRows[] = {
    {"Next with the reserved name shows one box",
     [](Keyboard& k) {
         CMyPropertySheet wizard(k.services, &k.frame);
         k.ShowModal(wizard);
         auto* name = qobject_cast<QLineEdit*>(wizard.NameSetupPage().Control(IDC_SETUP_NAME));
         name->setFocus();
         QTRY_VERIFY(name->hasFocus());
         name->setText("fdefault");
         QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
         QTRY_COMPARE(k.answerer.Texts().size(), 1);
         // Time for a second box, if one were coming.
         QTest::qWait(200);
         QCOMPARE(k.answerer.Texts().size(), 1);
         QCOMPARE(wizard.currentId(), int(CMyPropertySheet::kNameSetup));
         QTRY_COMPARE(wizard.focusWidget(), static_cast<QWidget*>(name));
     }},
    {"wizard's music page: zone 01 first",
     [](Keyboard& k) {
         CMyPropertySheet wizard(k.services, &k.frame);
         k.ShowModal(wizard);
         WizardToPage(wizard, CMyPropertySheet::kBackgroundMusic);
         ExpectZoneOneFirst(wizard.BackgroundMusicPage());
     }},
    {"music page alone: zone 01 first",
     [](Keyboard& k) {
         auto* page = new CCommPropertyPage(k.services);
         CSinglePageSheet sheet(page, &k.frame);
         k.ShowModal(sheet);
         ExpectZoneOneFirst(*page);
     }},
    {"F1 on each wizard page",
     [](Keyboard& k) {
         CMyPropertySheet wizard(k.services, &k.frame);
         k.ShowModal(wizard);
         k.ExpectHelpFor(wizard, "setups.html#name-setup");
         wizard.activateWindow();
         QVERIFY(QTest::qWaitForWindowActive(&wizard));
         wizard.next();
         k.ExpectHelpFor(wizard, "setups.html#system-setup");
         wizard.activateWindow();
         QVERIFY(QTest::qWaitForWindowActive(&wizard));
         wizard.next();
         // On Finish rather than a zone: the page's topic all the same.
         wizard.button(QWizard::FinishButton)->setFocus();
         k.ExpectHelpFor(wizard, "setups.html#background-music");
         // The help window outlives the wizard, back over the main window.
         wizard.reject();
         QCOMPARE(k.parts->Commands().HelpWindow()->parentWidget(), &k.frame);
         QVERIFY(k.parts->Commands().HelpWindow()->isVisible());
     }},
    {"F1 on the music page alone, on its OK button",
     [](Keyboard& k) {
         CSinglePageSheet sheet(new CCommPropertyPage(k.services), &k.frame);
         k.ShowModal(sheet);
         sheet.OkButton()->setFocus();
         k.ExpectHelpFor(sheet, "setups.html#background-music");
     }},
    {"F1 on the diagnostics page",
     [](Keyboard& k) {
         CSinglePageSheet sheet(new CDiagnosticPropertyPage(k.services, k.log), &k.frame);
         k.ShowModal(sheet);
         k.ExpectHelpFor(sheet, "diagnostics.html");
     }},
    {"F1 in the About box",
     [](Keyboard& k) {
         CAboutDlg about(&k.frame);
         k.ShowModal(about);
         k.ExpectHelpFor(about, "commands.html#help-about");
     }},
    {"Enter on a focused button of the main form presses it",
     [](Keyboard& k) {
         k.view->AddOutputLine("a line");
         QWidget* clear = k.view->Control(IDC_CLEAR_OUTPUT);
         clear->setFocus();
         QTRY_VERIFY(clear->hasFocus());
         QTest::keyClick(clear, Qt::Key_Return);
         QCOMPARE(k.view->OutputList().rowCount(), 0);
         k.link.SetDetected(true);
         QWidget* send = k.view->Control(IDC_SEND_CONFIG);
         send->setFocus();
         QTRY_VERIFY(send->hasFocus());
         QTest::keyClick(send, Qt::Key_Enter);
         QCOMPARE(k.link.Sent().size(), std::size_t(1));
     }},
};

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(UseHomeFolders(m_home)); }

    void keys_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kRows)); ++i) QTest::newRow(kRows[i].name) << i;
    }
    void keys() {
        QFETCH(int, row);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Keyboard keyboard(dir.path());
        QVERIFY(QTest::qWaitForWindowActive(&keyboard.frame));
        kRows[row].run(keyboard);
    }

  private:
    QTemporaryDir m_home;
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
