// The diagnostics page against the in-process simulated controller over the real controller
// link: each changed box reaches the controller, and its answers come back to the output list.

#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>

#include "DialogFixture.h"
#include "dialogs/CommPropertyPage.h"
#include "dialogs/SinglePageSheet.h"
#include "link/ControllerLink.h"
#include "protocol/ReplyRouter.h"
#include "sim/SimulatedD2xx.h"
#include "support/RecordingOutputList.h"
#include "support/RecordingPoster.h"
#include "ui/FramePoster.h"

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

class DialogsSimulatorTest : public QObject {
    Q_OBJECT

  private:
    // Hands queued replies to the dispatcher until the output list holds count lines.
    bool DispatchUntil(CControllerLink& link, RecordingOutputList& output, std::size_t count) {
        CReplyRouter router(m_env.services);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (output.Lines().size() < count && std::chrono::steady_clock::now() < deadline) {
            if (InboundItem item = link.Dequeue()) {
                router.ProcessIncomming(item);
            } else {
                QTest::qWait(10);
            }
        }
        return output.Lines().size() >= count;
    }

    DialogEnv m_env;

  private slots:
    void tracesReachTheControllerAndItsAnswersTheOutputList() {
        CSimulatedD2xx device;
        RecordingPoster poster;
        RecordingOutputList output;
        CControllerLink link(device, poster, m_env.boxes);
        m_env.services.SetOutputList(&output);
        m_env.services.SetLink(&link);
        QVERIFY(link.Start(10));
        QVERIFY(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5000ms));
        link.SetControllerDetected(1);  // as the main frame does on 0x8001

        m_env.doc.SetTraceFlag(3, true);
        auto* page = new CDiagnosticPropertyPage(m_env.services, m_env.log);
        CSinglePageSheet sheet(page);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        Click(page->TraceBox(0));  // RS485 COM1 on
        Click(page->TraceBox(3));  // Audio off
        Click(sheet.OkButton());

        QVERIFY(DispatchUntil(link, output, 2));
        const std::vector<std::string> lines = output.Lines();
        QCOMPARE(lines.size(), std::size_t(2));
        QVERIFY2(lines[0].find("DBG_CODE_COM1 is On.") != std::string::npos, lines[0].c_str());
        QVERIFY2(lines[1].find("DBG_CODE_AUD is Off.") != std::string::npos, lines[1].c_str());
        QCOMPARE(m_env.boxes.Count(), std::size_t(0));
        link.RequestStop();
        QVERIFY(link.WaitStopped(5000ms));
        m_env.services.SetLink(nullptr);
        m_env.services.SetOutputList(nullptr);
    }
};

QTEST_MAIN(DialogsSimulatorTest)
#include "DialogsSimulatorTest.moc"
