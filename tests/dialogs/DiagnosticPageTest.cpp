// The diagnostics page alone in its one-page sheet: what it shows, which trace requests OK
// and Apply send (order, bytes, log lines), the refusal without a controller, and the
// document's trace bits afterwards.

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "DialogFixture.h"
#include "dialogs/CommPropertyPage.h"
#include "dialogs/SinglePageSheet.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Drives the diagnostics page with mouse clicks inside its sheet and compares three results: the
// payloads kept by the recording link, the lines kept by the recording log, and the trace flags
// left in the document. A test first arranges the document and the services in DialogEnv, because
// the page is expected to show that state when it opens. Open then builds page and sheet, Toggle
// clicks boxes by bit, and OK, Apply or Cancel ends the step. The table below supplies labels and
// control numbers for the tests that walk through all the boxes.
struct TraceBox {
    int id;
    const char* label;
    int bit;
};

// The control numbers jump from 1184 to 1189, so a bit cannot be computed from its id: 1189 is bit
// 4, not bit 8.
const TraceBox kBoxes[] = {
    {1181, "RS485 COM1", 0},  {1182, "RS485 COM2", 1},  {1183, "LED", 2}, {1184, "Audio", 3},
    {1189, "App Level 1", 4}, {1190, "App Level 2", 5}, {1191, "USB", 6}, {1192, "DTMF", 7},
};

// These values must agree with the bit column of kBoxes, since both are used to index the page's
// boxes and the document's flags.
enum Bits { kCom1 = 0, kCom2 = 1, kLed = 2, kAudio = 3, kUsb = 6 };

// Needs a payload of at least six bytes. A 42-byte payload gives 42 - 5 - 1 = 36 characters,
// counting the leading newline.
std::string TextOf(const std::vector<std::uint8_t>& payload) {
    // Bytes 5 up to the terminating zero.
    return std::string(payload.begin() + 5, payload.end() - 1);
}

}  // namespace

class DiagnosticPageTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<DialogEnv> m_env;
    std::unique_ptr<CSinglePageSheet> m_sheet;
    // Borrowed: Open hands the page to the sheet and nothing here deletes it, so the pointer is
    // good only as long as m_sheet stays the same.
    CDiagnosticPropertyPage* m_page = nullptr;

    // May be called again within a test: the new sheet is complete before the assignment destroys
    // the old one.
    void Open() {
        m_page = new CDiagnosticPropertyPage(m_env->services, m_env->log);
        m_sheet = std::make_unique<CSinglePageSheet>(m_page);
        m_sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sheet.get()));
    }
    void Toggle(int bit) { Click(m_page->TraceBox(bit)); }

    // The two log lines of one request: where it was logged, then its text.
    void CheckLogged(std::size_t index, const std::string& text) {
        const std::vector<std::string>& lines = m_env->log.Lines();
        QVERIFY(lines.size() >= 2 * index + 2);
        // Any line number is accepted, so moving code about inside the page's source does not
        // break the tests.
        static const QRegularExpression location(
            "^.*CommPropertyPage\\.cpp, line [0-9]+: \\(next\\)$");
        QVERIFY2(location.match(QString::fromStdString(lines[2 * index])).hasMatch(),
                 lines[2 * index].c_str());
        QCOMPARE(lines[2 * index + 1], text);
    }

  private slots:
    // Runs before each test function, so the recorded requests, boxes and log lines start out
    // empty.
    void init() { m_env = std::make_unique<DialogEnv>(); }
    // The sheet goes before the environment, because its page was built on the environment's
    // services and log.
    void cleanup() {
        m_sheet.reset();
        m_env.reset();
        m_page = nullptr;
    }

    void showsTheDocumentsBitsWithTheirLabels() {
        m_env->doc.SetTraceFlag(kLed, true);
        m_env->doc.SetTraceFlag(7, true);
        Open();
        for (const TraceBox& box : kBoxes) {
            QCheckBox* check = m_page->TraceBox(box.bit);
            // The same widget must be found both by control number and by bit.
            QCOMPARE(m_page->Control(box.id), check);
            QCOMPARE(check->text(), QString(box.label));
            QCOMPARE(check->isChecked(), box.bit == kLed || box.bit == 7);
        }
        QCOMPARE(m_sheet->windowTitle(), QString());
    }

    void okWithoutChangesSendsAndLogsNothing() {
        // A box that is already set shows that OK looks for changes, not for checked boxes.
        m_env->doc.SetTraceFlag(kAudio, true);
        Open();
        Click(m_sheet->OkButton());
        QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
        QVERIFY(m_env->link.Sent().empty());
        QVERIFY(m_env->log.Lines().empty());
    }

    void sendsChangedTracesInTheirOrder() {
        Open();
        Toggle(kUsb);  // clicked first, sent second
        Toggle(kCom1);
        Click(m_sheet->OkButton());
        const auto sent = m_env->link.Sent();
        QCOMPARE(sent.size(), std::size_t(2));
        const std::string com1 = "\nDiagnostic msg DBG_CODE_COM1 is On.";
        const std::string usb = "\nDiagnostic msg DBG_CODE_USB is On.";
        // 5 leading bytes + 36 characters + the terminating zero = 42.
        QCOMPARE(sent[0].size(), std::size_t(42));
        // In the payloads checked here the fourth byte is 8 plus the bit (8 for COM1, 11 for
        // Audio, 14 for USB), and the fifth is 1 for On and 0 for Off.
        QCOMPARE((std::vector<std::uint8_t>(sent[0].begin(), sent[0].begin() + 5)),
                 (std::vector<std::uint8_t>{0x00, 0xFD, 7, 8, 1}));
        QCOMPARE(TextOf(sent[0]), com1);
        QCOMPARE(sent[0].back(), std::uint8_t(0));
        QCOMPARE(sent[1][3], std::uint8_t(14));
        QCOMPARE(sent[1][4], std::uint8_t(1));
        QCOMPARE(TextOf(sent[1]), usb);
        // Two requests with two log lines each.
        QCOMPARE(m_env->log.Lines().size(), std::size_t(4));
        CheckLogged(0, com1);
        CheckLogged(1, usb);
        QCOMPARE(m_env->doc.GetTraceFlag(kCom1), 1);
        QCOMPARE(m_env->doc.GetTraceFlag(kUsb), 1);
        QCOMPARE(m_env->doc.GetTraceFlag(kCom2), 0);
    }

    void clearingASetTraceSendsOff() {
        m_env->doc.SetTraceFlag(kAudio, true);
        Open();
        Toggle(kAudio);
        Click(m_sheet->OkButton());
        const auto sent = m_env->link.Sent();
        QCOMPARE(sent.size(), std::size_t(1));
        // Again 42: DBG_CODE_AUD is one character shorter than DBG_CODE_COM1, but "Off." is one
        // longer than "On.".
        QCOMPARE(sent[0].size(), std::size_t(42));
        QCOMPARE(sent[0][3], std::uint8_t(11));
        QCOMPARE(sent[0][4], std::uint8_t(0));
        QCOMPARE(TextOf(sent[0]), std::string("\nDiagnostic msg DBG_CODE_AUD is Off."));
        QCOMPARE(m_env->doc.GetTraceFlag(kAudio), 0);
    }

    void applyThenOkSendsOnce() {
        Open();
        QVERIFY(!m_sheet->ApplyButton()->isEnabled());
        Toggle(kLed);
        QVERIFY(m_sheet->ApplyButton()->isEnabled());
        Click(m_sheet->ApplyButton());
        QCOMPARE(m_env->link.Sent().size(), std::size_t(1));
        QCOMPARE(m_env->link.Sent()[0].size(), std::size_t(41));
        // Apply makes the new state the one to compare with, so the following OK finds no
        // difference and sends nothing more.
        QVERIFY(!m_sheet->ApplyButton()->isEnabled());
        Click(m_sheet->OkButton());
        QCOMPARE(m_env->link.Sent().size(), std::size_t(1));
        QCOMPARE(m_env->log.Lines().size(), std::size_t(2));
    }

    void cancelSendsAndStoresNothing() {
        Open();
        Toggle(kCom2);
        Click(m_sheet->CancelButton());
        QVERIFY(m_env->link.Sent().empty());
        QCOMPARE(m_env->doc.GetTraceFlag(kCom2), 0);
    }

    void withoutAControllerEachBoxIsRefusedAndTheBitsStillFollow() {
        m_env->link.SetDetected(false);
        // COM2 starts set, so its click asks for Off while the other two ask for On. A refusal is
        // expected in either direction.
        m_env->doc.SetTraceFlag(kCom2, true);
        Open();
        Toggle(kCom1);
        Toggle(kCom2);
        Toggle(kUsb);
        Click(m_sheet->OkButton());
        QVERIFY(m_env->link.Sent().empty());
        QCOMPARE(
            m_env->boxes.Texts(),
            std::vector<std::string>(3, "Command failed. The Zone Controller was not detected."));
        QCOMPARE(m_env->doc.GetTraceFlag(kCom1), 1);
        QCOMPARE(m_env->doc.GetTraceFlag(kCom2), 0);
        QCOMPARE(m_env->doc.GetTraceFlag(kUsb), 1);
        // Three requests with two lines each: they are logged although the link sent none of them.
        QCOMPARE(m_env->log.Lines().size(), std::size_t(6));
        // A second page finds the new states: nothing to send again.
        m_env->boxes.Clear();
        Open();
        Click(m_sheet->OkButton());
        QCOMPARE(m_env->boxes.Count(), std::size_t(0));
    }

    void withoutALinkNothingIsSentButTheBitsFollow() {
        // Takes away the link that DialogEnv installed. Unlike a link without a controller, this
        // case shows no message box.
        m_env->services.SetLink(nullptr);
        Open();
        Toggle(kLed);
        Click(m_sheet->OkButton());
        QCOMPARE(m_env->boxes.Count(), std::size_t(0));
        QCOMPARE(m_env->doc.GetTraceFlag(kLed), 1);
    }

    void traceBitsNeverMarkTheDocumentModified() {
        Open();
        for (const TraceBox& box : kBoxes) Toggle(box.bit);
        Click(m_sheet->ApplyButton());
        for (const TraceBox& box : kBoxes) Toggle(box.bit);
        Click(m_sheet->OkButton());
        // Eight boxes changed twice. The second round counts in full because Apply had already
        // stored the first.
        QCOMPARE(m_env->link.Sent().size(), std::size_t(16));
        QVERIFY(!m_env->doc.IsModified());
    }

    void withoutADocumentTheBoxesAreDisabled() {
        // The environment's document still exists but is no longer the current one. OK must still
        // close the sheet quietly.
        m_env->services.SetCurrentDoc(nullptr);
        Open();
        for (const TraceBox& box : kBoxes) QVERIFY(!m_page->TraceBox(box.bit)->isEnabled());
        Click(m_sheet->OkButton());
        QVERIFY(m_env->link.Sent().empty());
        QVERIFY(m_env->log.Lines().empty());
    }
};

QTEST_MAIN(DiagnosticPageTest)
#include "DiagnosticPageTest.moc"
