// The three zone id checks on a live form: what is reset, in which order, with which box.

#include <QPushButton>
#include <QtTest>

#include "FormFixture.h"
#include "form/ZoneIdChecks.h"
#include "support/SetupRuleCases.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Takes the numbers as the box shows them, so the caller adds 91 to the grid row and 1 to the
// column: the cell at row 0, column 2 is zone 91, component 3.
QString DuplicateText(int zone, int component, int id) {
    return QStringLiteral(
               "Logical Zone %1, component %2: Duplicate Zone ID %3 found.\n"
               "Setting component value to its default value of zero.")
        .arg(zone)
        .arg(component)
        .arg(id);
}

// Converts the recorded boxes to Qt strings so that one comparison covers their number, wording
// and order.
QStringList Texts(const RecordingMessageBox& boxes) {
    QStringList texts;
    for (const std::string& text : boxes.Texts()) texts << QString::fromStdString(text);
    return texts;
}

}  // namespace

class ZoneIdChecksTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_log.IsValid()); }

    // The first two rows fit one pattern: ids run up to 2 per splitter for class 0 (2 x 2 = 4) and
    // 4 per splitter for class 1 (4 x 17 = 68), and the extra ids run from 71 to 70 plus the
    // splitters. With class 7 just 0 and the extra ids pass. The ids on both sides of each limit
    // are the ones that matter here.
    void admittedIds_data() {
        QTest::addColumn<int>("audioClass");
        QTest::addColumn<int>("splitters");
        QTest::addColumn<QList<int>>("pass");
        QTest::addColumn<QList<int>>("reset");
        QTest::newRow("class A, 2 splitters")
            << 0 << 2 << QList<int>{0, 1, 4, 71, 72} << QList<int>{5, 73, 69, 70};
        QTest::newRow("class B, 17 splitters")
            << 1 << 17 << QList<int>{1, 68, 71, 87} << QList<int>{69, 70, 88};
        QTest::newRow("no class selected, 3 splitters")
            << 7 << 3 << QList<int>{0, 71, 73} << QList<int>{1, 2, 70, 74};
    }
    void admittedIds() {
        QFETCH(int, audioClass);
        QFETCH(int, splitters);
        QFETCH(QList<int>, pass);
        QFETCH(QList<int>, reset);
        FormFixture f(audioClass, splitters);
        // Each id in its own cell, in grid order: passing ones first, then the offending ones.
        QList<int> all = pass + reset;
        // Index i fills the grid row by row, five components to a zone: in the first data row,
        // index 5 is the id 5, in zone 92, component 1. The ids in a row differ from each other,
        // so no duplicate box mixes with the range boxes.
        for (int i = 0; i < all.size(); ++i) f.Put(f.Cell(i / 5, i % 5), QString::number(all[i]));

        f.view.OnKillfocusComponent();

        QStringList expected;
        // One box for each offending cell, in grid order. With five passing ids the first box
        // expected is for index 5, RangeText(92, 1, 5).
        for (int i = int(pass.size()); i < all.size(); ++i) {
            expected << RangeText(91 + i / 5, i % 5 + 1, all[i]);
        }
        QCOMPARE(Texts(f.boxes), expected);
        for (const auto& call : f.boxes.Calls()) QCOMPARE(call.type, MB_OK | MB_ICONHAND);
        for (int i = 0; i < all.size(); ++i) {
            const QString shown = f.Cell(i / 5, i % 5)->text();
            QCOMPARE(shown, i < pass.size() ? QString::number(all[i]) : QStringLiteral("0"));
        }
        // The last offending cell keeps the focus with its text selected.
        const int last = int(all.size()) - 1;
        QCOMPARE(QApplication::focusWidget(), f.Cell(last / 5, last % 5));
        QCOMPARE(f.Cell(last / 5, last % 5)->selectedText(), QStringLiteral("0"));
        QVERIFY(!f.doc.IsModified());  // resets are the program's writes, not edits
    }

    void rangeCheckUsesTheSelectedClassNotTheDocument() {
        FormFixture f(1, 2);  // class B: up to 8
        f.PutZone(0, {8});
        // Changing the selection is enough to run the check; the test calls no handler itself.
        // Under class 1 the 8 would have passed, so the box proves that the new class was used.
        f.ClassList()->setCurrentIndex(0);  // the user picks class A: up to 4
        QCOMPARE(Texts(f.boxes), QStringList{RangeText(91, 1, 8)});
        QCOMPARE(f.doc.GetAudioClass(), 0);
        QCOMPARE(f.Cell(0, 0)->text(), QStringLiteral("0"));
    }

    // Nothing that breaks a rule is sent: each press shows the next problem, resets that
    // cell and puts the focus there.
    void sendStopsAtEachRepeatInTurn() {
        FormFixture f(1, 2);
        // Components 3, 4 and 5 each repeat an earlier one. A press resets the later cell of the
        // first repeat it finds: 5 7 5 7 5 becomes 5 7 0 7 5, then 5 7 0 0 5, then 5 7 0 0 0. The
        // zeros left behind don't count as repeats, so the fourth press sends.
        f.PutZone(0, {5, 7, 5, 7, 5});
        f.view.OnSendConfig();
        QCOMPARE(Texts(f.boxes), QStringList{DuplicateText(91, 3, 5)});
        QCOMPARE(f.boxes.Calls().front().type, MB_OK | MB_ICONHAND);
        QCOMPARE(f.ZoneTexts(0), (QStringList{"5", "7", "0", "7", "5"}));
        QCOMPARE(QApplication::focusWidget(), f.Cell(0, 2));
        QCOMPARE(f.link.Sent().size(), std::size_t{0});
        f.view.OnSendConfig();
        f.view.OnSendConfig();
        QCOMPARE(Texts(f.boxes), (QStringList{DuplicateText(91, 3, 5), DuplicateText(91, 4, 7),
                                              DuplicateText(91, 5, 5)}));
        QCOMPARE(f.link.Sent().size(), std::size_t{0});
        f.view.OnSendConfig();
        QCOMPARE(f.boxes.Count(), std::size_t{3});
        QCOMPARE(f.link.Sent().size(), std::size_t{1});
        const auto payload = f.link.Sent().front();
        // Bytes 6 to 11 of the payload are the first zone's record: its number, 91, then its five
        // components.
        QCOMPARE(std::vector<std::uint8_t>(payload.begin() + 6, payload.begin() + 12),
                 (std::vector<std::uint8_t>{91, 5, 7, 0, 0, 0}));
    }

    // The shared table of rules, opened on the form and sent with the button: the first
    // problem's box, the focus where it is, and nothing sent; a setup that keeps the rules goes.
    void sendJudgesTheWholeSetupByTheRules() {
        for (const SetupRuleCase& row : SetupRuleCases()) {
            // A new form for each row, so that boxes, sent messages and focus left by one row
            // can't satisfy the next. Its class and splitters are placeholders until the row's
            // setup replaces them.
            FormFixture f(0, 1);
            f.doc.ReplaceSetup(row.setup);
            f.view.OnInitialUpdate();
            QTest::mouseClick(qobject_cast<QPushButton*>(f.view.Control(IDC_SEND_CONFIG)),
                              Qt::LeftButton);
            const QString name = QString::fromLatin1(row.name);
            if (row.problems.empty()) {
                QVERIFY2(f.boxes.Count() == 0, qPrintable(name));
                QVERIFY2(f.link.Sent().size() == 1, qPrintable(name));
                continue;
            }
            QCOMPARE(Texts(f.boxes), QStringList{QString::fromStdString(row.firstBox)});
            QVERIFY2(f.link.Sent().empty(), qPrintable(name));
            // The first problem is either one of two markers, for the class list and the splitter
            // field, or a cell index counted five to a zone: 7 would be row 1, column 2. The
            // markers must be negative, or the cell branch would take them for cells too.
            QWidget* expectedFocus = nullptr;
            if (row.firstCell == kFirstIsClass) expectedFocus = f.view.Control(IDC_AUDIO_CLASS);
            if (row.firstCell == kFirstIsSplitters) expectedFocus = f.view.Control(IDC_NO_SPLIT);
            if (row.firstCell >= 0) {
                QLineEdit* cell = f.Cell(row.firstCell / 5, row.firstCell % 5);
                expectedFocus = cell;
                QCOMPARE(cell->text(), QStringLiteral("0"));  // as the box says
            }
            QVERIFY2(QApplication::focusWidget() == expectedFocus, qPrintable(name));
        }
    }

    // Repeats are looked for within one logical zone, so 3 in both zone 91 and zone 92 goes out
    // without a box.
    void sameIdInTwoLogicalZonesIsAllowed() {
        FormFixture f(1, 2);
        f.PutZone(0, {3});
        f.PutZone(1, {3});
        f.view.OnSendConfig();
        QCOMPARE(f.boxes.Count(), std::size_t{0});
    }

    void editedCellDuplicateHasNoIcon() {
        FormFixture f(1, 2);
        f.PutZone(1, {0, 0, 0, 6, 0});
        // Typing records the cell as the last one edited, in displayed numbers: row 1, column 1
        // becomes zone 92, component 2. The repeat is then resolved against the edited cell.
        // Component 4 keeps its 6 although it comes later, whereas sending would reset the later
        // cell.
        f.Type(f.Cell(1, 1), "6");
        QCOMPARE(g_nLastZone, 92);
        QCOMPARE(g_nLastComponent, 2);
        f.view.OnKillfocusComponent();
        QCOMPARE(Texts(f.boxes), QStringList{DuplicateText(92, 2, 6)});
        QCOMPARE(f.boxes.Calls().front().type, MB_OK);
        QCOMPARE(f.ZoneTexts(1), (QStringList{"0", "0", "0", "6", "0"}));
        QCOMPARE(QApplication::focusWidget(), f.Cell(1, 1));
    }

    void leavingAnEditedCellRunsRangeThenDuplicate() {
        FormFixture f(0, 2);  // up to 4, then 71 and 72
        // The 9 lies in a cell the user never edits, yet leaving another cell resets it: the range
        // check covers the whole form and comes first. Then the duplicate check finds the typed 3
        // equal to component 1, resets component 2 and takes the focus back from the cell the user
        // moved to.
        f.PutZone(0, {3, 0, 0, 0, 9});
        f.Cell(0, 1)->setFocus();
        f.Type(f.Cell(0, 1), "3");
        f.Cell(0, 2)->setFocus();  // the user moves on
        QCOMPARE(Texts(f.boxes), (QStringList{RangeText(91, 5, 9), DuplicateText(91, 2, 3)}));
        QCOMPARE(f.ZoneTexts(0), (QStringList{"3", "0", "0", "0", "0"}));
        QCOMPARE(QApplication::focusWidget(), f.Cell(0, 1));
    }

    void valuesBeyondAByteAreOutOfRange() {
        FormFixture f(1, 2);  // up to 8
        f.PutZone(0, {0, 5});
        // 261 is 256 + 5, so the check has to see the full number before it is narrowed to a byte.
        // The box names 261, not 5.
        f.Type(f.Cell(0, 0), "261");  // its low byte, 5, would pass and repeat component 2
        f.view.OnKillfocusComponent();
        QCOMPARE(Texts(f.boxes), QStringList{RangeText(91, 1, 261)});
        QCOMPARE(f.ZoneTexts(0), (QStringList{"0", "5", "0", "0", "0"}));
        f.boxes.Clear();
        f.view.OnSendConfig();
        QCOMPARE(f.boxes.Count(), std::size_t{0});
        // Byte 7 is component 1 of zone 91, just after the zone number in byte 6: the reset value
        // is what goes out.
        QCOMPARE(f.link.Sent().front()[7], std::uint8_t{0});
    }

    void admitsTheExtraIdsOfEachSplitter() {
        // The arguments are id, class and splitter count. Class -1 admits no ordinary ids, but 0
        // still passes. With no splitters the extra ids are empty, so 71 fails; with 17 they end
        // at 70 + 17 = 87.
        QVERIFY(IsZoneIdInRange(0, -1, 0));
        QVERIFY(!IsZoneIdInRange(71, -1, 0));
        QVERIFY(IsZoneIdInRange(87, 1, 17));
        QVERIFY(!IsZoneIdInRange(88, 1, 17));
    }

  private:
    // Built with the test object, so the log exists before initTestCase checks it and outlives
    // every fixture.
    TestLog m_log;
};

QTEST_MAIN(ZoneIdChecksTest)
#include "ZoneIdChecksTest.moc"
