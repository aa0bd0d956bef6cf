// Send Configuration's waits in the desktop program, with the replies handed in by the test
// from a simulated controller: a controller that stops answering after the command went out
// is an unknown outcome, read back while it is still connected; a question that the installer
// answers after the reply wait has passed is not taken for a silent controller.

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "link/FrameCodec.h"
#include "log/LogFile.h"
#include "platform/Paths.h"
#include "protocol/Requests.h"
#include "protocol/SafeSend.h"
#include "shell/MainFrame.h"
#include "shell/SafeSendCommand.h"
#include "shell/SendSettings.h"
#include "sim/SimUnits.h"
#include "sim/ZoneControllerSim.h"
#include "support/HomeFolders.h"
#include "support/RecordingLinkSender.h"
#include "ui/MessageBox.h"

using namespace corvane;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kReplyWaitMs = 100;

// Records every box; a Send / Cancel question is answered Send, after thinkMs of the event
// loop running (a user reading the list).
class SlowAnswers : public IMessageBoxService {
  public:
    int MessageBox(const std::string& text, unsigned type) override {
        texts << QString::fromStdString(text);
        if ((type & MB_TYPEMASK) != MB_SENDCANCEL) return IDOK;
        QTest::qWait(thinkMs);
        return IDOK;
    }
    QStringList texts;
    int thinkMs = 0;
};

// The hotel: class B, 4 splitters.
void PutHotel(CCvcconfigDoc& doc, int firstComponent) {
    doc.SetAudioClass(1);
    doc.SetSplitterCount(4);
    doc.SetZoneComponent(0, 0, static_cast<std::uint8_t>(firstComponent));
    doc.SetModifiedFlag(false);
}

}  // namespace

class SafeSendTimingTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(test::UseHomeFolders(m_home));
        g_LogFile.StartLog(StateFolder());  // the send logs its lines
    }

    // The home goes with this object: what the log still holds goes out before.
    void cleanupTestCase() { g_LogFile.FlushPending(); }

    void init() {
        m_boxes = std::make_unique<SlowAnswers>();
        m_app = std::make_unique<CAppContext>(*m_boxes);
        m_link = std::make_unique<test::RecordingLinkSender>(m_boxes.get());
        m_frame = std::make_unique<CMainFrame>();
        m_view = new CCvcconfigView(*m_app);
        m_frame->SetForm(m_view);
        m_app->SetLink(m_link.get());
        m_app->SetCurrentDoc(&m_doc);
        m_app->SetOutputList(m_view);
        m_view->SetDocument(&m_doc);
        m_command = new CSafeSendCommand(*m_frame, *m_app, *m_view,
                                         std::make_unique<CSendSettings>(m_home.path() + "/s.ini"));
        m_command->SetReplyWait(kReplyWaitMs);
        SimSettings settings;
        settings.units = DefaultUnits(4);
        m_sim = std::make_unique<CZoneControllerSim>(settings);
        m_delivered = 0;
    }

    void cleanup() {
        m_app->SetOutputList(nullptr);
        m_frame.reset();
        m_sim.reset();
    }

    // The command went out and nothing came back, while the line stayed up.
    void aSilentControllerAfterTheCommandIsAnUnknownOutcomeReadBackAtOnce() {
        PutHotel(m_doc, 1);
        m_view->OnInitialUpdate();
        m_view->OnSendConfig();
        Answer(2);  // the serial numbers and the held configuration (never programmed)
        const std::vector<Bytes> sent = m_link->Sent();
        QCOMPARE(sent.size(), std::size_t{3});
        QCOMPARE(sent.back()[2], std::uint8_t{5});  // the configuration command
        Swallow();                                  // stored; its answer never comes
        const CSafeSend& send = m_command->Send();
        QTRY_VERIFY(m_boxes->texts.contains(kOutcomeUnknownText));
        // Still connected: the configuration is asked for at once.
        QCOMPARE(m_link->Sent().size(), std::size_t{4});
        QCOMPARE(m_link->Sent().back(), BuildConfigQuery());
        QVERIFY(send.Busy());
        Answer(1);
        QVERIFY(!send.Busy());
        QCOMPARE(send.Outcome(), SafeSendOutcome::kProgrammed);
        QVERIFY(Lines().contains("The Zone Controller is back: it holds the new configuration."));
    }

    // The installer reads the question for longer than a reply is waited for.
    void aQuestionAnsweredLateIsNoSilentController() {
        // The controller holds the hotel with another first component.
        PutHotel(m_doc, 2);
        Feed(BuildCommandOf(m_doc));
        m_answers.clear();
        PutHotel(m_doc, 1);
        m_view->OnInitialUpdate();
        m_boxes->thinkMs = 5 * kReplyWaitMs;
        m_view->OnSendConfig();
        Answer(2);  // the question comes with the second answer and is answered late
        const CSafeSend& send = m_command->Send();
        QCOMPARE(m_boxes->texts.filter("The Zone Controller holds another configuration").size(),
                 1);
        QCOMPARE(m_boxes->texts.filter("did not answer").size(), 0);
        QCOMPARE(m_link->Sent().back()[2], std::uint8_t{5});  // the command went out after all
        Answer(2);                                            // its answer, then the read-back
        QVERIFY(!send.Busy());
        QCOMPARE(send.Outcome(), SafeSendOutcome::kProgrammed);
        QVERIFY(!m_boxes->texts.contains(kOutcomeUnknownText));
    }

  private:
    static Bytes Frame(const Bytes& payload) {
        CFrameCodec codec;
        codec.AssembleFrame(payload.data(), payload.size());
        return Bytes(codec.TransmitBuffer(), codec.TransmitBuffer() + codec.TransmitLength());
    }
    static Bytes BuildCommandOf(const CCvcconfigDoc& doc) {
        ConfigCommandValues values;
        values.audioClassIndex = doc.GetAudioClass();
        values.splitters = doc.GetSplitterCount();
        for (int z = 0; z < kLogicalZones; ++z)
            for (int c = 0; c < kComponentsPerZone; ++c)
                values.components[static_cast<std::size_t>(5 * z + c)] =
                    doc.GetZoneComponents(z)[static_cast<std::size_t>(c)];
        return BuildConfigCommand(values);
    }
    // Hands the controller a request; its answers are kept for Answer.
    void Feed(const Bytes& request) {
        const Bytes frame = Frame(request);
        m_sim->Receive(frame.data(), frame.size());
        for (const SimChunk& chunk : m_sim->TakeOutput()) {
            CFrameCodec codec;
            codec.ResetCodec();
            codec.Receive(chunk.bytes.data(), chunk.bytes.size(),
                          [this](const CFrameCodec::Received& received) {
                              if (received.fault == CFrameCodec::Received::kGood)
                                  m_answers.emplace_back(received.payload,
                                                         received.payload + received.length);
                          });
        }
    }
    // The controller takes the next request the program sent and its answer is lost.
    void Swallow() {
        m_answers.clear();
        Feed(m_link->Sent().at(m_delivered++));
        m_answers.clear();
    }
    // Gives the program the controller's answers to the next count requests it sent, one at a
    // time, as the event loop would.
    void Answer(int count) {
        for (int i = 0; i < count; ++i) {
            const std::vector<Bytes> sent = m_link->Sent();
            if (m_delivered >= sent.size()) return;
            m_answers.clear();
            Feed(sent[m_delivered++]);
            for (const Bytes& answer : m_answers) m_command->OnReply(Payload(answer));
        }
    }
    QStringList Lines() const {
        QStringList lines;
        for (int row = 0; row < m_view->OutputList().rowCount(); ++row)
            lines << m_view->OutputList().Line(row);
        return lines;
    }

    QTemporaryDir m_home;
    std::unique_ptr<SlowAnswers> m_boxes;
    std::unique_ptr<CAppContext> m_app;
    std::unique_ptr<test::RecordingLinkSender> m_link;
    CCvcconfigDoc m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    CCvcconfigView* m_view = nullptr;
    CSafeSendCommand* m_command = nullptr;
    std::unique_ptr<CZoneControllerSim> m_sim;
    std::vector<Bytes> m_answers;
    std::size_t m_delivered = 0;
};

QTEST_MAIN(SafeSendTimingTest)
#include "SafeSendTimingTest.moc"
