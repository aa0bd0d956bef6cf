// The document's life in the desktop program: open, save, the save question, the reports,
// the recent-file list and the window title, with the real main form on the document.

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "LifecycleProgram.h"
#include "SetupSamples.h"
#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "document/FileIo.h"
#include "document/SetupFile.h"
#include "document/SetupFileFormat.h"
#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/FileDialogs.h"
#include "lifecycle/RecentFiles.h"
#include "log/LogFile.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingOutputList.h"
#include "support/SetupRuleCases.h"
#include "support/TempFolder.h"

using namespace corvane;
using namespace corvane::test;

// Drives open, save, save question, close and recent-file commands through DocumentLifecycle and
// checks what they leave in the document, the form, the window title, the message boxes and on
// disk. Nearly every test builds its own Program on a temporary folder; message boxes take their
// answers from a queue and the save dialog takes its name from dialogs.saveName, so nothing waits
// for a person. Tests that type without opening a file first make the document current, set its
// values and call OnInitialUpdate, since a save reads the fields back. Answers must be queued
// before the call that asks.
class DocumentLifecycleTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before each test function and each data row, so no row sees another's
    // files. Assigning m_dir deletes the previous folder with its contents, and the log is then
    // started in the new one.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        g_LogFile.StartLog(m_dir->path().toStdString());
    }
    // Log lines still waiting are written here, while their folder exists; the next init() removes
    // it.
    void cleanup() { g_LogFile.FlushPending(); }

    // The open fails and returns false, yet the document must still become the current one, so
    // that the program goes on with an empty, unmodified, unnamed setup.
    void startupOpenOfAMissingFileStillSetsTheCurrentDocument() {
        Program p(m_dir->path());
        QCOMPARE(p.app.GetCurrentDoc(), nullptr);
        QVERIFY(!p.lifecycle.OpenDocumentFile(Path("setup.cvc")));
        QCOMPARE(p.app.GetCurrentDoc(), &p.doc);
        QCOMPARE(p.boxes.Count(), std::size_t{1});
        QVERIFY(p.boxes.Texts()[0].find("\"setup.cvc\"") != std::string::npos);
        // rfind with position 0 can match only at the start, so this tests that the text begins
        // with the words.
        QVERIFY(p.boxes.Texts()[0].rfind("Cannot open", 0) == 0);
        QCOMPARE(p.doc.GetPathName(), std::string());
        QVERIFY(!p.doc.IsModified());
        // windowTitle() returns the text with Qt's [*] placeholder still in it; whether the mark
        // is shown is a separate state, read with isWindowModified().
        QCOMPARE(p.window.windowTitle(), QStringLiteral("Untitled[*] - RK7 Corvane Programmer"));
    }

    // Filling the fields from a file changes them just as typing does, but only typing may mark
    // the setup as modified. The test checks both sides: no mark after the open, a mark after
    // "Bar" is typed.
    void openShowsTheFileWithoutMarkingIt() {
        Program p(m_dir->path());
        WriteSample("worked.cvc", testing::WorkedExample());
        QVERIFY(p.lifecycle.OpenDocumentFile(Path("worked.cvc")));
        QCOMPARE(p.Edit(GetNameCtrlId(0))->text(), QStringLiteral("Lobby"));
        QCOMPARE(p.view.ComponentCell(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(p.Edit(IDC_NO_SPLIT)->text(), QStringLiteral("2"));
        QVERIFY(!p.doc.IsModified());
        QCOMPARE(p.doc.GetPathName(), Path("worked.cvc").toStdString());
        QCOMPARE(p.window.windowTitle(), QStringLiteral("worked.cvc[*] - RK7 Corvane Programmer"));
        QVERIFY(!p.window.isWindowModified());
        p.Type(GetNameCtrlId(1), "Bar");
        // The test calls UpdateTitle itself so that the window takes up the document's modified
        // state before it is checked.
        p.lifecycle.UpdateTitle();
        QVERIFY(p.window.isWindowModified());
    }

    // A setup that breaks a rule opens as it is; the output list says what keeps it from
    // being sent, and a setup that keeps them adds nothing.
    void openListsWhatKeepsTheSetupFromBeingSent() {
        Program p(m_dir->path());
        RecordingOutputList output;
        p.app.SetOutputList(&output);
        CSetup setup = HotelSetup();
        // 20 falls in the gap between the two admitted ranges, 1 to 16 and 71 to 74. Both indexes
        // count from zero, so [0][0] is reported below as Logical Zone 91, component 1.
        setup.zoneComponents[0][0] = 20;  // a 16-zone installation
        WriteSample("hotel.cvc", setup);
        QVERIFY(p.lifecycle.OpenDocumentFile(Path("hotel.cvc")));
        QCOMPARE(p.view.ComponentCell(0, 0)->text(), QStringLiteral("20"));
        // The value that breaks the rule is neither corrected nor dropped: the document holds
        // exactly what the file held.
        QVERIFY(p.doc.Setup() == setup);
        QCOMPARE(output.Lines(),
                 (std::vector<std::string>{
                     "hotel.cvc cannot be sent until these are put right:",
                     "  Logical Zone 91, component 1: Zone ID 20 is out of range (Class B with 4 "
                     "splitters admits 1 to 16 and 71 to 74)"}));
        QCOMPARE(p.boxes.Count(), std::size_t{0});

        WriteSample("ready.cvc", HotelSetup());
        QVERIFY(p.lifecycle.OpenDocumentFile(Path("ready.cvc")));
        // The two lines are those of hotel.cvc; the valid file added none and did not clear the
        // earlier ones.
        QCOMPARE(output.Count(), std::size_t{2});
    }

    // A file has to be read and checked as a whole before the open document changes. The sentinel
    // setup is opened first so that a setup partly overwritten, or reset to empty, would show in
    // the comparisons.
    void invalidFileLeavesEverythingAsItWas() {
        Program p(m_dir->path());
        WriteSample("sentinel.cvc", testing::SentinelSetup());
        QVERIFY(p.lifecycle.OpenDocumentFile(Path("sentinel.cvc")));
        const std::vector<std::uint8_t> worked = SerializeSetup(testing::WorkedExample());
        // Keeping only the first 280 bytes leaves a good beginning and an end that is missing, so
        // the fault comes to light only after part of the file has been read.
        WriteBytes("cut.cvc", {worked.begin(), worked.begin() + 280});  // inside the names
        p.boxes.Clear();

        QVERIFY(!p.lifecycle.OpenDocumentFile(Path("cut.cvc")));
        QCOMPARE(p.boxes.Count(), std::size_t{1});
        const std::string report = p.boxes.Texts()[0];
        QVERIFY2(report.find("\"cut.cvc\" is not a valid setup file") != std::string::npos,
                 report.c_str());
        QVERIFY(p.doc.Setup() == testing::SentinelSetup());
        QCOMPARE(p.doc.GetPathName(), Path("sentinel.cvc").toStdString());
        QVERIFY(!p.doc.IsModified());
        QCOMPARE(p.Edit(GetNameCtrlId(4))->text(), QStringLiteral("Kitchen"));
        // A file that could not be opened does not enter the recent list.
        QCOMPARE(p.recent.Files(), QStringList{Path("sentinel.cvc")});
    }

    // Builds the worked example by hand, partly through the document and partly through the form,
    // and compares the saved file byte for byte with the serialized example. A change to that
    // sample must be made here too.
    void saveWritesWhatTheFormShows() {
        Program p(m_dir->path());
        p.app.SetCurrentDoc(&p.doc);
        p.doc.SetAudioClass(1);
        p.doc.SetSplitterCount(2);
        // This must follow the class and splitter count, so that the fields show them: the save
        // takes the fields back into the document, and an unset splitter field would bring up a
        // prompt.
        p.view.OnInitialUpdate();
        p.Type(GetNameCtrlId(0), "Lobby");
        p.Type(GetComponentCtrlId(0, 0), "1");
        p.Type(GetComponentCtrlId(0, 1), "2");
        p.doc.SetBackgroundMusic(0, 1);
        p.doc.SetBackgroundMusic(2, 1);
        p.dialogs.saveName = Path("typed-without-extension");

        QVERIFY(p.lifecycle.OnFileSave());  // untitled: asks for a name
        // Each save dialog leaves one suggestion, so the count tells how often a name was asked
        // for. It is still 1 after the second save.
        QCOMPARE(p.dialogs.suggestions.size(), 1);
        // The name given had no extension; the save adds .cvc, and the document, title and file
        // all carry the full name.
        const QString written = Path("typed-without-extension.cvc");
        std::vector<std::uint8_t> bytes;
        std::string error;
        QVERIFY(ReadWholeFile(written.toStdString(), bytes, error));
        QCOMPARE(bytes, SerializeSetup(testing::WorkedExample()));
        QVERIFY(!p.doc.IsModified());
        QCOMPARE(p.doc.GetPathName(), written.toStdString());
        QCOMPARE(p.window.windowTitle(),
                 QStringLiteral("typed-without-extension.cvc[*] - RK7 Corvane Programmer"));

        // A later save goes to the same file without asking.
        p.Type(GetNameCtrlId(1), "Bar");
        QVERIFY(p.lifecycle.OnFileSave());
        QCOMPARE(p.dialogs.suggestions.size(), 1);
        CSetup back;
        QVERIFY(ReadSetupFile(written.toStdString(), back, error));
        QCOMPARE(back.zoneNames[1], std::string("Bar"));
    }

    // The fields are taken over in order and the transfer stops at the first one refused. The
    // count was 3 and the file holds 0, so the typed number reached its member before the range
    // check refused it, while the zone name, which comes later, did not.
    void saveWithZeroSplittersPromptsAndWritesZero() {
        Program p(m_dir->path());
        p.app.SetCurrentDoc(&p.doc);
        p.doc.SetSplitterCount(3);
        p.view.OnInitialUpdate();
        p.Type(IDC_NO_SPLIT, "0");
        p.Type(GetNameCtrlId(0), "Not reached");
        p.dialogs.saveName = Path("zero.cvc");
        // The file is written as the members stood, but the name typed did not reach it: the
        // setup stays modified and the caller must not go on as after a save.
        QVERIFY(!p.lifecycle.OnFileSaveAs());
        QCOMPARE(p.boxes.Texts(),
                 std::vector<std::string>{"Please enter an integer between 1 and 17."});
        CSetup back;
        std::string error;
        QVERIFY(ReadSetupFile(Path("zero.cvc").toStdString(), back, error));
        QCOMPARE(back.settings[kSettingSplitters], 0);
        QCOMPARE(back.zoneNames[0], std::string());
        QVERIFY(p.doc.IsModified());
        QVERIFY(p.window.isWindowModified());
        // The file was written, so the document takes its name even though the save returns false.
        QCOMPARE(p.doc.GetPathName(), Path("zero.cvc").toStdString());
        QCOMPARE(p.Edit(GetNameCtrlId(0))->text(), QStringLiteral("Not reached"));

        // Closing still asks; yes meets the same field and keeps the window open.
        p.boxes.Clear();
        // One answer is queued, for the save question; the prompt about the splitter count follows
        // without one.
        p.boxes.QueueAnswer(IDYES);
        QVERIFY(!p.lifecycle.SaveModified());
        QCOMPARE(p.boxes.Texts(),
                 (std::vector<std::string>{"Save changes to zero.cvc?",
                                           "Please enter an integer between 1 and 17."}));
        // Once the field holds a valid count the whole form reaches the file.
        p.Type(IDC_NO_SPLIT, "2");
        QVERIFY(p.lifecycle.OnFileSave());
        QVERIFY(ReadSetupFile(Path("zero.cvc").toStdString(), back, error));
        QCOMPARE(back.zoneNames[0], std::string("Not reached"));
        QVERIFY(!p.doc.IsModified());
    }

    // The wizard only names the setup; the first save under that name asks before it
    // replaces a file that is already there, as Save As does.
    void firstSaveUnderTheWizardsNameAsksBeforeReplacing_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("otherName");  // what Save As then gives; empty: cancelled
        QTest::addColumn<bool>("saved");
        QTest::newRow("no file of that name: no question") << false << 0 << "" << true;
        QTest::newRow("yes replaces it") << true << int(IDYES) << "" << true;
        QTest::newRow("no asks for another name") << true << int(IDNO) << "other.cvc" << true;
        QTest::newRow("no, then cancel: nothing saved") << true << int(IDNO) << "" << false;
    }
    void firstSaveUnderTheWizardsNameAsksBeforeReplacing() {
        QFETCH(bool, exists);
        QFETCH(int, answer);
        QFETCH(QString, otherName);
        QFETCH(bool, saved);
        Program p(m_dir->path());
        p.app.SetCurrentDoc(&p.doc);
        p.doc.SetSplitterCount(2);
        p.view.OnInitialUpdate();
        if (exists) WriteSample("site2.cvc", testing::SentinelSetup());
        // Taken before the save, so that the rows that answer no can show the existing file kept
        // its bytes.
        const QByteArray before = ReadAll(Path("site2.cvc"));
        p.lifecycle.TakeWizardPathName(Path("site2.cvc").toStdString());
        p.Type(GetNameCtrlId(0), "New site");
        // An answer of 0 marks the row where no question is expected, so nothing is queued.
        if (answer != 0) p.boxes.QueueAnswer(answer);
        p.dialogs.saveName = otherName.isEmpty() ? QString() : Path(otherName);

        QCOMPARE(p.lifecycle.OnFileSave(), saved);
        if (exists) {
            QCOMPARE(p.boxes.Texts(), std::vector<std::string>{
                                          "site2.cvc already exists.\nDo you want to replace it?"});
            QCOMPARE(p.boxes.Calls()[0].type, MB_YESNO | MB_ICONEXCLAMATION);
        } else {
            QCOMPARE(p.boxes.Count(), std::size_t{0});
        }
        // True when the save goes to site2.cvc itself, either because no such file exists or
        // because the answer was yes. With IDNO and other.cvc it is false: the dialog must have
        // opened with site2.cvc suggested, and the setup lands in other.cvc.
        const bool replaced = !exists || answer == IDYES;
        QCOMPARE(p.dialogs.suggestions, replaced ? QStringList() : QStringList{Path("site2.cvc")});
        if (!replaced) QCOMPARE(ReadAll(Path("site2.cvc")), before);
        const QString target = replaced ? Path("site2.cvc") : Path(otherName);
        QCOMPARE(p.doc.IsModified(), !saved);
        // In the cancelled row otherName is empty and target names no file, so the test has to end
        // before target is used.
        if (!saved) return;
        CSetup back;
        std::string error;
        QVERIFY(ReadSetupFile(target.toStdString(), back, error));
        QCOMPARE(back.zoneNames[0], std::string("New site"));
        QCOMPARE(p.doc.GetPathName(), target.toStdString());

        // A save after that knows the file is this setup's own: no question.
        p.boxes.Clear();
        p.Type(GetNameCtrlId(1), "Bar");
        QVERIFY(p.lifecycle.OnFileSave());
        QCOMPARE(p.boxes.Count(), std::size_t{0});
    }

    // The folder in the path does not exist, so the file cannot be created. A failed save must not
    // take over the new name or list it as recent, and the setup must still count as unsaved.
    void failedSaveIsReportedAndKeepsTheDocumentModified() {
        Program p(m_dir->path());
        p.app.SetCurrentDoc(&p.doc);
        p.view.OnInitialUpdate();
        // Cleared first, so that the flag found set at the end comes from the save attempt.
        p.doc.SetModifiedFlag(false);
        p.dialogs.saveName = Path("no-such-folder/setup.cvc");
        QVERIFY(!p.lifecycle.OnFileSaveAs());
        QCOMPARE(p.boxes.Count(), std::size_t{2});  // the splitters prompt, then the report
        QVERIFY(p.boxes.Texts()[1].rfind("Cannot save the file \"setup.cvc\"", 0) == 0);
        QVERIFY(p.doc.IsModified());
        QCOMPARE(p.doc.GetPathName(), std::string());
        QVERIFY(p.recent.Files().isEmpty());
    }

    void saveQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("savedFirst");
        QTest::newRow("cancel keeps the setup") << int(IDCANCEL) << false << false;
        QTest::newRow("no discards it") << int(IDNO) << true << false;
        QTest::newRow("yes saves it first") << int(IDYES) << true << true;
    }
    void saveQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        QFETCH(bool, savedFirst);
        Program p(m_dir->path());
        WriteSample("other.cvc", testing::WorkedExample());
        p.app.SetCurrentDoc(&p.doc);
        // A valid count lets the yes row save without the splitter prompt. The flag is cleared
        // before the form is filled, so the check after it sees only what the form's own writes
        // did.
        p.doc.SetSplitterCount(4);
        p.doc.SetModifiedFlag(false);
        p.view.OnInitialUpdate();             // the form's own writes are not edits
        QVERIFY(p.lifecycle.SaveModified());  // nobody touched it: no question
        QCOMPARE(p.boxes.Count(), std::size_t{0});

        p.Type(GetNameCtrlId(2), "Patio");
        p.dialogs.saveName = Path("first.cvc");
        p.boxes.QueueAnswer(answer);
        QCOMPARE(p.lifecycle.OpenDocumentFile(Path("other.cvc")), opened);
        QCOMPARE(p.boxes.Calls().front().text, std::string("Save changes to Untitled?"));
        QCOMPARE(p.boxes.Calls().front().type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        // first.cvc can come only from the save that a yes starts, so its presence shows that the
        // old setup was written before the other was opened.
        QCOMPARE(QFileInfo::exists(Path("first.cvc")), savedFirst);
        // The worked example has no third zone name, so the field is empty once other.cvc is
        // shown; after a cancel it still holds the typed text.
        QCOMPARE(p.Edit(GetNameCtrlId(2))->text(), opened ? QString() : QStringLiteral("Patio"));
    }

    // SaveModified returns whether the caller may go on: false for cancel, true for no. Cancel
    // leaves the setup modified, which is why the second call asks again.
    void closing() {
        Program p(m_dir->path());
        p.app.SetCurrentDoc(&p.doc);
        p.doc.SetModifiedFlag(true);
        p.boxes.QueueAnswer(IDCANCEL);
        QVERIFY(!p.lifecycle.SaveModified());
        p.boxes.QueueAnswer(IDNO);
        QVERIFY(p.lifecycle.SaveModified());
        p.lifecycle.OnCloseDocument();
        QCOMPARE(p.app.GetCurrentDoc(), nullptr);
        QCOMPARE(p.app.GetActiveZoneCount(), 0);
    }

    void recentFiles() {
        Program p(m_dir->path());
        for (const char* name : {"a.cvc", "b.cvc", "c.cvc", "d.cvc", "e.cvc"}) {
            WriteSample(name, testing::WorkedExample());
            QVERIFY(p.lifecycle.OpenDocumentFile(Path(name)));
        }
        // The list holds four entries, newest first. Five files were opened, so a.cvc, the oldest,
        // has dropped out.
        const QStringList expected{Path("e.cvc"), Path("d.cvc"), Path("c.cvc"), Path("b.cvc")};
        QCOMPARE(p.recent.Files(), expected);
        // Choosing a listed file moves it to the front instead of adding it twice: e, d, c, b
        // becomes c, e, d, b, still four entries.
        QVERIFY(p.lifecycle.OpenRecentFile(Path("c.cvc")));
        QCOMPARE(p.recent.Files().front(), Path("c.cvc"));
        QCOMPARE(p.recent.Files().size(), 4);
        // Kept in the settings shortly after the change (not while the opening window
        // waits for it): a later run sees the same list.
        const QString settings = m_dir->path() + "/settings.ini";
        QVERIFY(p.recent.IsWritePending());
        // A second list on the same settings file sees only what has reached the disk, which is
        // nothing while the write is pending.
        QVERIFY(CRecentFiles(settings).Files().isEmpty());
        // The macro runs the event loop while it waits, which lets the delayed write happen; ten
        // times the delay leaves room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!p.recent.IsWritePending(), 10 * CRecentFiles::kWriteDelayMs);
        QCOMPARE(CRecentFiles(settings).Files(), p.recent.Files());
        // An entry whose file has gone leaves the list when chosen.
        QVERIFY(QFile::remove(Path("d.cvc")));
        QVERIFY(!p.lifecycle.OpenRecentFile(Path("d.cvc")));
        QVERIFY(!p.recent.Files().contains(Path("d.cvc")));
    }

    // A change still waiting when the list goes (the program's end) is written then.
    void recentFilesWaitingAtTheEndAreWritten() {
        const QString settings = m_dir->path() + "/end.ini";
        {
            // The event loop does not run inside this block, so the delayed write cannot fire
            // there. What the second list reads must have been written as this one was destroyed.
            CRecentFiles recent(settings);
            recent.Add(Path("x.cvc"));
            QVERIFY(recent.IsWritePending());
        }
        QCOMPARE(CRecentFiles(settings).Files(), QStringList{Path("x.cvc")});
    }

  private:
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    // A file that is missing or cannot be opened gives an empty array, so rows without an existing
    // file need no case of their own.
    QByteArray ReadAll(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteSample(const QString& name, const CSetup& setup) const {
        WriteBytes(name, SerializeSetup(setup));
    }
    // QVERIFY returns from this helper alone: a failed open is recorded as a failure, but the
    // calling test runs on. The file is closed on return, so its bytes are on disk before the
    // program opens it.
    void WriteBytes(const QString& name, const std::vector<std::uint8_t>& bytes) const {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The form needs a QApplication, which this macro creates because the widgets module is in use.
// The .moc include after it is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DocumentLifecycleTest)
#include "DocumentLifecycleTest.moc"
