// The main form's controls, its exchange with the members and its refresh from the document.

#include <QAbstractItemView>
#include <QClipboard>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolTip>
#include <QtTest>

#include "FormFixture.h"
#include "document/AppContext.h"
#include "form/OutputListModel.h"
#include "form/UpDown.h"
#include "protocol/SystemInfoReplies.h"
#include "support/RecordingMessageBox.h"

using namespace corvane;
using namespace corvane::test;

// Drives the main form of a FormFixture through its controls and compares what reaches the view's
// members, the document, the output list and the log. Data moves in two directions: OnUpdate()
// brings the document to the controls, and UpdateData(true) takes the controls into the view's
// members and stops at the first bad field. Tests fill fields with Put() where no edit signal may
// fire, and with Type() or key events where the user's edit is the point. Fixtures are built anew
// for each test, but the log is shared by the whole run, so log checks look for a text that must
// be present, not for the exact content.
class CvcconfigViewTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs this first and skips the tests if it fails, so none of them reads a log whose
    // temporary folder could not be created.
    void initTestCase() { QVERIFY(m_log.IsValid()); }

    // Pins the id scheme in both directions: zone and component to control id, and back. The table
    // is written out rather than computed, because the rows are not evenly spaced: zone index 5
    // starts at 1051, index 6 at 1071 and index 8 at 1091, while the name ids run from 1063 to
    // 1070 and then jump to 1101.
    void controlIdsNameTheGrid() {
        // Rows of the form's grid: name edit, then components 1 to 5.
        const int grid[9][6] = {
            {1063, 1001, 1003, 1005, 1007, 1009}, {1064, 1011, 1013, 1015, 1017, 1019},
            {1065, 1021, 1023, 1025, 1027, 1029}, {1066, 1031, 1033, 1035, 1037, 1039},
            {1067, 1041, 1043, 1045, 1047, 1049}, {1068, 1051, 1053, 1055, 1057, 1059},
            {1069, 1071, 1073, 1075, 1077, 1079}, {1070, 1081, 1083, 1085, 1087, 1089},
            {1101, 1091, 1093, 1095, 1097, 1099}};
        FormFixture f(0, 1);
        for (int z = 0; z < 9; ++z) {
            QCOMPARE(GetNameCtrlId(z), grid[z][0]);
            QVERIFY(qobject_cast<QLineEdit*>(f.view.Control(grid[z][0])) != nullptr);
            for (int c = 0; c < 5; ++c) {
                const int id = grid[z][c + 1];
                QCOMPARE(GetComponentCtrlId(z, c), id);
                // Start at -1, which no valid index equals, so a call that returned true without
                // filling them would fail the comparisons.
                int zz = -1, cc = -1;
                QVERIFY(ComponentFromCtrlId(id, &zz, &cc));
                QCOMPARE(zz, z);
                QCOMPARE(cc, c);
                QCOMPARE(f.view.Control(id), static_cast<QWidget*>(f.Cell(z, c)));
                // Each cell's up-down control has the cell's id plus one, for example 1037 for the
                // cell and 1038 for its arrows. A new control must therefore not take the even id
                // after a cell.
                auto* spin = qobject_cast<CUpDown*>(f.view.Control(id + 1));
                QVERIFY(spin != nullptr);
                QCOMPARE(spin->Buddy(), f.Cell(z, c));
            }
        }
        // Ids that belong to other controls must be turned down: 1061 exists on the form but is no
        // cell, and 1002 is the up-down control beside cell 1001.
        QVERIFY(!ComponentFromCtrlId(1061, nullptr, nullptr));
        QVERIFY(!ComponentFromCtrlId(1002, nullptr, nullptr));
        for (int id : {1000, 1061, 1062, 1102, 1103, 1176, 1177, 1179}) {
            QVERIFY2(f.view.Control(id) != nullptr, qPrintable(QString::number(id)));
        }
    }

    void emptyCellStopsTheStoreThere() {
        FormFixture f(1, 2);
        f.PutZone(0, {4, 3});
        // Stores 4 and 3 first, so that the second exchange shows which members it overwrites: the
        // first becomes 5 and the second is still 3.
        f.view.UpdateData(true);
        f.PutZone(0, {5});
        f.Put(f.Cell(0, 1), "");
        f.PutZone(1, {6});
        QVERIFY(!f.view.UpdateData(true));
        QCOMPARE(f.boxes.Texts(), std::vector<std::string>{"Please enter an integer."});
        QCOMPARE(f.view.Component(0), 5);  // before the empty cell: stored
        QCOMPARE(f.view.Component(1), 3);  // the empty cell keeps its member
        // Component() takes a flat index of five per zone, so 5 is zone index 1, component index
        // 0. The 6 put there never arrives and the member is still zero.
        QCOMPARE(f.view.Component(5), 0);  // after it: not reached
        QCOMPARE(QApplication::focusWidget(), f.Cell(0, 1));
    }

    void exchangeOrder() {
        FormFixture f(1, 2);
        // A bad splitter count is stored, then the exchange stops before class, names, cells.
        f.Put(f.Edit(IDC_NO_SPLIT), "0");
        {
            // Without the blocker the change signal would run the form's own handler, which stores
            // the class at once. Blocked, the list shows index 0 while the member keeps 1, and the
            // check below can tell whether the exchange got that far.
            const QSignalBlocker blocker(f.ClassList());
            f.ClassList()->setCurrentIndex(0);
        }
        f.Put(f.Edit(GetNameCtrlId(0)), "Bar");
        QVERIFY(!f.view.UpdateData(true));
        QCOMPARE(f.view.Splitters(), 0);
        QCOMPARE(f.view.AudioClassMember(), 1);
        QCOMPARE(f.view.ZoneNameText(0), std::string());
        QCOMPARE(f.boxes.Texts(),
                 std::vector<std::string>{"Please enter an integer between 1 and 17."});
        // The refused text is selected, so the user's next key replaces it.
        QCOMPARE(f.Edit(IDC_NO_SPLIT)->selectedText(), QStringLiteral("0"));
    }

    void refreshShowsTheDocumentWithoutMarkingIt() {
        FormFixture f(1, 2);
        f.doc.SetZoneName("Lobby", 0);
        f.doc.SetZoneName("Bar", 8);
        f.doc.SetZoneComponent(3, 4, 7);
        f.doc.SetSplitterCount(3);
        f.doc.SetAudioClass(0);
        // Cleared after the setters, so that a mark found later can only come from the refresh.
        // Filling the controls must not count as an edit.
        f.doc.SetModifiedFlag(false);
        f.view.OnUpdate();
        QCOMPARE(f.Edit(1063)->text(), QStringLiteral("Lobby"));
        QCOMPARE(f.Edit(1101)->text(), QStringLiteral("Bar"));
        QCOMPARE(f.Cell(3, 4)->text(), QStringLiteral("7"));
        QCOMPARE(f.Edit(IDC_NO_SPLIT)->text(), QStringLiteral("3"));
        QCOMPARE(f.ClassList()->currentIndex(), 0);
        QVERIFY(!f.doc.IsModified());
        // A second OnInitialUpdate() must not append the class names again: the list index is used
        // as the audio class, and the count stays at 2.
        QCOMPARE(f.ClassList()->count(), 2);  // filled once only
        f.view.OnInitialUpdate();
        QCOMPARE(f.ClassList()->count(), 2);
        QCOMPARE(f.ClassList()->itemText(1), QStringLiteral("CLASS_B"));
        QVERIFY(!f.doc.IsModified());
        // Class 4 has no entry in the two-line list, so the refresh shows no selection instead of
        // keeping the earlier one.
        f.doc.SetAudioClass(4);
        f.view.OnUpdate();
        QCOMPARE(f.ClassList()->currentIndex(), -1);
    }

    // The view still has the document it got from SetDocument(), yet the refresh goes by the
    // application's current document. With none set it returns without touching a field, so the
    // new name does not show.
    void refreshWithoutCurrentDocumentLeavesTheForm() {
        FormFixture f(1, 2);
        f.app.SetCurrentDoc(nullptr);
        f.doc.SetZoneName("Lobby", 0);
        f.view.OnUpdate();
        QCOMPARE(f.Edit(1063)->text(), QString());
    }

    // QtTest pairs this with the test of the same name and runs that once per row. Zones are
    // numbered from 91 and components from 1: cell 1037 has zone index 3 and component index 3,
    // which gives 94 and 4. A name or the splitter count marks the document but leaves the last
    // cell at the 91 and 1 set by the fixture.
    void userEditsMarkTheDocument_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("lastZone");
        QTest::addColumn<int>("lastComponent");
        QTest::newRow("cell 1037") << 1037 << 94 << 4;
        QTest::newRow("cell 1099") << 1099 << 99 << 5;
        QTest::newRow("name 1101") << 1101 << 91 << 1;
        QTest::newRow("splitters") << int(IDC_NO_SPLIT) << 91 << 1;
    }
    void userEditsMarkTheDocument() {
        QFETCH(int, id);
        QFETCH(int, lastZone);
        QFETCH(int, lastComponent);
        FormFixture f(1, 2);
        QVERIFY(!f.doc.IsModified());
        // Type() sends real keys, so the form sees a user's edit. Put() blocks the field's signals
        // and would leave the document unmarked.
        f.Type(f.Edit(id), "3");
        QVERIFY(f.doc.IsModified());
        QCOMPARE(g_nLastZone, lastZone);
        QCOMPARE(g_nLastComponent, lastComponent);
    }

    void namesTakeEightBitCharactersOnly() {
        FormFixture f(1, 2);
        QLineEdit* name = f.Edit(GetNameCtrlId(3));
        name->selectAll();
        for (const QChar ch :
             QStringLiteral("Caf\u00e9 \u20ac1")) {  // the euro sign has no 8-bit form
            // Each character goes in as the text of a key press with key code 0, which also
            // delivers characters that have no key of their own.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(name, &press);
        }
        QCOMPARE(name->text(), QStringLiteral("Caf\u00e9 1"));
        QVERIFY(f.view.UpdateData(true));
        // The member holds one byte per character: the accented letter is the single byte E9, not
        // a UTF-8 pair.
        QCOMPARE(f.view.ZoneNameText(3), std::string("Caf\xe9 1"));
        const QString longName(300, QLatin1Char('x'));
        f.Put(name, longName);
        QVERIFY(f.view.UpdateData(true));
        QCOMPARE(f.view.ZoneNameText(3).size(), std::size_t{300});
    }

    // Text a setup file cannot hold is refused with a reason at the field: a name keeps what
    // it can and says which characters it left out; a cell refuses a paste it would have to
    // cut, whole.
    void unstorableTextIsRefusedWithAReason() {
        FormFixture f(1, 2);
        QClipboard* clipboard = QGuiApplication::clipboard();
        QLineEdit* name = f.Edit(GetNameCtrlId(4));
        name->setFocus();
        // Every key press is an entry of its own, so the refusal left at the end names only the
        // last character, although three were dropped. The spaces on both sides of the dash stay,
        // hence the two spaces at the end of the text.
        for (const QChar ch : QStringLiteral("Caf\u00e9 Z\u00fcrich \u2013 \u6771\u4eac")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(name, &press);
        }
        QCOMPARE(name->text(), QStringLiteral("Caf\u00e9 Z\u00fcrich  "));
        QCOMPARE(f.view.LastRefusal(),
                 QStringLiteral("\"\u4eac\" (U+4EAC) cannot be stored in a setup file, which holds "
                                "Latin-1 characters only (such as \u00e9 or \u00fc); it was left "
                                "out."));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), f.view.LastRefusal());

        name->clear();
        // A paste is one entry, so its message lists all the dropped characters, each once and in
        // order of first appearance: the second U+6771 is not repeated. U+1F600 takes two QChars
        // but must be named as one character. The four spaces between and around the dropped ones
        // remain.
        clipboard->setText(QStringLiteral("Caf\u00e9 \u2013 \U0001F600 \u6771\u4eac \u6771"));
        f.view.OnEditPaste();
        QCOMPARE(name->text(), QStringLiteral("Caf\u00e9    "));
        QCOMPARE(
            f.view.LastRefusal(),
            QStringLiteral("\"\u2013\" (U+2013), \"\U0001F600\" (U+1F600), \"\u6771\" (U+6771) "
                           "and \"\u4eac\" (U+4EAC) cannot be "
                           "stored in a setup file, which holds Latin-1 characters only "
                           "(such as \u00e9 or \u00fc); they were left out."));
        QVERIFY(f.view.UpdateData(true));
        QCOMPARE(f.view.ZoneNameText(4), std::string("Caf\xe9    "));

        struct Row {
            const char* pasted;
            const char* reason;
        };
        const Row rows[] = {
            {"4567", "Not entered: a zone id is a number of up to 3 digits (0 to 255)."},
            {"12x", "Not entered: a zone id holds digits only."},
        };
        QLineEdit* cell = f.Cell(2, 3);
        for (const Row& row : rows) {
            cell->setFocus();
            f.Put(cell, "7");
            // With the old value selected, an accepted paste would replace the 7, so a cell that
            // still shows 7 proves that nothing went in.
            cell->selectAll();
            QToolTip::hideText();
            clipboard->setText(QString::fromLatin1(row.pasted));
            QTest::keySequence(cell, QKeySequence::Paste);
            QCOMPARE(cell->text(), QStringLiteral("7"));  // refused whole, not cut to "456"
            QCOMPARE(f.view.LastRefusal(), QString::fromLatin1(row.reason));
            QCOMPARE(QToolTip::text(), QString::fromLatin1(row.reason));
        }
        // Three digits still go in as they are typed; a fourth is refused with the reason.
        f.Type(cell, "2551");
        QCOMPARE(cell->text(), QStringLiteral("255"));
        QCOMPARE(f.view.LastRefusal(), QString::fromLatin1(rows[0].reason));
    }

    // With class A the highest id is 72 for 2 splitters, and the arrows of a cell must stop there.
    // They follow the count last shown by a refresh, not the one typed or stored since.
    void upDownRanges() {
        FormFixture f(0, 2);
        auto* spin = qobject_cast<CUpDown*>(f.view.Control(1038));
        QCOMPARE(spin->Upper(), 72);
        f.Put(f.Edit(IDC_NO_SPLIT), "5");
        f.view.UpdateData(true);
        QCOMPARE(spin->Upper(), 72);  // only a refresh changes it
        auto* splitSpin = qobject_cast<CUpDown*>(f.view.Control(IDC_NO_SPLIT_SPIN));
        QCOMPARE(splitSpin->Lower(), 0);
        QCOMPARE(splitSpin->Upper(), 17);
        // A step is the user's edit: it marks the document and names the last cell.
        f.Put(f.Cell(3, 3), "72");
        // At the upper end a step is held at 72 rather than wrapping round; the step down then
        // gives 71. Put() did not mark the document, so the mark found below comes from the
        // arrows.
        spin->Step(1);
        QCOMPARE(f.Cell(3, 3)->text(), QStringLiteral("72"));
        spin->Step(-1);
        QCOMPARE(f.Cell(3, 3)->text(), QStringLiteral("71"));
        QVERIFY(f.doc.IsModified());
        QCOMPARE(g_nLastZone, 94);
        // The Up key in the cell works like its arrow and brings 71 back to 72.
        QTest::keyClick(f.Cell(3, 3), Qt::Key_Up);
        QCOMPARE(f.Cell(3, 3)->text(), QStringLiteral("72"));
    }

    // The System Info results mark faults with an icon, a colour and a word, and close with
    // the summary; the line kept and logged is the controller's text alone.
    void statusFaultsAreMarkedReadablyWithoutColour() {
        FormFixture f(0, 1);
        RecordingMessageBox boxes;
        // A second context that writes to the same form: the reply handler's lines go through it
        // into the view's output list.
        CAppContext app(boxes, &f.view);
        // Unit 1 alarm in TROUBLE, unit 2 out of reach, unit 3 normal.
        const std::vector<std::uint8_t> reply = {0, 0xFD, 6, 3, 0, 0, 0x01, 0, 0,
                                                 1, 0,    0, 0, 0, 0, 0,    0};
        ProcessDevStatesResp(app, reply);
        const COutputListModel& list = f.view.OutputList();
        QCOMPARE(list.rowCount(), 14);
        const QModelIndex alarm = list.index(1);
        QCOMPARE(list.Line(1),
                 QStringLiteral("- Alarm Contact In: TROUBLE, Alarm Contact Out: NORMAL"));
        // Line() gives the text as it arrived, while the display role puts the word in front. Code
        // that needs the controller's text must use Line().
        QCOMPARE(alarm.data().toString(), "[FAULT] " + list.Line(1));
        QVERIFY(alarm.data(Qt::DecorationRole).canConvert<QIcon>());
        QVERIFY(alarm.data(Qt::ForegroundRole).isValid());
        const QModelIndex rs485 = list.index(2);  // normal: no mark at all
        QCOMPARE(rs485.data().toString(), list.Line(2));
        QVERIFY(!rs485.data(Qt::DecorationRole).isValid());
        QVERIFY(!rs485.data(Qt::ForegroundRole).isValid());
        QVERIFY(list.index(6).data().toString().startsWith("[FAULT] Zone Controller failed"));
        QCOMPARE(list.index(13).data().toString(),
                 QStringLiteral("[FAULT] 1 of 3 splitters reports faults; 1 of 3 splitters does "
                                "not answer"));
        QCOMPARE(list.index(7).data().toString(), list.Line(7));  // unit 3 is normal
        // The separator stands directly before the controller's text, so this would not match if
        // the fault word had been logged too.
        QVERIFY(LogText().contains(" : - Alarm Contact In: TROUBLE, Alarm Contact Out: NORMAL\n"));
        QVERIFY(
            LogText().contains(" : 1 of 3 splitters reports faults; 1 of 3 splitters does "
                               "not answer\n"));
    }

    void outputLinesArriveInOrderAndAreLoggedLiterally() {
        FormFixture f(0, 1);
        auto* list = qobject_cast<QAbstractItemView*>(f.view.Control(IDC_OUTPUT_LIST));
        // Holds printf conversions: a line passed on as a format string would come out changed or
        // read arguments that do not exist.
        const std::string odd = "Splitter 3: 100%d done %s";
        for (int i = 0; i < 50; ++i) f.view.AddOutputLine("line " + std::to_string(i));
        f.view.AddOutputLine(odd);
        f.view.AddOutputLine("");
        // 50 numbered lines, the odd one and the empty one make 52, so an empty line still takes a
        // row.
        QCOMPARE(f.view.OutputList().rowCount(), 52);
        QCOMPARE(f.view.OutputList().Line(50), QString::fromStdString(odd));
        QCOMPARE(f.view.OutputList().Line(51), QString());
        QVERIFY(!list->selectionModel()->hasSelection());
        QCOMPARE(list->indexAt(QPoint(2, 2)).row(), 0);  // not scrolled to the new lines
        const QString log = LogText();
        QVERIFY(log.contains(QString::fromStdString(" : " + odd + "\n")));
        QVERIFY(log.contains(" : line 49\n"));

        f.view.OnClearOutput();
        QCOMPARE(f.view.OutputList().rowCount(), 0);
        f.view.AddOutputLine("after clear");
        QCOMPARE(f.view.OutputList().Line(0), QStringLiteral("after clear"));
        // Clearing empties the list alone; what was logged before stays in the file.
        QVERIFY(LogText().contains(" : line 0\n"));
    }

    void extraHeightGoesToTheOutputList() {
        // Maximised, the window is much taller than the grid: the output list takes the
        // height, and Clear output stays just above it, below the grid's last row.
        FormFixture f(1, 2);
        QMainWindow frame;
        frame.setCentralWidget(&f.view);
        frame.statusBar()->showMessage(QStringLiteral("Zone controller is connected."));
        frame.resize(1600, 1000);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QWidget* list = f.view.Control(IDC_OUTPUT_LIST);
        QWidget* clear = f.view.Control(IDC_CLEAR_OUTPUT);
        // Mapped into the view's coordinates, because a cell's own geometry is relative to its
        // parent, which need not be the view.
        const int lastRowBottom =
            f.Cell(8, 0)->mapTo(&f.view, QPoint(0, f.Cell(8, 0)->height())).y();
        QVERIFY(list->height() > f.view.height() / 2);
        QVERIFY(clear->geometry().bottom() < list->geometry().top());
        QVERIFY(list->geometry().top() - clear->geometry().bottom() < 20);
        QVERIFY(list->geometry().top() - lastRowBottom < 40);
        // QMainWindow deletes its central widget, and the frame is destroyed before the fixture.
        // The view is a member of the fixture, so it must be taken out first.
        frame.takeCentralWidget();
    }

    void lineWithLineFeedsShowsOnOneRow() {
        // The controller's diagnostic texts begin with a line feed. The list shows each line
        // on one row of the common height; the line itself is kept, and logged, as it came.
        const struct {
            const char* line;
            const char* shown;
        } rows[] = {
            {"\nZone Controller: trace DBG_CODE_USB is On.",
             "Zone Controller: trace DBG_CODE_USB is On."},
            {"Done\r\n", "Done"},
            {"first\nsecond", "first second"},
            {"\n", ""},
            {"", ""},
        };
        FormFixture f(0, 1);
        auto* list = qobject_cast<QAbstractItemView*>(f.view.Control(IDC_OUTPUT_LIST));
        f.view.AddOutputLine("Zone Controller Firmware version: 02.07");
        // Measured on a plain one-line text, as the height that every later row has to keep.
        const int rowHeight = list->visualRect(f.view.OutputList().index(0)).height();
        QVERIFY(rowHeight > 0);
        for (const auto& row : rows) {
            f.view.AddOutputLine(row.line);
            const int last = f.view.OutputList().rowCount() - 1;
            const QModelIndex index = f.view.OutputList().index(last);
            QCOMPARE(f.view.OutputList().Line(last), QString::fromLatin1(row.line));
            QCOMPARE(index.data(Qt::DisplayRole).toString(), QString::fromLatin1(row.shown));
            // The last row sets the height of all: a second text line would double it.
            list->doItemsLayout();
            QCOMPARE(list->visualRect(f.view.OutputList().index(0)).height(), rowHeight);
            QCOMPARE(list->visualRect(index).height(), rowHeight);
        }
        QVERIFY(LogText().contains(" : \nZone Controller: trace DBG_CODE_USB is On.\n"));
    }

  private:
    // Lives as long as the test object, so the lines of all tests gather in one log.
    TestLog m_log;
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CvcconfigViewTest)
#include "CvcconfigViewTest.moc"
