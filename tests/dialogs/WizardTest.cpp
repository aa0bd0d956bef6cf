// The new-setup wizard: the name proposal and rule, the splitter count's validation both
// ways, the fresh start of System Setup, the buttons of each step, and Finish and Cancel.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWizard>
#include <memory>

#include "DialogFixture.h"
#include "dialogs/CommPropertyPage.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/UpDownEdit.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Walks the setup wizard through its pages with simulated clicks and keys, then compares the
// staged values, the message boxes and the document with what each step should leave. QtTest runs
// init() before and cleanup() after each data row, so a row starts on its own DialogEnv. A test
// prepares the document, calls Open() to build and show the sheet over that environment's
// services, and moves on with Next(), Back() and Finish(). A new path reaches the document through
// the setter that Open() installs, which also logs it in m_mruPaths.
struct Visible {
    bool back, next, finish;
};

}  // namespace

class WizardTest : public QObject {
    Q_OBJECT

  private:
    // Declared before m_sheet, so even plain member destruction, which runs in reverse order,
    // would drop the sheet before the environment it was built on.
    std::unique_ptr<DialogEnv> m_env;
    std::unique_ptr<CMyPropertySheet> m_sheet;
    // Paths handed to the setter, in call order. An empty list proves that the wizard never
    // renamed the document. init() clears it and Open() does not, so paths add up when one test
    // opens several sheets.
    std::vector<std::string> m_mruPaths;

    // Call it after preparing the document, since tests read the proposed name as soon as it
    // returns. The new sheet is constructed before the assignment destroys an earlier one, so both
    // exist for a moment when a test opens twice.
    CMyPropertySheet& Open() {
        m_sheet = std::make_unique<CMyPropertySheet>(m_env->services);
        // The rename itself happens in this lambda: the checks on GetPathName() see its
        // SetPathName() call, and the log shows how often it ran and with what.
        m_sheet->SetPathNameSetter([this](CCvcconfigDoc& doc, const std::string& path) {
            doc.SetPathName(path);
            m_mruPaths.push_back(path);
        });
        m_sheet->show();
        // The result is kept only to name it and is not checked: a window that is not exposed in
        // time does not fail the test here, but later checks on visibility or focus may.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(m_sheet.get());
        return *m_sheet;
    }
    // qobject_cast gives null if the control is not a QLineEdit, and callers use the result at
    // once, so this control has to stay a line edit.
    QLineEdit* NameEdit() const {
        return qobject_cast<QLineEdit*>(m_sheet->NameSetupPage().Control(IDC_SETUP_NAME));
    }
    void Next() { Click(m_sheet->button(QWizard::NextButton)); }
    void Back() { Click(m_sheet->button(QWizard::BackButton)); }
    void Finish() { Click(m_sheet->button(QWizard::FinishButton)); }
    // QLineEdit::setText() does not ask a validator, so texts such as "18", "99999999999" or an
    // empty one get into the box and it is the page's own check on leaving that is tested.
    void SetSplitters(const QString& text) {
        m_sheet->SystemSetupPage().SplitterEdit()->Edit()->setText(text);
    }
    Visible Buttons() const {
        // Hidden and greyed-out buttons both count as not shown, so a false does not tell which of
        // the two it was. isVisible() also needs the sheet itself to be on screen, which Open()
        // sees to.
        auto shown = [this](QWizard::WizardButton which) {
            QAbstractButton* b = m_sheet->button(which);
            return b->isVisible() && b->isEnabled();
        };
        return {shown(QWizard::BackButton), shown(QWizard::NextButton),
                shown(QWizard::FinishButton)};
    }

  private slots:
    void init() {
        m_env = std::make_unique<DialogEnv>();
        m_mruPaths.clear();
    }
    // The sheet was built from m_env->services, so it is dropped while they still exist.
    void cleanup() {
        m_sheet.reset();
        m_env.reset();
    }

    void proposesTheCurrentNameAndFinishRenamesInPlace() {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/";
        // Prepared with 0 and 3, while the document must end with audio class 1 and one splitter:
        // that difference proves that Finish writes the wizard's fresh start and not the old
        // values.
        m_env->Prepare(0, 3, folder + "site1.cvc");
        m_env->doc.SetZoneName("Lobby", 0);
        // Lowered after the preparation, so that IsModified() at the end can only be the work of
        // the wizard.
        m_env->doc.SetModifiedFlag(false);
        Open();
        QCOMPARE(m_sheet->windowTitle(), QString("Name Setup"));
        QCOMPARE(NameEdit()->text(), QString("site1"));
        NameEdit()->setText("site2");
        Next();
        Next();
        QCOMPARE(m_sheet->currentId(), int(CMyPropertySheet::kBackgroundMusic));
        // Read just before Finish, so updates from opening and paging do not count. Finish changes
        // the path, the class and the splitters, yet may update the view only once.
        const int updatesBefore = m_env->view.updates;
        Finish();
        QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
        QCOMPARE(m_env->doc.GetPathName(), folder + "site2.cvc");
        QCOMPARE(m_env->doc.GetTitle(), std::string("site2.cvc"));
        QCOMPARE(m_mruPaths, std::vector<std::string>{folder + "site2.cvc"});
        QCOMPARE(m_env->doc.GetAudioClass(), 1);
        QCOMPARE(m_env->doc.GetSplitterCount(), 1);
        QCOMPARE(m_env->doc.GetZoneName(0), std::string("Lobby"));  // zones are not the wizard's
        QVERIFY(m_env->doc.IsModified());
        QCOMPARE(m_env->view.updates, updatesBefore + 1);
        QVERIFY(!m_sheet->Stage().bWizardMode);
        // Renamed, not saved.
        QVERIFY(!QFile::exists(QString::fromStdString(folder + "site2.cvc")));
        QVERIFY(!QFile::exists(QString::fromStdString(folder + "site1.cvc")));
    }

    void enterOnTheLastPageFinishesAndKeepsTheChecks() {
        // Enter means Finish, wherever the focus is on the page: it must not press Clear All
        // (which took the focus and the Enter key first, unchecking every zone).
        QTemporaryDir dir;
        m_env->Prepare(0, 3, dir.path().toStdString() + "/site1.cvc");
        Open();
        Next();
        Next();
        QCOMPARE(m_sheet->currentId(), int(CMyPropertySheet::kBackgroundMusic));
        // Asks for the focused widget instead of naming one, so the key goes wherever the page
        // puts the focus on arrival. A change of tab order or default button is then covered too.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QTest::keyClick(focused, Qt::Key_Return);
        QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
        // The active zones of the new setup keep their checks; the disabled boxes beyond them
        // leave nothing set.
        const int active =
            ActiveZoneCount(m_env->doc.GetAudioClass(), m_env->doc.GetSplitterCount());
        // Both bounds give the loop below something to compare on each side. With 4 active zones,
        // for example, flags 0 to 3 must be 1 and flags 4 to 67 must be 0; with 0 or 68 one half
        // would go untested.
        QVERIFY(active > 0 && active < 68);
        for (int i = 0; i < 68; ++i) QCOMPARE(m_env->doc.GetBackgroundMusic(i), i < active ? 1 : 0);
    }

    void keepsOneWidthOnAllItsPages() {
        // Qt's offscreen plugin has no font database on Windows, so its pages measure text
        // that will never be drawn; the windows plugin (a real session) keeps the width.
        if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
            QSysInfo::productType() == QLatin1String("windows"))
            QSKIP("page sizes need a Windows session's fonts");
        m_env->Prepare(1, 1, "/srv/site1.cvc");
        Open();
        // The first page sets the reference. It is compared again after Back, so a window that
        // grew on the way forward or shrank on the way back would be caught.
        const int width = m_sheet->width();
        Next();
        QCOMPARE(m_sheet->width(), width);
        Next();
        QCOMPARE(m_sheet->width(), width);
        // No wrapped text of the last page is cut short.
        for (QLabel* label : m_sheet->BackgroundMusicPage().findChildren<QLabel*>()) {
            // Hidden labels need not have been laid out, and text that does not wrap gains no
            // lines in a narrow label, so neither says anything about cut text.
            if (!label->isVisible() || !label->wordWrap()) continue;
            // heightForWidth() is the height the wrapped text needs at the label's present width;
            // a lower label would lose its last lines. The message names the label by its text.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(label->text()));
        }
        Back();
        QCOMPARE(m_sheet->width(), width);
    }

    void splitsTheClassicPathAtItsBackslashes() {
        // The literal's doubled backslashes are single ones in the path. The name has to be cut
        // after the last of them, giving "site1", on platforms where a backslash is an ordinary
        // file name character as well, and Finish must put the same folder back in front.
        m_env->Prepare(1, 1, "C:\\Setups\\site1.cvc");
        Open();
        QCOMPARE(NameEdit()->text(), QString("site1"));
        NameEdit()->setText("site2");
        Next();
        Next();
        Finish();
        QCOMPARE(m_env->doc.GetPathName(), std::string("C:\\Setups\\site2.cvc"));
    }

    void withoutAPathTheNameIsRelative() {
        // With no path given there is no folder to keep, so the box starts empty and the result is
        // the bare name plus the extension.
        m_env->Prepare(1, 1);
        Open();
        QCOMPARE(NameEdit()->text(), QString());
        NameEdit()->setText("hall");
        Next();
        Next();
        Finish();
        QCOMPARE(m_env->doc.GetPathName(), std::string("hall.cvc"));
    }

    // The name becomes FOLDER + name + ".cvc": a name that would give a hidden file, a file in
    // another folder or none of the setup's own stays on the page with a box, as "fdefault".
    void nextRefusesANameThatGivesNoFileOfTheSetupsOwn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");  // empty: accepted
        // Shared second line of the refusals; the leading newline separates it from the reason in
        // front.
        const QString different = "\nPlease enter a different name for this setup.";
        QTest::newRow("empty") << ""
                               << "Please enter a name for this setup.\nThe name becomes the "
                                  "setup's file name.";
        QTest::newRow("spaces") << "   "
                                << "Please enter a name for this setup.\nThe name becomes the "
                                   "setup's file name.";
        QTest::newRow("dot") << "."
                             << "Cannot rename this setup as '.'." + different;
        QTest::newRow("dot dot") << ".."
                                 << "Cannot rename this setup as '..'." + different;
        QTest::newRow("slash") << "a/b"
                               << "Cannot rename this setup as 'a/b': a name cannot hold '/'." +
                                      different;
        QTest::newRow("fdefault") << "fdefault"
                                  << "Cannot rename this setup as 'fdefault'." + different;
        QTest::newRow("good") << "site2" << QString();
        // Only a name that is nothing but "." or ".." is refused. The ".2" must not be taken for
        // an extension either: the file becomes "v1.2.cvc".
        QTest::newRow("dots inside") << "v1.2" << QString();
        // Blanks matter only to the test for an empty name. Three spaces count as empty, but "
        // hall " is accepted and keeps its spaces, giving "/srv/setups/ hall .cvc".
        QTest::newRow("spaces around") << " hall " << QString();
    }
    void nextRefusesANameThatGivesNoFileOfTheSetupsOwn() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        m_env->Prepare(1, 1, "/srv/setups/site1.cvc");
        Open();
        // A widget reports hasFocus() only in the active window, so without this the focus check
        // after a refusal could fail for reasons outside the wizard.
        m_sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_sheet.get()));
        NameEdit()->setText(name);
        m_sheet->next();  // Enter on a fresh start did this three times
        if (message.isEmpty()) {
            QCOMPARE(m_env->boxes.Count(), std::size_t(0));
            QCOMPARE(m_sheet->currentId(), int(CMyPropertySheet::kSystemSetup));
            Next();
            Finish();
            QCOMPARE(QString::fromStdString(m_env->doc.GetPathName()),
                     "/srv/setups/" + name + ".cvc");
            return;
        }
        QCOMPARE(m_sheet->currentId(), int(CMyPropertySheet::kNameSetup));
        QCOMPARE(m_env->boxes.Count(), std::size_t(1));
        QCOMPARE(QString::fromStdString(m_env->boxes.Calls()[0].text), message);
        QCOMPARE(m_env->boxes.Calls()[0].type, MB_ICONHAND);
        QVERIFY(NameEdit()->hasFocus());
        // The whole refused name is selected, so the next key typed replaces it. In the "empty"
        // row both sides are empty and this holds trivially.
        QCOMPARE(NameEdit()->selectedText(), name);
        // The flag is down here while the wizard is still open on its first page, so it cannot be
        // read as a sign that the wizard is showing.
        QVERIFY(!m_sheet->Stage().bWizardMode);
        QCOMPARE(m_env->doc.GetPathName(), std::string("/srv/setups/site1.cvc"));
        // Leaving the box with such a name says nothing: only "fdefault" is refused there.
        if (name == "fdefault") return;
        // Empties the box log, so the count below covers only the direct call to
        // OnKillfocusName(), which returns true for a name it lets pass.
        m_env->boxes.Clear();
        QVERIFY(m_sheet->NameSetupPage().OnKillfocusName());
        QCOMPARE(m_env->boxes.Count(), std::size_t(0));
    }

    void withoutADocumentFinishChangesNothing() {
        // Only the services lose the document; m_env->doc itself lives on, so its modified flag
        // can still be checked. Finish must accept without calling the path setter.
        m_env->services.SetCurrentDoc(nullptr);
        Open();
        QCOMPARE(NameEdit()->text(), QString());
        NameEdit()->setText("orphan");
        Next();
        Next();
        Finish();
        QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
        QVERIFY(m_mruPaths.empty());
        QVERIFY(!m_env->doc.IsModified());
    }

    void nameRuleOnLeavingTheBox_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("fdefault") << "fdefault" << true;
        // The reserved name is matched with its case and as a whole: neither other capitals nor
        // one more character at the end is refused.
        QTest::newRow("FDefault") << "FDefault" << false;
        QTest::newRow("fdefault1") << "fdefault1" << false;
    }
    void nameRuleOnLeavingTheBox() {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        m_env->Prepare(1, 1, "/srv/site1.cvc");
        Open();
        m_sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_sheet.get()));
        NameEdit()->setFocus();
        // The focus may arrive only once events have run, so this retries for a while instead of
        // checking once.
        QTRY_VERIFY(NameEdit()->hasFocus());
        // The box already holds the proposed "site1"; selecting it makes the typed name replace it
        // rather than join it.
        NameEdit()->selectAll();
        QTest::keyClicks(NameEdit(), name);
        QTest::keyClick(NameEdit(), Qt::Key_Tab);
        // Lets whatever was queued when the box lost the focus run, so that the message and the
        // returned focus are in place before the checks.
        QCoreApplication::processEvents();
        if (!refused) {
            QCOMPARE(m_env->boxes.Count(), std::size_t(0));
            QVERIFY(!NameEdit()->hasFocus());
            return;
        }
        // Exactly one box: showing the message and giving the focus back must not set off the rule
        // a second time.
        QCOMPARE(m_env->boxes.Count(), std::size_t(1));
        QCOMPARE(m_env->boxes.Calls()[0].text,
                 std::string("Cannot rename this setup as 'fdefault'.\nPlease enter a different "
                             "name for this setup."));
        QCOMPARE(m_env->boxes.Calls()[0].type, MB_ICONHAND);
        QVERIFY(NameEdit()->hasFocus());
        QCOMPARE(NameEdit()->selectedText(), QString("fdefault"));
    }

    void aNameIsAsLongAsFitsInTheBox() {
        Open();
        NameEdit()->clear();
        NameEdit()->setFocus();
        // Eighty wide letters, typed key by key because the limit concerns what a user can type.
        // The lower bound below rules out a box that takes almost nothing, the upper one proves
        // that typing stopped early, and the last check that the kept text fits the box without
        // scrolling.
        const QString longName(80, QChar('w'));
        QTest::keyClicks(NameEdit(), longName);
        const QString kept = NameEdit()->text();
        QVERIFY(kept.size() > 3);
        QVERIFY(kept.size() < longName.size());
        QVERIFY(NameEdit()->fontMetrics().horizontalAdvance(kept) < NameEdit()->width());
    }

    void nextWithTheReservedNameIsRefusedToo() {
        m_env->Prepare(1, 1, "/srv/site1.cvc");
        Open();
        NameEdit()->setText("fdefault");
        m_sheet->next();  // as Enter does, without the box losing the focus
        QCOMPARE(m_sheet->currentId(), int(CMyPropertySheet::kNameSetup));
        // Next is refused with a single message, even though both leaving the box and leaving the
        // page know the rule.
        QCOMPARE(m_env->boxes.Count(), std::size_t(1));
        QVERIFY(!m_sheet->Stage().bWizardMode);
    }

    void splitterCountIsValidatedLeavingEitherWay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        const QString range = "Please enter an integer between 1 and 17.";
        const QString number = "Please enter an unsigned integer.";
        // 0 and 18 lie just outside the range, 1 and 17 are its ends, so a bound that is off by
        // one fails a row.
        QTest::newRow("0") << "0" << false << range;
        QTest::newRow("18") << "18" << false << range;
        QTest::newRow("empty") << "" << false << number;
        // More than the 4294967295 that 32 unsigned bits hold, so it is expected to be reported as
        // no number and not as out of range.
        QTest::newRow("huge") << "99999999999" << false << number;
        QTest::newRow("1") << "1" << true << QString();
        QTest::newRow("17") << "17" << true << QString();
    }
    void splitterCountIsValidatedLeavingEitherWay() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        for (const bool forward : {true, false}) {
            init();
            m_env->Prepare(1, 1, "/srv/site1.cvc");
            Open();
            Next();
            SetSplitters(text);
            if (forward)
                Next();
            else
                Back();
            // A refused text keeps System Setup in front whichever button was pressed; an accepted
            // one leads to the neighbouring page on that side.
            const int expected = accepted ? (forward ? CMyPropertySheet::kBackgroundMusic
                                                     : CMyPropertySheet::kNameSetup)
                                          : CMyPropertySheet::kSystemSetup;
            QCOMPARE(m_sheet->currentId(), expected);
            if (accepted) {
                QCOMPARE(m_env->boxes.Count(), std::size_t(0));
                // The stage is compared only on the way forward; after Back just the page and the
                // absence of a message are checked.
                if (forward) QCOMPARE(m_sheet->Stage().nSetupSplitters, text.toInt());
                continue;
            }
            QCOMPARE(m_env->boxes.Count(), std::size_t(1));
            QCOMPARE(QString::fromStdString(m_env->boxes.Calls()[0].text), message);
            // Still the 1 of the fresh start: a refused text must not reach the stage.
            QCOMPARE(m_sheet->Stage().nSetupSplitters, 1);
            QCOMPARE(QString(m_sheet->SystemSetupPage().SplitterEdit()->Edit()->selectedText()),
                     text);
        }
    }

    void theSpinReachesZeroAndSeventeen() {
        m_env->Prepare(1, 1, "/srv/site1.cvc");
        Open();
        Next();
        CUpDownEdit* edit = m_sheet->SystemSetupPage().SplitterEdit();
        // From 1 this would give -4, but the spin stops at 0. It can thus reach a value that the
        // page refuses on leaving, as the "0" row above shows.
        edit->stepBy(-5);
        QCOMPARE(edit->text(), QString("0"));
        // 0 + 40 stops at 17, the highest count the page accepts.
        edit->stepBy(40);
        QCOMPARE(edit->text(), QString("17"));
    }

    void systemSetupStartsWithClassBAndOneSplitterEveryTime() {
        m_env->Prepare(0, 9, "/srv/site1.cvc");
        for (int run = 0; run < 2; ++run) {
            Open();
            Next();
            QComboBox* list = m_sheet->SystemSetupPage().ClassList();
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->itemText(0), QString("CLASS_A"));
            QCOMPARE(list->itemText(1), QString("CLASS_B"));
            QCOMPARE(list->currentText(), QString("CLASS_B"));
            QCOMPARE(m_sheet->SystemSetupPage().SplitterEdit()->text(), QString("1"));
            // Leaves CLASS_A and 5 behind before the sheet is rejected. If either were remembered
            // outside the sheet, the second run would start with it and fail.
            list->setCurrentIndex(0);
            SetSplitters("5");
            m_sheet->reject();
        }
    }

    void buttonsFollowTheSteps() {
        m_env->Prepare(1, 1, "/srv/site1.cvc");
        Open();
        QCOMPARE(Buttons().back, false);
        QCOMPARE(Buttons().next, true);
        QCOMPARE(Buttons().finish, false);
        Next();
        QCOMPARE(m_sheet->windowTitle(), QString("System Setup"));
        QCOMPARE(Buttons().back, true);
        QCOMPARE(Buttons().next, true);
        QCOMPARE(Buttons().finish, false);
        Next();
        QCOMPARE(m_sheet->windowTitle(), QString("Background Music Setup"));
        QCOMPARE(Buttons().back, true);
        QCOMPARE(Buttons().next, false);
        QCOMPARE(Buttons().finish, true);
        QVERIFY(m_sheet->button(QWizard::CancelButton)->isEnabled());
    }

    void cancelOnAnyPageChangesNothing_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("Name Setup") << 0;
        QTest::newRow("System Setup") << 1;
        QTest::newRow("Background Music Setup") << 2;
    }
    void cancelOnAnyPageChangesNothing() {
        // The number is both how many times Next is clicked and the page id expected afterwards,
        // so this relies on the ids running 0, 1, 2 in the order of the steps.
        QFETCH(int, page);
        m_env->Prepare(0, 2, "/srv/site1.cvc");
        // A flag in the document that must survive Clear All on the last page followed by Cancel.
        m_env->doc.SetBackgroundMusic(5, 1);
        m_env->doc.SetModifiedFlag(false);
        // A copy, not a reference: it has to keep the old values if the document changes.
        const CSetup before = m_env->doc.Setup();
        Open();
        NameEdit()->setText("other");
        for (int i = 0; i < page; ++i) Next();
        QCOMPARE(m_sheet->currentId(), page);
        // Only the last page has this button. Pressing it makes a staged change there that Cancel
        // has to throw away, as "other" is on the first page.
        if (page == 2)
            Click(qobject_cast<QAbstractButton*>(
                m_sheet->BackgroundMusicPage().Control(IDC_CLEAR_ALL_ZONES)));
        Click(m_sheet->button(QWizard::CancelButton));
        QCOMPARE(m_sheet->result(), int(QDialog::Rejected));
        QVERIFY(m_env->doc.Setup() == before);
        QCOMPARE(m_env->doc.GetPathName(), std::string("/srv/site1.cvc"));
        QVERIFY(!m_env->doc.IsModified());
        QVERIFY(m_mruPaths.empty());
        QVERIFY(!m_sheet->Stage().bWizardMode);
    }

    void escapeCancelsToo() {
        m_env->Prepare(0, 2, "/srv/site1.cvc");
        Open();
        Next();
        // Sent to the sheet itself on the middle page; it has to end with the same result as the
        // Cancel button.
        QTest::keyClick(m_sheet.get(), Qt::Key_Escape);
        QCOMPARE(m_sheet->result(), int(QDialog::Rejected));
        QVERIFY(!m_sheet->Stage().bWizardMode);
        QVERIFY(!m_env->doc.IsModified());
    }

    void backToNameSetupAndNextStagesTheNameAgain() {
        m_env->Prepare(1, 1, "/srv/site1.cvc");
        Open();
        NameEdit()->setText("first");
        Next();
        Back();
        QCOMPARE(m_sheet->currentId(), int(CMyPropertySheet::kNameSetup));
        // Leaving the page again must overwrite the staged "first"; a name staged only once would
        // give "/srv/first.cvc".
        NameEdit()->setText("second");
        Next();
        Next();
        Finish();
        QCOMPARE(m_env->doc.GetPathName(), std::string("/srv/second.cvc"));
    }
};

QTEST_MAIN(WizardTest)
#include "WizardTest.moc"
