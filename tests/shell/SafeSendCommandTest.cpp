// Send Configuration in the whole desktop program against corvane-zcsim (a hotel: 4
// splitters, class B) on a pseudo-terminal, through the form's button and the real boxes:
// what the controller holds against what the file holds, what is asked, what is sent, which
// backup is kept; the read-back and its setting; a dropout after the command went out and
// the read-back once the controller is back; Get Configuration's names from the record.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "document/Backups.h"
#include "document/CvcconfigDoc.h"
#include "document/InstallationRecord.h"
#include "document/SetupFile.h"
#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "lifecycle/DocumentLifecycle.h"
#include "link/FrameCodec.h"
#include "log/LogFile.h"
#include "platform/Paths.h"
#include "protocol/SafeSend.h"
#include "shell/CvcconfigApp.h"
#include "shell/MainFrame.h"
#include "shell/SafeSendCommand.h"
#include "shell/SendSettings.h"
#include "sim/SimConfigStore.h"
#include "sim/SimUnits.h"
#include "sim/ZoneControllerSim.h"
#include "support/HomeFolders.h"

using namespace corvane;

namespace {

namespace fs = std::filesystem;

// These are upper limits, not delays: the waits that use them poll and return as soon as their
// condition holds, so a long limit costs time only when something fails.
constexpr int kConnectMs = 15000;
constexpr int kSendMs = 15000;
// StartProgram compares the whole status text with this one, while kNotConnected is compared with
// only the left part of the text, so more may follow it there.
const QString kConnected = QStringLiteral("Zone controller is connected.");
const QString kNotConnected = QStringLiteral("Zone controller is NOT connected.");
const QString kReadBackMatched =
    QStringLiteral("Read back: the Zone Controller holds exactly the configuration that was sent.");

// The setup that the controller accepts: its 4 splitters equal the --splitters 4 that StartProgram
// passes to the simulator. Zones are indexed from 0 here but shown from 91, so index 1,
// "Restaurant", appears as Zone 92 in the texts the tests expect.
CSetup Hotel() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 4;
    const char* names[] = {"Lobby", "Restaurant", "Bar", "Spa"};
    // Each zone has five slots, with 0 for an unused one. Restaurant's fourth slot (index 3) is 0,
    // which leaves room for the 10 that one test types there.
    const ZoneComponents zones[] = {
        {1, 2, 0, 0, 0}, {3, 4, 5, 0, 0}, {6, 0, 0, 0, 0}, {7, 8, 9, 0, 0}};
    for (int z = 0; z < 4; ++z) {
        setup.zoneNames[static_cast<std::size_t>(z)] = names[z];
        setup.zoneComponents[static_cast<std::size_t>(z)] = zones[z];
    }
    for (int zone = 1; zone <= 12; ++zone) setup.backgroundMusic[zone - 1] = 1;
    return setup;
}

// Another site with the same class and splitter count.
CSetup School() {
    // Built from Hotel() so that class and splitter count stay equal: a send of it differs in
    // zones and music but gives the controller no splitter mismatch to refuse.
    CSetup setup = Hotel();
    setup.zoneNames[0] = "Foyer";
    setup.zoneNames[3] = "Kitchen";
    setup.zoneComponents[3] = {12, 13, 14, 0, 0};
    // Zones count from 1 and the array from 0, so this clears indices 3 to 11 and leaves the first
    // three zones with music.
    for (int zone = 4; zone <= 12; ++zone) setup.backgroundMusic[zone - 1] = 0;
    return setup;
}

// Differs from the hotel in the splitter count alone, so a refusal by the 4-splitter simulator can
// be put down to that count.
CSetup ThreeSplitters() {
    CSetup setup = Hotel();
    setup.settings[kSettingSplitters] = 3;
    return setup;
}

// Answers every box: Send or Cancel where it offers Send, No to a yes/no question (so no
// open ever saves), else OK; remembers each text and whether Cancel was its default.
class SendBoxes : public QObject {
  public:
    // The code that opens a modal box is held in the box's own event loop until it closes. A timer
    // still fires in that loop, which is why the answers come from polling and not from the test's
    // own sequence of steps.
    SendBoxes() {
        connect(&m_timer, &QTimer::timeout, this, [this] { Answer(); });
        m_timer.start(20);
    }
    // The answer stands for every later box until it is set again, since Clear() does not reset
    // it. Rows that need a certain answer therefore set it themselves.
    void SetSend(bool send) { m_send = send; }
    // The answer to a yes/no question (No unless set).
    void SetYes(bool yes) { m_yes = yes; }
    QStringList Texts() const { return m_texts; }
    // The texts of the boxes that offered Send.
    QStringList Questions() const { return m_questions; }
    // Tells about the latest box that offered Send. Clear() leaves it as it is, so read it only
    // after checking that a question did come.
    bool CancelWasDefault() const { return m_cancelDefault; }
    // Forgets the texts seen so far but keeps the chosen answers, so a test can clear between two
    // steps without setting them again.
    void Clear() {
        m_texts.clear();
        m_questions.clear();
    }

  private:
    // Answers at most one box per tick. The button is picked by a chain of fallbacks: Send or
    // Cancel if there is a send button, then Yes or No, then OK, then whichever button comes
    // first.
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        // Noted before the click, because the click may close the box and the pointer must not be
        // used afterwards.
        m_texts << box->text();
        QAbstractButton* button = nullptr;
        // Found by object name, so a change of the button's label or place does not turn a
        // question into an ordinary box here.
        if (auto* send = box->findChild<QPushButton*>(QStringLiteral("sendButton"))) {
            m_questions << box->text();
            m_cancelDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
            button = m_send ? send : box->button(QMessageBox::Cancel);
        }
        if (button == nullptr) button = box->button(m_yes ? QMessageBox::Yes : QMessageBox::No);
        if (button == nullptr) button = box->button(QMessageBox::Ok);
        // value(0) gives null for a box without buttons. Nothing is pressed then, and the next
        // tick looks at the same box again and notes its text once more.
        if (button == nullptr) button = box->buttons().value(0);
        if (button != nullptr) button->click();
    }
    QTimer m_timer;
    QStringList m_texts;
    QStringList m_questions;
    bool m_send = true;
    bool m_yes = false;
    bool m_cancelDefault = false;
};

// Copies the lines as they are now; a caller that waits for a line has to call it again.
QStringList OutputLines(const CCvcconfigView& view) {
    QStringList lines;
    for (int row = 0; row < view.OutputList().rowCount(); ++row)
        lines << view.OutputList().Line(row);
    return lines;
}

// Returns names without their folder, and an empty list when the folder does not exist, as after
// the remove_all at the start of a row.
QStringList BackupFiles() {
    return QDir(QString::fromStdString(BackupsFolder())).entryList({"*.cvc"}, QDir::Files);
}

// The bytes the simulated hotel sends before it answers a configuration command: its serial
// numbers and its configuration (never programmed).
std::size_t BytesBeforeTheCommandsAnswer() {
    // The count comes from a simulator run inside the test with the same 4 splitters as the
    // separate process, so the place of the dropout follows the real length of the replies and is
    // not a fixed number.
    SimSettings settings;
    settings.units = DefaultUnits(4);
    CZoneControllerSim sim(settings);
    std::size_t bytes = 0;
    for (const std::vector<std::uint8_t>& request :
         {std::vector<std::uint8_t>{0x00, 0xFD, 6, 4},
          std::vector<std::uint8_t>{0x00, 0xFD, 6, 2, 1}}) {
        // Each request is framed by a fresh codec and handed straight to the simulator, with no
        // link between them. The sum covers every chunk of both replies.
        CFrameCodec codec;
        codec.AssembleFrame(request.data(), request.size());
        sim.Receive(codec.TransmitBuffer(), codec.TransmitLength());
        for (const SimChunk& chunk : sim.TakeOutput()) bytes += chunk.bytes.size();
    }
    return bytes;
}

// The log's messages from byte offset on, each without its time stamp.
QStringList LogMessagesFrom(qint64 offset) {
    // Messages still pending would be absent from the file read below, and a check would report
    // them as missing.
    g_LogFile.FlushPending();
    QFile file(QString::fromStdString(g_LogFile.LogPath()));
    // A log that cannot be read gives an empty list, which makes HoldsInOrder fail for any wanted
    // line instead of passing unnoticed.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) return {};
    QStringList messages;
    for (const QString& line : QString::fromLatin1(file.readAll()).split("\r\n")) {
        // The marker is five characters long, hence the + 5. A line without it is kept whole.
        const qsizetype stamp = line.indexOf("-> : ");
        messages << (stamp < 0 ? line : line.mid(stamp + 5));
    }
    return messages;
}

// Flushes first, so that the size covers everything logged up to now. Given to LogMessagesFrom
// later, it leaves out the messages of earlier steps and tests.
qint64 LogSize() {
    g_LogFile.FlushPending();
    return QFileInfo(QString::fromStdString(g_LogFile.LogPath())).size();
}

// Whether messages hold wanted in this order, each whole or, ending in "*", by its start.
bool HoldsInOrder(const QStringList& messages, const QStringList& wanted) {
    // Index of the next wanted entry. Other messages may stand between the matches: for messages
    // A, X, B and wanted A, B it goes 0, 1, 1, 2 and the check passes. One message satisfies one
    // entry at most, so a line wanted twice must be logged twice.
    qsizetype at = 0;
    for (const QString& message : messages) {
        // Must come before wanted[at] is read: after the last match at equals the size, and the
        // access would be out of range.
        if (at == wanted.size()) break;
        const QString& want = wanted[at];
        const bool match =
            want.endsWith('*') ? message.startsWith(want.chopped(1)) : message == want;
        if (match) ++at;
    }
    if (at == wanted.size()) return true;
    // Here at still points to the first entry that found no match, so the warning names the place
    // where the order broke, not just that it did.
    qWarning("missing, in order: %s\nlog:\n%s", qPrintable(wanted[at]),
             qPrintable(messages.join('\n')));
    return false;
}

// Hashes the file as it is at the time of the call, so an expected text built with it holds only
// while the file has the same content as when the program hashed it.
QString Sha(const QString& path) {
    return QString::fromStdString(FileSha256(path.toStdString()));
}

}  // namespace

// Each test runs the program inside this process against a simulator in a process of its own.
// StartProgram makes both and cleanup() ends both, but the home folder lasts for all tests: setup
// files, installation record, backups, settings and the controller's store carry over from one
// test to the next. A test that depends on their absence removes them first, and one that changes
// a shared file or setting puts it back at its end.
class SafeSendCommandTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(test::UseHomeFolders(m_home));
        // The same path is given to the simulator as its link and to the program as its port,
        // which is how the two meet.
        m_link = m_home.path() + "/zc";
        m_store = m_home.path() + "/controller.zcsim";
        std::string error;
        for (const auto& [name, setup] : {std::pair{"hotel.cvc", Hotel()},
                                          {"school.cvc", School()},
                                          {"three.cvc", ThreeSplitters()}}) {
            QVERIFY2(WriteSetupFile(Path(name).toStdString(), setup, error), error.c_str());
        }
    }

    // Qt Test runs this after every test function, also after a failed one, and the tests call it
    // themselves between two starts. A second call finds both pointers empty and does nothing. The
    // program goes first, while the controller it talks to is still there.
    void cleanup() {
        m_app.reset();
        if (m_sim) {
            m_sim->terminate();
            // Waits five seconds at most for an orderly end; destroying the QProcess afterwards
            // kills a simulator that is still running.
            m_sim->waitForFinished(5000);
            m_sim.reset();
        }
    }

    // Each row starts on a controller that holds the hotel (sent from hotel.cvc) or nothing.
    void whatIsAskedSentAndKeptForEachPair() {
        // One case of the table. Where asked is empty, answerSend has no effect on the outcome,
        // because no question comes up to be answered.
        struct Row {
            const char* what;
            bool hotelFirst;    // the controller holds the hotel, programmed from hotel.cvc
            const char* file;   // opened and sent
            int typedZone;      // a component typed into the form first: zone index, or -1
            bool answerSend;    // the answer at the question
            QStringList asked;  // lines the question holds; empty: no question
            QStringList notAsked;
            bool backup;      // what the controller held was kept
            bool programmed;  // the success box came
            CSetup stored;    // what the controller holds at the end; class -1: nothing
        };
        // What the form holds after 10 is typed into slot 3 of zone index 1: Restaurant goes from
        // 3 4 5 0 0 to 3 4 5 10 0, the very change the question must list.
        CSetup edited = Hotel();
        edited.zoneComponents[1][3] = 10;
        CSetup none;
        none.settings[kSettingAudioClass] = -1;
        // Between them the rows show that a backup does not depend on a question: sending the same
        // setup again keeps one without asking, a refused command leaves one behind, and a
        // cancelled question leaves none.
        const Row rows[] = {
            {"never programmed", false, "hotel.cvc", -1, false, {}, {}, false, true, Hotel()},
            {"holds the same", true, "hotel.cvc", -1, false, {}, {}, true, true, Hotel()},
            {"one zone differs (typed on the form)",
             true,
             "hotel.cvc",
             1,
             true,
             {"The Zone Controller holds another configuration. Sending hotel.cvc changes:",
              "- Zone 92 \"Restaurant\": controller 3 4 5 0 0, file 3 4 5 10 0"},
             {"last programmed from"},
             true,
             true,
             edited},
            {"another site's file, cancelled",
             true,
             "school.cvc",
             -1,
             false,
             {"Sending school.cvc changes:",
              "- Zone 94 \"Kitchen\": controller 7 8 9 0 0, file 12 13 14 0 0",
              "This installation was last programmed from hotel.cvc on "},
             {},
             false,
             false,
             Hotel()},
            {"splitter mismatch, sent and refused",
             true,
             "three.cvc",
             -1,
             true,
             {"- Splitters: controller 4, file 3",
              "This installation was last programmed from hotel.cvc on "},
             {},
             true,
             false,
             Hotel()},
        };
        for (const Row& row : rows) {
            qInfo("%s", row.what);
            // Leftovers of the row before would change the result: old backups, a record naming an
            // earlier file, or a stored configuration in a controller that should be empty.
            fs::remove_all(BackupsFolder());
            fs::remove(CInstallationRecord::DefaultPath());
            QFile::remove(m_store);
            m_boxes.Clear();
            m_boxes.SetSend(true);
            QVERIFY(StartProgram());
            CCvcconfigView& view = *m_app->View();
            if (row.hotelFirst) {
                // The controller is still empty at this point, so this first send must go through
                // without a question, as the next line checks.
                QVERIFY(SendFile("hotel.cvc"));
                QCOMPARE(m_boxes.Questions().size(), 0);
                // Removes the first send's read-back line, which would otherwise be counted
                // together with that of the send under test.
                view.OnClearOutput();
            }
            // Taken after the hotel's send, so the comparison further down sees just what the send
            // under test adds.
            const QStringList backupsBefore = BackupFiles();
            m_boxes.Clear();
            m_boxes.SetSend(row.answerSend);
            // Clears the flag so that opening the next file finds no unsaved changes to ask about.
            m_app->Services().GetCurrentDoc()->SetModifiedFlag(false);
            m_app->Lifecycle()->OpenDocumentFile(Path(row.file));
            if (row.typedZone >= 0) {
                // The text goes in as key presses, so it takes the path of a user's typing.
                // Selecting everything first makes the 10 replace the cell's old text instead of
                // joining it.
                QLineEdit* cell = view.ComponentCell(row.typedZone, 3);
                cell->setFocus();
                cell->selectAll();
                QTest::keyClicks(cell, "10");
            }
            QVERIFY(Send());

            if (row.asked.isEmpty()) {
                QCOMPARE(m_boxes.Questions(), QStringList());
            } else {
                // A failed QCOMPARE leaves the test function, so the [0] below is reached only
                // when there is exactly one question.
                QCOMPARE(m_boxes.Questions().size(), 1);
                QVERIFY(m_boxes.CancelWasDefault());
                const QString question = m_boxes.Questions()[0];
                for (const QString& line : row.asked)
                    QVERIFY2(question.contains(line), qPrintable(question));
                for (const QString& line : row.notAsked)
                    QVERIFY2(!question.contains(line), qPrintable(question));
            }
            const CSafeSend& send = m_app->SafeSend()->Send();
            const QStringList newBackups = BackupFiles();
            if (row.backup) {
                QCOMPARE(newBackups.size(), backupsBefore.size() + 1);
                const QString name =
                    QFileInfo(QString::fromStdString(send.BackupPath())).fileName();
                QVERIFY2(name.startsWith("controller-20417-KS-311_"), qPrintable(name));
                // What the controller held, named as the hotel names it (the record's file).
                CSetup kept;
                std::string error;
                QVERIFY2(ReadSetupFile(send.BackupPath(), kept, error), error.c_str());
                // It must be the hotel in each row with a backup, whatever file was sent, because
                // the backup holds the state before the command. In the row with the typed 10 the
                // kept Restaurant is still 3 4 5 0 0.
                QCOMPARE(kept.zoneComponents, Hotel().zoneComponents);
                QCOMPARE(kept.zoneNames[1], std::string("Restaurant"));
                QVERIFY(OutputLines(view).contains(
                    "What the Zone Controller held was kept as a backup in " +
                    QString::fromStdString(send.BackupPath())));
            } else {
                QCOMPARE(newBackups, backupsBefore);
            }
            QCOMPARE(m_boxes.Texts().contains("Zone Controller was successfully programmed."),
                     row.programmed);
            // Read back by default: a match is one line.
            QCOMPARE(OutputLines(view).count(kReadBackMatched), row.programmed ? 1 : 0);
            // The send is in the installation record, as corvane send keeps it.
            CInstallationRecord record(CInstallationRecord::DefaultPath());
            std::string recordError;
            QVERIFY2(record.Load(recordError), recordError.c_str());
            // The record was deleted at the start of the row, so this row's sends are all it
            // holds, under a single installation, with the latest one last.
            QCOMPARE(record.Installations().size(), std::size_t{1});
            const SentSetup& last = record.Installations()[0].sent.back();
            // True when the command really went out: either Send was pressed or there was nothing
            // to ask. In the remaining case the newest entry is still the one from programming the
            // hotel.
            if (row.answerSend || row.asked.isEmpty()) {
                QCOMPARE(QFileInfo(QString::fromStdString(last.path)).fileName(),
                         QString::fromLatin1(row.file));
                // A file's hash only while the form held nothing unsaved.
                QCOMPARE(last.sha256.size(), row.typedZone >= 0 ? std::size_t{0} : std::size_t{64});
                QCOMPARE(last.result,
                         std::string(row.programmed ? "programmed"
                                                    : "refused: ZC_NUM_DEVICES_MISMATCH"));
                // An empty value means that no read-back took place, as after a refusal. It is not
                // the same as false, which stands for a read-back that found differences.
                QCOMPARE(last.readBackMatched,
                         row.programmed ? std::optional<bool>(true) : std::nullopt);
            } else {
                QCOMPARE(QFileInfo(QString::fromStdString(last.path)).fileName(),
                         QStringLiteral("hotel.cvc"));  // the cancelled send left no entry
            }
            // Reads the simulator's own store, so the result does not rest on what the program
            // says it sent.
            CSetup stored;
            std::string error;
            QVERIFY2(LoadConfigJson(m_store.toStdString(), stored, error), error.c_str());
            QCOMPARE(stored.zoneComponents, row.stored.zoneComponents);
            QCOMPARE(stored.settings[kSettingSplitters], row.stored.settings[kSettingSplitters]);
            // Qt Test would call this only after the whole function. Each row needs the old
            // program and simulator gone before StartProgram makes new ones on the same link path.
            cleanup();
        }
    }

    // The answer to the command is cut off: the outcome is unknown until the controller is
    // back, when a read-back tells which it is.
    void dropoutThenReadBackOnReconnect() {
        // Counted for a controller that was never programmed. That is why each start below is
        // preceded by removing the store: a stored configuration could change the length of the
        // replies and move the dropout.
        const std::size_t before = BytesBeforeTheCommandsAnswer();
        // With no reply counted, the link would drop before the command was even reached, and the
        // rows would test something else.
        QVERIFY(before > 0);
        const struct {
            const char* what;
            QStringList faults;
            SafeSendOutcome outcome;
            QString told;  // a line, or the box's first line
            const char* result;
        } rows[] = {
            {"stored before the answer was lost",
             {},
             SafeSendOutcome::kProgrammed,
             "The Zone Controller is back: it holds the new configuration.",
             "programmed"},
            {"refused, the refusal lost",
             {"--refuse-command", "ZC_FLASH_WRITE_FAILED"},
             SafeSendOutcome::kNotProgrammed,
             "The Zone Controller is back: it does not hold the new configuration.",
             "not programmed"},
        };
        for (const auto& row : rows) {
            qInfo("%s", row.what);
            fs::remove(CInstallationRecord::DefaultPath());
            QFile::remove(m_store);
            m_boxes.Clear();
            // The link drops three bytes into the answer to the command: the command has arrived,
            // but its answer cannot be read whole. The row's own faults then decide whether the
            // configuration was stored.
            QVERIFY(StartProgram(QStringList{"--unplug-after-bytes", QString::number(before + 3),
                                             "--come-back-after", "1"} +
                                 row.faults));
            CCvcconfigView& view = *m_app->View();
            // Pressed directly and not through Send(), because two stages are waited for in turn:
            // first the box about the unknown outcome, then the end of the send after the
            // controller is back.
            view.findChild<QPushButton*>("sendConfigButton")->click();
            const CSafeSend& send = m_app->SafeSend()->Send();
            QTRY_VERIFY_WITH_TIMEOUT(m_boxes.Texts().contains(kOutcomeUnknownText), kSendMs);
            QTRY_VERIFY_WITH_TIMEOUT(!send.Busy(), kSendMs);
            QCOMPARE(send.Outcome(), row.outcome);
            // The news may come as a whole line of the output list or as the start of a box's
            // text. The text is escaped because its full stop would otherwise match any character,
            // and ^ ties it to the beginning.
            const bool told =
                OutputLines(view).contains(row.told) ||
                !m_boxes.Texts()
                     .filter(QRegularExpression("^" + QRegularExpression::escape(row.told)))
                     .isEmpty();
            QVERIFY2(told, qPrintable(OutputLines(view).join('\n')));
            // The unknown box came once, before the answer.
            QCOMPARE(m_boxes.Texts().count(kOutcomeUnknownText), 1);
            CInstallationRecord record(CInstallationRecord::DefaultPath());
            std::string error;
            QVERIFY2(record.Load(error), error.c_str());
            QCOMPARE(record.Installations().size(), std::size_t{1});
            const SentSetup& last = record.Installations()[0].sent.back();
            QCOMPARE(last.result, std::string(row.result));
            // A value is expected in both rows, since the read-back after the return is what
            // settles the outcome: true where the configuration was stored, false where it was
            // not.
            QCOMPARE(last.readBackMatched,
                     std::optional<bool>(row.outcome == SafeSendOutcome::kProgrammed));
            cleanup();
        }

        // A controller that never comes back holds up no later send.
        fs::remove(CInstallationRecord::DefaultPath());
        QFile::remove(m_store);
        m_boxes.Clear();
        QVERIFY(StartProgram(
            {"--unplug-after-bytes", QString::number(before + 3), "--come-back-after", "-1"}));
        CCvcconfigView& view = *m_app->View();
        view.findChild<QPushButton*>("sendConfigButton")->click();
        const CSafeSend& send = m_app->SafeSend()->Send();
        QTRY_VERIFY_WITH_TIMEOUT(send.AwaitingReconnect(), kSendMs);
        QTRY_VERIFY(m_boxes.Texts().contains(kOutcomeUnknownText));
        // The second press must come after the program has noticed the loss, as the box expected
        // below is the one for a controller that is not detected.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->MainFrame()->StatusText().left(kNotConnected.size()),
                                  kNotConnected, kConnectMs);
        m_boxes.Clear();
        view.findChild<QPushButton*>("sendConfigButton")->click();
        QTRY_VERIFY(!m_boxes.Texts().isEmpty());
        // Compares the whole list, so a second box about the unknown outcome would fail the test
        // as well as a wrong text.
        QCOMPARE(m_boxes.Texts(),
                 QStringList{"Command failed. The Zone Controller was not detected."});
        QVERIFY(!send.Busy());
        cleanup();
    }

    // The controller stores something else than it accepted: the read-back's box lists it.
    void readBackMismatchIsABoxWithTheDifferences() {
        fs::remove(CInstallationRecord::DefaultPath());
        QFile::remove(m_store);
        m_boxes.Clear();
        QVERIFY(StartProgram({"--alter-store"}));
        QVERIFY(Send());
        const CSafeSend& send = m_app->SafeSend()->Send();
        QCOMPARE(send.Outcome(), SafeSendOutcome::kReadBackDiffers);
        const QStringList boxes = m_boxes.Texts().filter("Read back: ");
        QCOMPARE(boxes.size(), 1);
        // The expected text stops after "held ", leaving open which values the simulator stored
        // instead; the zone, its name and the sent 1 2 0 0 0 are fixed.
        QVERIFY2(boxes[0].startsWith("Read back: the Zone Controller does not hold the "
                                     "configuration that was sent (sent, held):\n- Zone 91 "
                                     "\"Lobby\": sent 1 2 0 0 0, held "),
                 qPrintable(boxes[0]));
        QVERIFY(!OutputLines(*m_app->View()).contains(kReadBackMatched));
        CInstallationRecord record(CInstallationRecord::DefaultPath());
        std::string error;
        QVERIFY2(record.Load(error), error.c_str());
        QCOMPARE(record.Installations()[0].sent.back().readBackMatched, std::optional<bool>(false));
    }

    // Zone Setup > Read Back After Sending: on by default, off sends without reading back,
    // and the choice is kept for the next start.
    void readBackSettingTurnsItOffAndIsKept() {
        QFile::remove(m_store);
        QVERIFY(StartProgram());
        QAction* item = m_app->SafeSend()->Action(ID_ZONESETUPS_READ_BACK);
        QVERIFY(item != nullptr && item->isCheckable());
        QVERIFY(item->isChecked());
        item->trigger();
        QVERIFY(!item->isChecked());
        // Asks a newly made settings object, so the choice must have been stored and not just
        // shown by the menu item.
        QVERIFY(!CSendSettings().ReadBack());
        m_boxes.Clear();
        QVERIFY(Send());
        QCOMPARE(m_app->SafeSend()->Send().Outcome(), SafeSendOutcome::kProgrammed);
        QVERIFY(m_boxes.Texts().contains("Zone Controller was successfully programmed."));
        QVERIFY(OutputLines(*m_app->View()).filter("Read back").isEmpty());
        // Ends the program so that the next start has to load the setting again. The store stays,
        // so the controller holds the hotel already and sending the same setup raises no question.
        cleanup();

        QVERIFY(StartProgram());
        // Fetched again because the earlier pointer belonged to the program that cleanup()
        // destroyed.
        item = m_app->SafeSend()->Action(ID_ZONESETUPS_READ_BACK);
        QVERIFY(!item->isChecked());
        // The menu's own item sends as the button does; turned on again, it reads back.
        item->trigger();
        QVERIFY(CSendSettings().ReadBack());
        m_app->SafeSend()->Action(ID_ZONESETUPS_SEND_CONFIG)->trigger();
        const CSafeSend& send = m_app->SafeSend()->Send();
        // The same condition as in Send(), which cannot be used here because it presses the button
        // on the form.
        QTRY_VERIFY_WITH_TIMEOUT(!send.Busy() && send.Outcome() != SafeSendOutcome::kNone, kSendMs);
        QCOMPARE(OutputLines(*m_app->View()).count(kReadBackMatched), 1);
        cleanup();
    }

    // Get Configuration names the zones as the setup last sent here does, and says so, only
    // while the controller holds that setup and its file is as it was sent.
    void getConfigurationTakesTheRecordedNames() {
        fs::remove(CInstallationRecord::DefaultPath());
        QFile::remove(m_store);
        m_boxes.Clear();
        QVERIFY(StartProgram());
        // Leaves both things the names depend on: the hotel in the controller, and a record entry
        // with the hash of the file it came from.
        QVERIFY(SendFile("hotel.cvc"));
        // The order matters: the second row rewrites hotel.cvc, and the file stays changed until
        // the end of the test.
        const struct {
            const char* what;
            bool changeFile;
            const char* name91;
        } rows[] = {{"the file as it was sent", false, "Lobby"},
                    {"the file changed since", true, "Foyer"}};
        CCvcconfigView& view = *m_app->View();
        for (const auto& row : rows) {
            qInfo("%s", row.what);
            if (row.changeFile) {
                CSetup changed = Hotel();
                // A third name, so that the result shows its source: Lobby is the file as it was
                // sent, Reception the file changed since, and Foyer the name already in the form
                // from school.cvc.
                changed.zoneNames[0] = "Reception";
                std::string error;
                QVERIFY2(WriteSetupFile(Path("hotel.cvc").toStdString(), changed, error),
                         error.c_str());
            }
            m_app->Services().GetCurrentDoc()->SetModifiedFlag(false);
            m_app->Lifecycle()->OpenDocumentFile(Path("school.cvc"));
            view.OnClearOutput();
            m_boxes.Clear();
            // Any yes/no question during the download is answered Yes. The No is put back
            // afterwards, as the next row opens a file again and must not save anything.
            m_boxes.SetYes(true);
            view.findChild<QPushButton*>("getConfigButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(
                m_boxes.Texts().contains(
                    "Successfully downloaded configuration from the Zone Controller."),
                kSendMs);
            m_boxes.SetYes(false);
            // Zone index 3 is where the two sites differ: 7 8 9 from the controller against 12 13
            // 14 in the opened school.cvc. Equality therefore shows that the download replaced the
            // form's data.
            QCOMPARE(m_app->Services().GetCurrentDoc()->GetZoneComponents(3),
                     Hotel().zoneComponents[3]);
            auto* name = qobject_cast<QLineEdit*>(view.Control(GetNameCtrlId(0)));
            QCOMPARE(name->text(), QString::fromLatin1(row.name91));
            const QStringList said = OutputLines(view).filter("The zone names come from");
            if (row.changeFile) {
                QCOMPARE(said, QStringList());
            } else {
                QCOMPARE(said.size(), 1);
                QVERIFY2(said[0].startsWith("The zone names come from hotel.cvc, last sent to "
                                            "this installation on "),
                         qPrintable(said[0]));
            }
            // The serial numbers were asked for the names, not listed.
            QVERIFY(OutputLines(view).filter("Serial Number").isEmpty());
        }
        // Puts the shared hotel.cvc back, since StartProgram opens it in every test.
        std::string error;
        QVERIFY2(WriteSetupFile(Path("hotel.cvc").toStdString(), Hotel(), error), error.c_str());
        cleanup();
    }

    // The desktop log proves what was done: the file opened, saved and sent with its
    // SHA-256, every box with its kind, and each exchange's outcome, line by line.
    void logHoldsEachSetupBoxAndOutcome() {
        fs::remove(CInstallationRecord::DefaultPath());
        QFile::remove(m_store);
        m_boxes.Clear();
        m_boxes.SetSend(true);
        // Taken before the start, because the program opens hotel.cvc while starting and that line
        // is the first one wanted.
        const qint64 start = LogSize();
        QVERIFY(StartProgram());
        const QString hotel = Path("hotel.cvc");
        QVERIFY(Send());
        QVERIFY(m_app->Lifecycle()->OnFileSave());
        // The hashes are computed after the save, so the opened and sent lines match only if
        // saving the unchanged setup leaves the same bytes in the file.
        QVERIFY(HoldsInOrder(
            LogMessagesFrom(start),
            {"Opened setup " + hotel + " (SHA-256 " + Sha(hotel) + ")",
             "Send Configuration of setup " + hotel + " (SHA-256 " + Sha(hotel) + ")",
             "OnSendConfig", "Send Configuration: the Zone Controller holds no configuration yet.",
             "info: Zone Controller was successfully programmed.", kReadBackMatched,
             "Send Configuration result: programmed; read back: verified",
             "Saved setup " + hotel + " (SHA-256 " + Sha(hotel) + ")"}));

        // The controller (4 splitters) refuses a setup for 3: the box keeps its text, the
        // list and the log add both counts.
        qint64 from = LogSize();
        m_app->Services().GetCurrentDoc()->SetModifiedFlag(false);
        m_app->Lifecycle()->OpenDocumentFile(Path("three.cvc"));
        // The question about the other configuration is answered with Send, still set from the
        // start of the test, so the command does go out and the refusal comes from the controller.
        QVERIFY(Send());
        QCOMPARE(m_app->SafeSend()->Send().Outcome(), SafeSendOutcome::kRefused);
        const QString counts =
            QStringLiteral("Splitters: the setup has 3, the Zone Controller detects 4.");
        QVERIFY(OutputLines(*m_app->View()).contains(counts));
        QVERIFY(m_boxes.Texts().contains(
            "Detected number of splitters mismatch. Unable to program the Zone Controller."));
        // Entries ending in * leave out what is not pinned here: the hash, the list of changes and
        // the name of the backup.
        QVERIFY(HoldsInOrder(
            LogMessagesFrom(from),
            {"Opened setup " + Path("three.cvc") + " (SHA-256 " + Sha(Path("three.cvc")) + ")",
             "Send Configuration of setup " + Path("three.cvc") + "*",
             "warning: question: The Zone Controller holds another configuration. Sending "
             "three.cvc changes:*",
             "What the Zone Controller held was kept as a backup in *",
             "error: Detected number of splitters mismatch. Unable to program the Zone "
             "Controller.",
             counts, "Send Configuration result: refused with status ZC_NUM_DEVICES_MISMATCH"}));
        cleanup();

        // The answer to the command is lost: unknown, then found on the controller's return.
        from = LogSize();
        // Makes the controller empty again, as the byte count used for the dropout assumes.
        QFile::remove(m_store);
        QVERIFY(StartProgram(QStringList{"--unplug-after-bytes",
                                         QString::number(BytesBeforeTheCommandsAnswer() + 3),
                                         "--come-back-after", "1"}));
        m_app->View()->findChild<QPushButton*>("sendConfigButton")->click();
        const CSafeSend& send = m_app->SafeSend()->Send();
        QTRY_VERIFY_WITH_TIMEOUT(m_boxes.Texts().contains(kOutcomeUnknownText), kSendMs);
        QTRY_VERIFY_WITH_TIMEOUT(!send.Busy(), kSendMs);
        // The order is the point: the loss is logged before the unknown result, and the final
        // result comes after the connection is back, so the log ends with two results for one
        // send.
        QVERIFY(HoldsInOrder(
            LogMessagesFrom(from),
            {"Send Configuration of setup " + hotel + " (SHA-256 " + Sha(hotel) + ")",
             "Zone controller is NOT connected.",
             "Send Configuration result: unknown; no answer to the command",
             "warning: " + QString::fromLatin1(kOutcomeUnknownText),
             "Zone controller is connected.",
             "The Zone Controller is back: it holds the new configuration.",
             "Send Configuration result: programmed; found after the connection came back"}));
    }

  private:
    QString Path(const QString& name) const { return m_home.path() + "/" + name; }

    // Starts the simulator, then the program with hotel.cvc open, and returns true once the status
    // text says connected. The faults are extra simulator arguments. Any earlier pair must have
    // been ended by cleanup() first.
    bool StartProgram(const QStringList& faults = {}) {
        m_sim = std::make_unique<QProcess>();
        m_sim->setProgram(QStringLiteral(CORVANE_ZCSIM));
        m_sim->setArguments(QStringList{"--link", m_link, "--splitters", "4", "--config-file",
                                        m_store, "--check-installation"} +
                            faults);
        m_sim->start();
        // The simulator's first output is taken as the sign that it is up. Without this wait the
        // program could try the link before it exists.
        if (!m_sim->waitForStarted(5000) || !m_sim->waitForReadyRead(5000)) return false;
        CCvcconfigApp::Options options;
        options.file = Path("hotel.cvc");
        options.port = m_link;
        options.noSplash = true;
        m_app = std::make_unique<CCvcconfigApp>(options);
        if (!m_app->InitInstance()) return false;
        return QTest::qWaitFor([this] { return m_app->MainFrame()->StatusText() == kConnected; },
                               kConnectMs);
    }

    // Presses Send Configuration and waits until the send has ended.
    bool Send() {
        m_app->View()->findChild<QPushButton*>("sendConfigButton")->click();
        const CSafeSend& send = m_app->SafeSend()->Send();
        // Busy() alone would not do, since it is also false before a send has begun; an outcome
        // other than kNone shows that one has ended. It returns true for a refused or cancelled
        // send too, so callers check the outcome themselves.
        return QTest::qWaitFor(
            [&send] { return !send.Busy() && send.Outcome() != SafeSendOutcome::kNone; }, kSendMs);
    }

    // Stricter than Send(): it is true only if the controller was programmed, which the tests need
    // when they use it to set up their starting state.
    bool SendFile(const QString& name) {
        m_app->Services().GetCurrentDoc()->SetModifiedFlag(false);
        m_app->Lifecycle()->OpenDocumentFile(Path(name));
        return Send() && m_app->SafeSend()->Send().Outcome() == SafeSendOutcome::kProgrammed;
    }

    // Members are destroyed in reverse order, so the program goes before the simulator and the
    // folder is removed last, after everything that has files in it.
    QTemporaryDir m_home;
    QString m_link;
    QString m_store;
    SendBoxes m_boxes;
    std::unique_ptr<QProcess> m_sim;
    std::unique_ptr<CCvcconfigApp> m_app;
};

QTEST_MAIN(SafeSendCommandTest)
#include "SafeSendCommandTest.moc"
