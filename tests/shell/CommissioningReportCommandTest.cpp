// File > Commissioning Report... in the whole desktop program against corvane-zcsim (a hotel:
// class B, 4 splitters, the third with its alarm contact in TROUBLE) on a pseudo-terminal,
// through the real menu item, dialog and report window: the names typed once (Unicode) and
// offered again for the same installation, the verdict, the marked fault, the last programming
// from the desktop's own send, and the PDF.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "dialogs/CommPropertyPage.h"
#include "dialogs/SinglePageSheet.h"
#include "document/InstallationRecord.h"
#include "document/SetupFile.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "protocol/SafeSend.h"
#include "shell/CommissioningReportCommand.h"
#include "shell/CommissioningReportPreview.h"
#include "shell/CvcconfigApp.h"
#include "shell/DialogCommands.h"
#include "shell/MainFrame.h"
#include "shell/ReportPartiesDialog.h"
#include "shell/SafeSendCommand.h"
#include "support/HomeFolders.h"

using namespace corvane;

namespace {

constexpr int kConnectMs = 15000;
constexpr int kReportMs = 15000;
const QString kConnected = QStringLiteral("Zone controller is connected.");
const QString kSite = QStringLiteral("H\u00F4tel du Lac \u2014 \u6771\u9928");
const QString kCustomer = QStringLiteral("Caf\u00E9 \u00C9mile");
const QString kInstaller = QStringLiteral("J\u00F6rg \u00C5str\u00F6m");

constexpr const char* kHotelUnits = R"({
  "controller": {"firmware": "2.7"}, "audioClass": 1,
  "splitters": [
    {"firmware": "1.4", "serial": "20417-KS-311"},
    {"firmware": "1.4", "serial": "20418-KS-312"},
    {"firmware": "1.4", "serial": "20419-KS-313", "alarmIn": 1},
    {"firmware": "1.4", "serial": "20420-KS-314"}]})";

CSetup Hotel() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 4;
    setup.zoneNames[0] = "Lobby";
    setup.zoneNames[1] = "Caf\xE9";
    setup.zoneComponents[0] = {1, 2, 0, 0, 0};
    setup.zoneComponents[1] = {3, 4, 5, 0, 0};
    for (int zone = 1; zone <= 6; ++zone) setup.backgroundMusic[zone - 1] = 1;
    return setup;
}

// Answers every message box: Send where it offers Send, else OK.
class BoxAnswerer : public QObject {
  public:
    BoxAnswerer() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            m_texts << box->text();
            QAbstractButton* button = box->findChild<QPushButton*>(QStringLiteral("sendButton"));
            if (button == nullptr) button = box->button(QMessageBox::Ok);
            if (button == nullptr) button = box->buttons().value(0);
            if (button != nullptr) button->click();
        });
        m_timer.start(20);
    }
    QStringList Texts() const { return m_texts; }

  private:
    QTimer m_timer;
    QStringList m_texts;
};

}  // namespace

class CommissioningReportCommandTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(test::UseHomeFolders(m_home));
        std::string error;
        QVERIFY2(WriteSetupFile(Path("hotel.cvc").toStdString(), Hotel(), error), error.c_str());
        QFile units(Path("hotel.json"));
        QVERIFY(units.open(QIODevice::WriteOnly));
        units.write(kHotelUnits);
    }

    void cleanup() {
        m_app.reset();
        if (m_sim) {
            m_sim->terminate();
            m_sim->waitForFinished(5000);
            m_sim.reset();
        }
    }

    void reportThroughTheMenuDialogAndWindow() {
        QVERIFY(StartProgram());
        // Programmed from the desktop first: the report names that send.
        m_app->View()->findChild<QPushButton*>("sendConfigButton")->click();
        const CSafeSend& send = m_app->SafeSend()->Send();
        QVERIFY(QTest::qWaitFor(
            [&send] { return !send.Busy() && send.Outcome() == SafeSendOutcome::kProgrammed; },
            kReportMs));

        // Typed into the dialog's own fields, key by key.
        const QStringList none = Report({kSite, kCustomer, kInstaller});
        QCOMPARE(none, QStringList({QString(), QString(), QString()}));
        QVERIFY(m_shown);
        CCommissioningReportPreview* preview = m_app->CommissioningReport()->Preview();
        QVERIFY(preview != nullptr);
        QVERIFY(preview->isVisible());
        const QString html = QString::fromStdString(preview->Html());
        const QString page = preview->Page()->toPlainText();
        for (const QString& expected :
             {kSite, kCustomer, kInstaller,
              QStringLiteral("Verdict: NOT OK: 1 of 4 splitters reports faults."),
              QStringLiteral("FAULT: Alarm Contact In: TROUBLE"),
              QStringLiteral("FAULT: Splitter Unit 3: Alarm Contact In TROUBLE"),
              QStringLiteral("verified"), QStringLiteral("20419-KS-313"), QStringLiteral("02.07"),
              QStringLiteral("Caf\u00E9"), QStringLiteral("programmed"),
              QStringLiteral("matched what was sent"), QStringLiteral("Signature:"),
              QString::fromStdString(FileSha256(Path("hotel.cvc").toStdString()))}) {
            QVERIFY2(page.contains(expected), qPrintable(expected + "\n" + page));
        }
        QVERIFY(html.contains(QStringLiteral("RK7 Corvane Programmer")));
        const COutputListModel& lines = m_app->View()->OutputList();
        QCOMPARE(lines.Line(lines.rowCount() - 1),
                 QStringLiteral("Commissioning report: 1 of 4 splitters reports faults."));

        // Kept for the installation, never in the setup file.
        CInstallationRecord record(CInstallationRecord::DefaultPath());
        std::string error;
        QVERIFY2(record.Load(error), error.c_str());
        const Installation* hotel =
            record.Known({"20417-KS-311", "20418-KS-312", "20419-KS-313", "20420-KS-314"});
        QVERIFY(hotel != nullptr);
        QCOMPARE(QString::fromStdString(hotel->parties.customer), kCustomer);
        QFile cvc(Path("hotel.cvc"));
        QVERIFY(cvc.open(QIODevice::ReadOnly));
        QVERIFY(!cvc.readAll().contains(kCustomer.toUtf8()));

        QVERIFY(preview->ExportPdf(Path("report.pdf"), nullptr));
        QFile pdf(Path("report.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");

        // The next report of the same installation offers what was typed; the installer
        // changes one field only.
        const QStringList offered = Report({QString(), QString(), QStringLiteral("Ann")});
        QCOMPARE(offered, QStringList({kSite, kCustomer, kInstaller}));
        const QString second = m_app->CommissioningReport()->Preview()->Page()->toPlainText();
        QVERIFY(second.contains(QStringLiteral("Ann")));
        QVERIFY(!second.contains(kInstaller));
        QVERIFY(second.contains(kSite));
    }

    // Diagnostics > Trace through its page: the request sent is kept for the installation,
    // and the report says so; the other traces stay "not known".
    void traceSwitchedOnThePageIsReported() {
        QVERIFY(StartProgram());
        QTimer poll;
        bool clicked = false;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* sheet = qobject_cast<CSinglePageSheet*>(QApplication::activeModalWidget());
            if (sheet == nullptr || !sheet->isVisible()) return;
            auto* page = sheet->findChild<CDiagnosticPropertyPage*>();
            if (page == nullptr) return;
            poll.stop();
            page->TraceBox(2)->click();  // LED
            sheet->OkButton()->click();
            clicked = true;
        });
        poll.start(20);
        m_app->DialogCommands()->OnDiagnosticsTrace();
        QVERIFY(clicked);
        const std::vector<std::string> hotel = {"20417-KS-311", "20418-KS-312", "20419-KS-313",
                                                "20420-KS-314"};
        const auto kept = [&hotel] {
            CInstallationRecord record(CInstallationRecord::DefaultPath());
            std::string error;
            const Installation* known = record.Load(error) ? record.Known(hotel) : nullptr;
            return known != nullptr && known->traces[2].has_value() && known->traces[2]->on;
        };
        QVERIFY(QTest::qWaitFor(kept, kReportMs));
        Report({QStringLiteral("Spa"), QString(), QString()});
        QVERIFY(m_shown);
        const QString page = m_app->CommissioningReport()->Preview()->Page()->toPlainText();
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("LED\\s+on"))), qPrintable(page));
        QVERIFY(page.contains(QRegularExpression(QStringLiteral("USB\\s+not known"))));
        // The serial numbers asked for the record are not lines of the output list.
        const COutputListModel& lines = m_app->View()->OutputList();
        for (int row = 0; row < lines.rowCount(); ++row)
            QVERIFY2(!lines.Line(row).contains(QStringLiteral("Serial Number")),
                     qPrintable(lines.Line(row)));
    }

    void cancelAtTheDialogShowsNothing() {
        QVERIFY(StartProgram());
        QCOMPARE(Report({}), QStringList());
        QVERIFY(!m_shown);
        QVERIFY(m_app->CommissioningReport()->Preview() == nullptr);
    }

  private:
    // One key event a character, each carrying its text, as a keyboard with that letter
    // sends it (QTest's key clicks know ASCII only).
    static void TypeText(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }

    static CReportPartiesDialog* ActiveDialog() {
        auto* dialog = qobject_cast<CReportPartiesDialog*>(QApplication::activeModalWidget());
        return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
    }

    // Runs File > Commissioning Report..., and once its dialog is up (inside the dialog's own
    // event loop, as a user meets it) types into each field given (a null string leaves it as
    // offered) and presses OK, or Cancel when typed is empty; then waits for the command to
    // end. Returns what the fields offered before typing.
    QStringList Report(const QStringList& typed) {
        QSignalSpy finished(m_app->CommissioningReport(), &CCommissioningReportCommand::finished);
        QStringList offered;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            CReportPartiesDialog* dialog = ActiveDialog();
            if (dialog == nullptr) return;
            poll.stop();
            if (typed.isEmpty()) {
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            const char* names[] = {"siteEdit", "customerEdit", "installerEdit"};
            for (int i = 0; i < 3; ++i) {
                auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(names[i]));
                offered << edit->text();
                if (typed[i].isNull()) continue;
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                TypeText(edit, typed[i]);
            }
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        poll.start(20);
        m_app->CommissioningReport()->Action()->trigger();
        if (finished.count() == 0) finished.wait(kReportMs);
        if (finished.count() != 1) return {"no report"};
        m_shown = finished.at(0).at(0).toBool();
        return offered;
    }

    bool StartProgram() {
        m_sim = std::make_unique<QProcess>();
        m_sim->setProgram(QStringLiteral(CORVANE_ZCSIM));
        m_sim->setArguments(QStringList{"--link", Path("zc"), "--units", Path("hotel.json"),
                                        "--config-file", Path("controller.zcsim")});
        m_sim->start();
        if (!m_sim->waitForStarted(5000) || !m_sim->waitForReadyRead(5000)) return false;
        CCvcconfigApp::Options options;
        options.file = Path("hotel.cvc");
        options.port = Path("zc");
        options.noSplash = true;
        m_app = std::make_unique<CCvcconfigApp>(options);
        if (!m_app->InitInstance()) return false;
        return QTest::qWaitFor([this] { return m_app->MainFrame()->StatusText() == kConnected; },
                               kConnectMs);
    }
    QString Path(const QString& name) const { return m_home.path() + "/" + name; }

    QTemporaryDir m_home;
    BoxAnswerer m_boxes;
    bool m_shown = false;
    std::unique_ptr<QProcess> m_sim;
    std::unique_ptr<CCvcconfigApp> m_app;
};

QTEST_MAIN(CommissioningReportCommandTest)
#include "CommissioningReportCommandTest.moc"
