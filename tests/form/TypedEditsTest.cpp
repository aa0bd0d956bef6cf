// What the user typed on the form survives the commands that replace the components and
// reload the form from the document, and a configuration read's backup holds it.

#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "FormFixture.h"
#include "document/Backups.h"
#include "document/SetupFile.h"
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

  private:
    TestLog m_log;
};

QTEST_MAIN(TypedEditsTest)
#include "TypedEditsTest.moc"
