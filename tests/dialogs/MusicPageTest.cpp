// The background music page, as the wizard's last page and alone in its one-page sheet:
// the boxes, the disabling rule, Clear All and Set All, the state across Back and Next, and
// what OK, Apply, Cancel and Finish leave in the document.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWizard>
#include <memory>

#include "DialogFixture.h"
#include "dialogs/CommPropertyPage.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/SinglePageSheet.h"
#include "dialogs/UpDownEdit.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Indices of the enabled boxes.
std::vector<int> EnabledZones(const CCommPropertyPage& page) {
    // Indices are gathered in rising order, so comparing with FirstZones checks both how many
    // boxes are enabled and that they run without a gap from the first.
    std::vector<int> enabled;
    for (int i = 0; i < kBackgroundMusicZones; ++i) {
        if (page.ZoneBox(i)->isEnabled()) enabled.push_back(i);
    }
    return enabled;
}

// Gives 0 to count - 1, so 2 yields {0, 1} and 0 yields an empty list, which stands for no enabled
// box.
std::vector<int> FirstZones(int count) {
    std::vector<int> zones;
    for (int i = 0; i < count; ++i) zones.push_back(i);
    return zones;
}

// Reads all the flags, including those beyond the active zones, so that a comparison also catches
// a flag stored for a disabled box.
std::vector<int> DocumentFlags(const CCvcconfigDoc& doc) {
    std::vector<int> flags;
    for (int i = 0; i < kBackgroundMusicZones; ++i) flags.push_back(doc.GetBackgroundMusic(i));
    return flags;
}

}  // namespace

// Opens the page in one of two ways, WizardToMusic or Alone, and both leave it in m_page for the
// checks. Tests prepare the document before opening, act through clicks, then compare the
// document's flags with what the closing button should have left.
class MusicPageTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<DialogEnv> m_env;
    std::unique_ptr<CMyPropertySheet> m_wizard;
    std::unique_ptr<CSinglePageSheet> m_sheet;
    // Points into the open wizard or sheet without owning it, so it is valid only while that
    // window exists.
    CCommPropertyPage* m_page = nullptr;

    // Runs the wizard up to its last page with the given class position and splitters.
    void WizardToMusic(int classIndex, const QString& splitters) {
        m_wizard = std::make_unique<CMyPropertySheet>(m_env->services);
        m_wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_wizard.get()));
        Click(m_wizard->button(QWizard::NextButton));
        m_wizard->SystemSetupPage().ClassList()->setCurrentIndex(classIndex);
        // The text goes straight into the edit inside the control, as typing would leave it; the
        // Next click that follows takes it to the music page.
        m_wizard->SystemSetupPage().SplitterEdit()->Edit()->setText(splitters);
        Click(m_wizard->button(QWizard::NextButton));
        // If the wizard refused a page, this check returns before m_page is set.
        QCOMPARE(m_wizard->currentId(), int(CMyPropertySheet::kBackgroundMusic));
        m_page = &m_wizard->BackgroundMusicPage();
    }
    // Shows the page in its own sheet, which opens on the flags the document holds at that moment.
    // Flags a test wants to see in the boxes therefore have to be set before this call.
    void Alone() {
        m_page = new CCommPropertyPage(m_env->services);
        m_sheet = std::make_unique<CSinglePageSheet>(m_page);
        m_sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sheet.get()));
    }
    // Looks the label up by object name and gives null when none matches.
    QLabel* Label(const char* name) const { return m_page->findChild<QLabel*>(name); }
    // The cast gives null for a control that is not a button, which Click reports as a failure.
    QAbstractButton* Button(int id) const {
        return qobject_cast<QAbstractButton*>(m_page->Control(id));
    }

  private slots:
    // Qt Test calls this before each test function and each data row, so no document state passes
    // from one to the next.
    void init() { m_env = std::make_unique<DialogEnv>(); }
    // The windows go before the environment because they were built on its services and document.
    void cleanup() {
        m_wizard.reset();
        m_sheet.reset();
        m_env.reset();
        m_page = nullptr;
    }

    void boxesAreNumberedInRowsOfTen() {
        Alone();
        for (int i = 0; i < kBackgroundMusicZones; ++i) {
            QCheckBox* box = m_page->ZoneBox(i);
            QCOMPARE(m_page->Control(IDC_FIRST_ZONE_BOX + i), box);
            // The number is padded to two digits: index 6 reads "07" and index 67 reads "68".
            QCOMPARE(box->text(), QString("%1").arg(i + 1, 2, 10, QChar('0')));
        }
        // Same row, next column; next row, same column.
        QCOMPARE(m_page->ZoneBox(1)->y(), m_page->ZoneBox(0)->y());
        QVERIFY(m_page->ZoneBox(1)->x() > m_page->ZoneBox(0)->x());
        QCOMPARE(m_page->ZoneBox(10)->x(), m_page->ZoneBox(0)->x());
        QVERIFY(m_page->ZoneBox(10)->y() > m_page->ZoneBox(0)->y());
        // Index 60 starts the seventh row, so it lines up with the first column.
        QCOMPARE(m_page->ZoneBox(60)->x(), m_page->ZoneBox(0)->x());
        QCOMPARE(Button(IDC_CLEAR_ALL_ZONES)->text(), QString("Clear All"));
        QCOMPARE(Button(IDC_SET_ALL_ZONES)->text(), QString("Set All"));
    }

    // The two active zones keep their checks; the 66 disabled boxes leave nothing set.
    void wizardClassAOneSplitterEnablesTwoAndFinishStoresThem() {
        // The document starts with 68 active zones, so the 2 seen later can only come from the
        // values chosen in the wizard.
        m_env->Prepare(1, 17, "/srv/site1.cvc");
        WizardToMusic(0, "1");
        QCOMPARE(EnabledZones(*m_page), FirstZones(2));
        QCOMPARE(Label("labelCount")->text(), QString("2 active zones: 1 splitter x CLASS_A"));
        QVERIFY(Label("labelWizardNote")->isVisible());
        QCOMPARE(Label("labelWizardNote")->text(),
                 QString("The logical zones and their names are kept from the current setup. "
                         "Nothing is saved until File > Save."));
        // Every box is checked, the disabled ones too, although this test set no flag in the
        // document: the wizard starts from all checked.
        for (int i = 0; i < kBackgroundMusicZones; ++i) QVERIFY(m_page->ZoneBox(i)->isChecked());
        Click(m_wizard->button(QWizard::FinishButton));
        // Finish keeps the checks of enabled boxes only, so indices 0 and 1 stay set and the rest
        // are stored as 0.
        std::vector<int> expected(kBackgroundMusicZones, 0);
        expected[0] = expected[1] = 1;
        QCOMPARE(DocumentFlags(m_env->doc), expected);
        QCOMPARE(m_env->doc.GetAudioClass(), 0);
        QCOMPARE(m_env->doc.GetSplitterCount(), 1);
    }

    void wizardClearAllReachesDisabledBoxes() {
        m_env->Prepare(1, 1, "/srv/site1.cvc");
        // With all flags set beforehand, the zeros at the end must have been written by Finish.
        for (int i = 0; i < kBackgroundMusicZones; ++i) m_env->doc.SetBackgroundMusic(i, 1);
        WizardToMusic(0, "1");
        Click(Button(IDC_CLEAR_ALL_ZONES));
        // With two active zones box 67 is disabled, yet Clear All unchecks it.
        QVERIFY(!m_page->ZoneBox(67)->isChecked());
        Click(m_wizard->button(QWizard::FinishButton));
        QCOMPARE(DocumentFlags(m_env->doc), std::vector<int>(kBackgroundMusicZones, 0));
    }

    // Goes from 4 active zones to 2 and then to 68, with one box unchecked at the start. The check
    // must outlive each change of the count, while the enabled range follows the new count every
    // time.
    void wizardChecksSurviveBackAndNextWithNewDisabling() {
        m_env->Prepare(1, 1, "/srv/site1.cvc");
        WizardToMusic(1, "1");
        QCOMPARE(EnabledZones(*m_page), FirstZones(4));
        Click(m_page->ZoneBox(1));
        QVERIFY(!m_page->ZoneBox(1)->isChecked());
        Click(m_wizard->button(QWizard::BackButton));
        QCOMPARE(m_wizard->currentId(), int(CMyPropertySheet::kSystemSetup));
        // Back has already put the unchecked box into the wizard's staged data, before Finish
        // writes anything to the document.
        QCOMPARE(m_wizard->Stage().nSetupMusic[1], 0);
        m_wizard->SystemSetupPage().ClassList()->setCurrentIndex(0);
        Click(m_wizard->button(QWizard::NextButton));
        QVERIFY(!m_page->ZoneBox(1)->isChecked());
        QVERIFY(m_page->ZoneBox(0)->isChecked());
        QCOMPARE(EnabledZones(*m_page), FirstZones(2));
        // And back to more zones: Back enabled them again.
        Click(m_wizard->button(QWizard::BackButton));
        m_wizard->SystemSetupPage().ClassList()->setCurrentIndex(1);
        // Class B gives 4 zones per splitter, so 17 splitters enable 4 x 17 = 68, all of the
        // boxes.
        m_wizard->SystemSetupPage().SplitterEdit()->Edit()->setText("17");
        Click(m_wizard->button(QWizard::NextButton));
        QCOMPARE(EnabledZones(*m_page), FirstZones(68));
        Click(m_wizard->button(QWizard::FinishButton));
        QCOMPARE(m_env->doc.GetBackgroundMusic(1), 0);
        QCOMPARE(m_env->doc.GetBackgroundMusic(0), 1);
    }

    // Each row gives its values in the order of the columns. The counts fit 2 x (class + 1) x
    // splitters: class code 5 with 3 splitters gives 12 x 3 = 36, and class code -2 gives -6,
    // which enables no box.
    void aloneEnablesTheActiveCount_data() {
        QTest::addColumn<int>("audioClass");
        QTest::addColumn<int>("splitters");
        QTest::addColumn<int>("enabled");
        QTest::addColumn<QString>("shown");  // the count, or why no box can change
        QTest::newRow("class B, 17 splitters")
            << 1 << 17 << 68 << "68 active zones: 17 splitters x CLASS_B";
        QTest::newRow("class A, 1 splitter")
            << 0 << 1 << 2 << "2 active zones: 1 splitter x CLASS_A";
        QTest::newRow("class B, 3 splitters")
            << 1 << 3 << 12 << "12 active zones: 3 splitters x CLASS_B";
        QTest::newRow("class 5, 3 splitters")
            << 5 << 3 << 36 << "36 active zones: 3 splitters x audio class code 5";
        QTest::newRow("negative product")
            << -2 << 3 << 0
            << "No zone can be chosen: audio class code -2 is neither CLASS_A nor CLASS_B. "
               "Choose the audio class on the main form first.";
        QTest::newRow("no splitters") << 0 << 0 << 0
                                      << "No zone can be chosen: the setup has 0 splitters. "
                                         "Enter 1 to 17 splitters on the main form first.";
    }
    void aloneEnablesTheActiveCount() {
        QFETCH(int, audioClass);
        QFETCH(int, splitters);
        QFETCH(int, enabled);
        QFETCH(QString, shown);
        m_env->Prepare(audioClass, splitters);
        // Box 40 is active only in the row with 68 zones. In the others it must still show its
        // flag while disabled.
        m_env->doc.SetBackgroundMusic(40, 1);
        m_env->doc.SetModifiedFlag(false);
        Alone();
        QCOMPARE(m_sheet->windowTitle(), QString());
        QCOMPARE(EnabledZones(*m_page), FirstZones(enabled));
        QVERIFY(m_page->ZoneBox(40)->isChecked());
        QVERIFY(!m_page->ZoneBox(39)->isChecked());
        QCOMPARE(Label("labelCount")->text(), shown);
        // Alone the page changes the flags only: no word about the wizard's setup.
        QVERIFY(!Label("labelWizardNote")->isVisible());
    }

    void aloneOkWithoutChangesStoresAndMarksModified() {
        m_env->Prepare(0, 2);
        m_env->doc.SetBackgroundMusic(3, 1);
        m_env->doc.SetModifiedFlag(false);
        const std::vector<int> before = DocumentFlags(m_env->doc);
        // Taken after the setup calls, so that only refreshes caused by the sheet would change the
        // count.
        const int updatesBefore = m_env->view.updates;
        Alone();
        QVERIFY(!m_sheet->ApplyButton()->isEnabled());
        Click(m_sheet->OkButton());
        QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
        // OK stores and marks the document even though no box changed and Apply was never enabled.
        QVERIFY(m_env->doc.IsModified());
        QCOMPARE(DocumentFlags(m_env->doc), before);
        QCOMPARE(m_env->view.updates, updatesBefore);  // the form shows no music flags
    }

    void aloneApplyStoresTheClickedBoxes() {
        m_env->Prepare(1, 17);
        Alone();
        Click(m_page->ZoneBox(9));
        QVERIFY(m_sheet->ApplyButton()->isEnabled());
        Click(m_sheet->ApplyButton());
        QCOMPARE(m_env->doc.GetBackgroundMusic(9), 1);
        // Storing ends the pending change, so Apply is disabled again while the sheet stays open.
        QVERIFY(!m_sheet->ApplyButton()->isEnabled());
        QVERIFY(m_sheet->isVisible());
        // All 68 zones are active here, so Set All followed by OK stores 1 in every flag.
        Click(Button(IDC_SET_ALL_ZONES));
        Click(m_sheet->OkButton());
        QCOMPARE(DocumentFlags(m_env->doc), std::vector<int>(kBackgroundMusicZones, 1));
    }

    void aloneCancelKeepsFlagsAndModifiedFlag() {
        m_env->Prepare(1, 17);
        m_env->doc.SetBackgroundMusic(7, 1);
        m_env->doc.SetModifiedFlag(false);
        const std::vector<int> before = DocumentFlags(m_env->doc);
        Alone();
        // Set All checks the other boxes and the next click unchecks box 7, the only one that was
        // set. Every box now differs from the document, so a single stored flag would show up
        // below.
        Click(Button(IDC_SET_ALL_ZONES));
        Click(m_page->ZoneBox(7));
        Click(m_sheet->CancelButton());
        QCOMPARE(m_sheet->result(), int(QDialog::Rejected));
        QCOMPARE(DocumentFlags(m_env->doc), before);
        QVERIFY(!m_env->doc.IsModified());
    }

    void aloneWithoutADocumentShowsNothingToChange() {
        // The document object still exists but is no longer current, which lets the last check
        // show that OK did not touch it.
        m_env->services.SetCurrentDoc(nullptr);
        Alone();
        QVERIFY(EnabledZones(*m_page).empty());
        QCOMPARE(Label("labelCount")->text(),
                 QString("No setup is open, so there are no zones to choose."));
        Click(m_sheet->OkButton());
        QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
        QVERIFY(!m_env->doc.IsModified());
    }
};

// Creates the application object the widgets need, then runs the private slots as tests, except
// init, cleanup and the _data slot, which Qt Test calls around them.
QTEST_MAIN(MusicPageTest)
#include "MusicPageTest.moc"
