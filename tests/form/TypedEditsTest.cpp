// What the user typed on the form survives the commands that replace the components and
// reload the form from the document (the wizard's Finish among them), a configuration read's
// backup holds it, and Compare With and the setup sheet see it.

#include <QMainWindow>
#include <QPushButton>
#include <QWizard>
#include <QtTest>
#include <filesystem>

#include "FormFixture.h"
#include "dialogs/MyPropertySheet.h"
#include "document/Backups.h"
#include "document/SetupFile.h"
#include "installer_tools/BackupCommands.h"
#include "installer_tools/SheetCommands.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/FileDialogs.h"
#include "lifecycle/RecentFiles.h"
#include "protocol/ConfigQueryReply.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// A configuration reply with status OK: class 1, 2 splitters, every component of logical
// zone 91 + z set to z + 1, background music for zone 4.
std::vector<std::uint8_t> ConfigReply() {
    std::vector<std::uint8_t> p = {0, 0xFD, 6, 2, 0, 1, 2};
    for (int z = 0; z < 9; ++z) {
        p.push_back(static_cast<std::uint8_t>(91 + z));
        for (int c = 0; c < 5; ++c) p.push_back(static_cast<std::uint8_t>(z + 1));
    }
    p.push_back(4);
    return p;
}

class NoFileDialogs : public IFileDialogs {
  public:
    QString GetOpenFileName(QWidget*) override { return {}; }
    QString GetSaveFileName(QWidget*, const QString&) override { return {}; }
};

}  // namespace

class TypedEditsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_log.IsValid()); }

    void typedNamesSurviveTheCommandsThatReloadTheForm_data() {
        QTest::addColumn<bool>("getConfiguration");  // else Clear Logical Zones
        QTest::addColumn<QStringList>("zone95");     // the cells afterwards
        QTest::newRow("Clear Logical Zones") << false << QStringList(5, "0");
        QTest::newRow("Get Configuration") << true << QStringList(5, "5");
    }
    void typedNamesSurviveTheCommandsThatReloadTheForm() {
        QFETCH(bool, getConfiguration);
        QFETCH(QStringList, zone95);
        FormFixture f(1, 2);
        f.doc.SetZoneName("Lobby", 0);
        f.doc.SetZoneName("Bar", 1);
        f.doc.SetModifiedFlag(false);
        f.view.OnUpdate();
        f.Type(f.Edit(GetNameCtrlId(0)), "Foyer");
        f.Type(f.Edit(GetNameCtrlId(2)), "Patio");
        f.Type(f.Cell(4, 1), "9");
        if (getConfiguration) {
            const std::vector<std::uint8_t> reply = ConfigReply();
            ProcessConfigResp(f.app, reply);
            QCOMPARE(f.boxes.Texts(), std::vector<std::string>{"Successfully downloaded "
                                                               "configuration from the Zone "
                                                               "Controller."});
        } else {
            qobject_cast<QPushButton*>(f.view.Control(IDC_CLEAR_ALL))->click();
        }
        const std::vector<std::string> names = {"Foyer", "Bar", "Patio"};
        for (int z = 0; z < 3; ++z) {
            QCOMPARE(f.Edit(GetNameCtrlId(z))->text().toStdString(), names[z]);
            QCOMPARE(f.doc.GetZoneName(z), names[z]);
        }
        QCOMPARE(f.ZoneTexts(4), zone95);
        QVERIFY(f.doc.IsModified());
    }

    // The backup made before the reply replaces the setup is the setup as the form showed
    // it, names and components typed since the last save included.
    void theBackupHoldsWhatTheFormShowed() {
        const QTemporaryDir backups;
        QVERIFY(backups.isValid());
        FormFixture f(1, 2);
        std::vector<std::string> reports;
        f.app.SetBeforeApplyConfig(MakeBackupHook([&] { return backups.path().toStdString(); },
                                                  [] { return std::time_t{1000}; },
                                                  [&](bool saved, const std::string& text) {
                                                      QVERIFY2(saved, text.c_str());
                                                      reports.push_back(text);
                                                  }));
        f.doc.SetPathName("/sites/hotel.cvc");
        f.doc.SetZoneName("Lobby", 0);
        f.doc.SetZoneComponent(0, 0, 3);
        f.view.OnUpdate();
        f.Type(f.Edit(GetNameCtrlId(0)), "Foyer");
        f.Type(f.Edit(GetNameCtrlId(8)), "Garden");
        f.Type(f.Cell(0, 0), "12");
        f.Type(f.Cell(8, 4), "");  // no number: the document's value is kept

        const std::vector<std::uint8_t> reply = ConfigReply();
        ProcessConfigResp(f.app, reply);
        QCOMPARE(reports.size(), std::size_t{1});
        CSetup saved;
        std::string error;
        QVERIFY2(ReadSetupFile(reports[0], saved, error), error.c_str());
        QCOMPARE(saved.zoneNames[0], std::string("Foyer"));
        QCOMPARE(saved.zoneNames[8], std::string("Garden"));
        QCOMPARE(int(saved.zoneComponents[0][0]), 12);
        QCOMPARE(int(saved.zoneComponents[8][4]), 0);
        QCOMPARE(f.Cell(0, 0)->text(), QStringLiteral("1"));  // then the reply replaced it
        QCOMPARE(f.Edit(GetNameCtrlId(8))->text(), QStringLiteral("Garden"));
        f.app.SetBeforeApplyConfig({});
    }

    // File > New through to Finish keeps the names and ids typed since the last save, and
    // an id a check reset on the form does not come back from the document.
    void wizardFinishKeepsWhatWasTyped() {
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FormFixture f(1, 2);  // limit 8, top 72
        f.doc.SetPathName(dir.filePath("site1.cvc").toStdString());
        f.doc.SetZoneComponent(6, 1, 50);  // as a file may hold it: out of range here
        f.doc.SetZoneName("Lobby", 0);
        f.doc.SetModifiedFlag(false);
        f.view.OnUpdate();
        QCOMPARE(f.Cell(6, 1)->text(), QStringLiteral("50"));
        f.Type(f.Edit(GetNameCtrlId(5)), "Terrace");
        f.Cell(5, 0)->setFocus();
        f.Type(f.Cell(5, 0), "3");
        f.Cell(5, 1)->setFocus();  // leaving 96/1: the range check resets 97/2
        QCOMPARE(f.boxes.Texts(), std::vector<std::string>{RangeText(97, 2, 50).toStdString()});
        QCOMPARE(f.Cell(6, 1)->text(), QStringLiteral("0"));

        CMyPropertySheet wizard(f.app);
        wizard.SetPathNameSetter(
            [](CCvcconfigDoc& doc, const std::string& path) { doc.SetPathName(path); });
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
        QCOMPARE(wizard.currentId(), int(CMyPropertySheet::kBackgroundMusic));
        QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
        QCOMPARE(wizard.result(), int(QDialog::Accepted));

        QCOMPARE(f.Edit(GetNameCtrlId(5))->text(), QStringLiteral("Terrace"));
        QCOMPARE(f.Edit(GetNameCtrlId(0))->text(), QStringLiteral("Lobby"));
        QCOMPARE(f.Cell(5, 0)->text(), QStringLiteral("3"));
        QCOMPARE(f.Cell(6, 1)->text(), QStringLiteral("0"));
        QCOMPARE(f.doc.GetZoneName(5), std::string("Terrace"));
        QCOMPARE(int(f.doc.GetZoneComponents(5)[0]), 3);
        QCOMPARE(int(f.doc.GetZoneComponents(6)[1]), 0);
        QCOMPARE(f.doc.GetSplitterCount(), 1);  // what the wizard set
    }

    // Compare With, Print and Export PDF work on the setup the form shows, typed names and
    // ids included, not on what the last save or open left in the document.
    void compareAndTheSheetSeeWhatWasTyped() {
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FormFixture f(1, 2);
        f.doc.SetPathName(dir.filePath("hotel.cvc").toStdString());
        f.doc.SetModifiedFlag(false);
        std::string error;
        const std::string saved = dir.filePath("saved.cvc").toStdString();
        QVERIFY2(WriteSetupFile(saved, f.doc.Setup(), error), error.c_str());
        f.Type(f.Edit(GetNameCtrlId(7)), "Garden");
        f.Cell(7, 0)->setFocus();
        f.Type(f.Cell(7, 0), "6");

        QMainWindow frame;
        NoFileDialogs fileDialogs;
        CRecentFiles recent(dir.filePath("recent.ini"));
        CDocumentLifecycle lifecycle(f.doc, f.app, fileDialogs, recent, &frame);
        CBackupCommands backups(frame, f.app, f.doc, lifecycle,
                                [&] { return dir.filePath("backups").toStdString(); });
        const QStringList lines = backups.CompareLines(QString::fromStdString(saved), nullptr);
        QVERIFY2(lines.contains(QStringLiteral("zone 98 component 1: 6 -> 0")),
                 qPrintable(lines.join('\n')));
        QVERIFY2(lines.filter(QStringLiteral("Garden")).size() == 1, qPrintable(lines.join('\n')));

        f.Type(f.Edit(GetNameCtrlId(7)), "Orchard");
        f.Type(f.Cell(7, 0), "7");
        CSheetCommands sheet(frame, f.doc);
        const QString html = QString::fromStdString(sheet.SheetHtml());
        QVERIFY2(html.contains(QStringLiteral("Orchard")), qPrintable(html));
        QVERIFY(!html.contains(QStringLiteral("Garden")));
        const QString pdf = dir.filePath("hotel.pdf");
        QVERIFY(sheet.ExportPdf(pdf, nullptr));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

  private:
    TestLog m_log;
};

QTEST_MAIN(TypedEditsTest)
#include "TypedEditsTest.moc"
