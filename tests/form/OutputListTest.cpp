// The output list as the user keeps it: lines selected with the mouse and the keys, copied
// as text in list order, Select All, the context menu, the Edit menu's Copy on the list; the
// view's rows, scroll range and width as lines arrive; the packed store behind the model.

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>
#include <string>

#include "FormFixture.h"
#include "form/OutputLineStore.h"
#include "form/OutputListModel.h"
#include "form/OutputListView.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// The whole form in class 0 with 1 splitter, so that the list is tested where it stands, fed
// through the view's own calls and laid out and focused with its neighbours.
struct ListFixture : FormFixture {
    ListFixture() : FormFixture(0, 1) {}
    COutputListView& List() const { return view.OutputListView(); }
    // Numbers start at 0 on each call, so a second batch needs its own prefix to be told apart
    // from the first. Pending events are run before it returns, because clicks and scroll bar
    // checks need the new rows laid out.
    void AddLines(int count, const std::string& prefix = "line ") {
        for (int i = 0; i < count; ++i) view.AddOutputLine(prefix + std::to_string(i));
        QApplication::processEvents();
    }
    // The point is in viewport coordinates and moves with scrolling. For a row scrolled out of
    // sight it lies outside the viewport, so rows to be clicked must be visible.
    QPoint RowCentre(int row) const {
        return List().visualRect(view.OutputList().index(row)).center();
    }
    // The click goes to the viewport, not to the list itself: an item view gets its mouse events
    // there, and RowCentre counts from the viewport's corner.
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, modifiers, RowCentre(row));
    }
    // Finds an item by its whole text without the mnemonic mark, so "Save &Output As..." is found
    // as "Save Output As...". The mark is removed from a copy and the action keeps its own. Null
    // when no item matches.
    QAction* MenuItem(QMenu& menu, const QString& text) const {
        for (QAction* action : menu.actions()) {
            if (action->text().remove(QLatin1Char('&')) == text) return action;
        }
        return nullptr;
    }
};

// Counts the paint events that reach a widget. The filter returns false, so the widget still
// handles each event and really paints.
struct PaintCount : QObject {
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;
};

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

}  // namespace

// Each test builds its own form, model or store, so lines and selections never carry over. The
// clipboard and the accessibility switch belong to the whole application and have to be reset by
// hand.
class OutputListTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs before each test function, so text copied by an earlier test cannot satisfy a
    // comparison in a later one.
    void init() { QGuiApplication::clipboard()->clear(); }

    void mouseSelectionIsCopiedInListOrder() {
        ListFixture f;
        f.AddLines(30);
        f.List().setFocus();
        // This click sets the anchor: the Shift+click on 2 then extends upwards from 4, while each
        // Ctrl+click adds a single row and leaves the others selected.
        f.Click(4);
        f.Click(2, Qt::ShiftModifier);    // 2..4
        f.Click(9, Qt::ControlModifier);  // and 9
        f.Click(0, Qt::ControlModifier);  // and 0, chosen last, copied first
        QVERIFY(f.List().HasSelectedLines());
        QTest::keyClick(&f.List(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard(), QStringLiteral("line 0\nline 2\nline 3\nline 4\nline 9\n"));
        // Ctrl+click on a selected line takes it away again.
        f.Click(3, Qt::ControlModifier);
        QCOMPARE(f.List().SelectedText(), QStringLiteral("line 0\nline 2\nline 4\nline 9\n"));
        // A plain click selects that line alone.
        f.Click(7);
        QCOMPARE(f.List().SelectedText(), QStringLiteral("line 7\n"));
    }

    void keysSelectAllAndExtend() {
        ListFixture f;
        f.view.AddOutputLine("\nZone Controller: trace DBG_CODE_USB is On.");
        f.view.AddOutputLine("Splitter 1 firmware version: 01.02");
        f.view.AddOutputLine("50% done");
        QApplication::processEvents();
        f.List().setFocus();
        QTest::keyClick(&f.List(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&f.List(), Qt::Key_C, Qt::ControlModifier);
        // As the rows show them: the leading line feed of a trace does not come along.
        QCOMPARE(Clipboard(), QStringLiteral("Zone Controller: trace DBG_CODE_USB is On.\n"
                                             "Splitter 1 firmware version: 01.02\n50% done\n"));
        // The plain click drops the selection of all lines and makes row 0 the anchor, from which
        // Shift+Down extends to row 1.
        f.Click(0);
        QTest::keyClick(&f.List(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(f.List().SelectedText(),
                 QStringLiteral("Zone Controller: trace DBG_CODE_USB is On.\n"
                                "Splitter 1 firmware version: 01.02\n"));
        // End without Shift moves to the last row and selects it alone, so rows 0 and 1 must be
        // gone from the text.
        QTest::keyClick(&f.List(), Qt::Key_End);
        QCOMPARE(f.List().SelectedText(), QStringLiteral("50% done\n"));
        // Copy with nothing selected leaves the clipboard as it was.
        f.List().clearSelection();
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        QTest::keyClick(&f.List(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard(), QStringLiteral("kept"));
    }

    void contextMenuCopiesAndSelectsAll() {
        ListFixture f;
        // The action lives on the stack and is used again after the first menu is deleted, so a
        // menu may only refer to it, never own it. The comparison with its address below checks
        // that it is this very action and not a copy.
        QAction extra(QStringLiteral("Save &Output As..."));
        f.List().SetExtraContextActions({&extra});
        {
            // The caller owns the menu. What is enabled is read from a freshly made menu each
            // time, which is why the test builds another one after adding lines and again after
            // selecting them.
            std::unique_ptr<QMenu> empty(f.List().CreateContextMenu());
            QVERIFY(!f.MenuItem(*empty, "Copy")->isEnabled());
            QVERIFY(!f.MenuItem(*empty, "Select All")->isEnabled());
            QCOMPARE(f.MenuItem(*empty, "Save Output As..."), &extra);
        }
        f.AddLines(3);
        std::unique_ptr<QMenu> menu(f.List().CreateContextMenu());
        QVERIFY(!f.MenuItem(*menu, "Copy")->isEnabled());
        // Triggering the action does its work without the menu being shown, which would wait for
        // the user.
        f.MenuItem(*menu, "Select All")->trigger();
        std::unique_ptr<QMenu> again(f.List().CreateContextMenu());
        QAction* copy = f.MenuItem(*again, "Copy");
        QVERIFY(copy->isEnabled());
        copy->trigger();
        QCOMPARE(Clipboard(), QStringLiteral("line 0\nline 1\nline 2\n"));
    }

    void editCopyWorksOnTheFocusedList() {
        ListFixture f;
        f.AddLines(5);
        f.List().setFocus();
        // Focus alone is not enough: Copy is offered for the list only once lines are selected.
        QVERIFY(!f.view.OnUpdateEditCopy());  // nothing selected
        f.Click(1);
        f.Click(3, Qt::ShiftModifier);
        QVERIFY(f.view.OnUpdateEditCopy());
        QVERIFY(!f.view.OnUpdateEditCut());  // the lines are not the user's to cut
        QVERIFY(!f.view.OnUpdateEditPaste());
        f.view.OnEditCopy();
        QCOMPARE(Clipboard(), QStringLiteral("line 1\nline 2\nline 3\n"));
        // Back in an edit field, Copy copies the field's selected text again.
        QLineEdit* name = f.Edit(GetNameCtrlId(0));
        name->setFocus();
        f.Put(name, "Lobby");
        name->selectAll();
        // The same query that refused Cut for the list allows it here, since the answer follows
        // the focused control and its selection.
        QVERIFY(f.view.OnUpdateEditCut());
        f.view.OnEditCopy();
        QCOMPARE(Clipboard(), QStringLiteral("Lobby"));
    }

    void markedLinesCopyWithTheirWordOnRowsOfTheOneHeight() {
        // The mark appears in the copied text as a word before the line, so it is not lost where
        // only plain text is kept. It must not make its row taller, because rows are placed by
        // number times one height.
        ListFixture f;
        f.view.AddOutputLine("Splitter 1 status: OK");
        f.view.AddMarkedOutputLine("Splitter 2 alarm: TROUBLE", LineMark::kFault);
        QApplication::processEvents();
        COutputListView& list = f.List();
        const QRect plain = list.visualRect(f.view.OutputList().index(0));
        const QRect marked = list.visualRect(f.view.OutputList().index(1));
        QCOMPARE(marked.height(), plain.height());
        // QRect::bottom() is the last pixel row inside the rectangle, hence the 1: the rows touch
        // without gap or overlap.
        QCOMPARE(marked.top(), plain.bottom() + 1);
        list.selectAll();
        QCOMPARE(list.SelectedText(),
                 QStringLiteral("Splitter 1 status: OK\n[FAULT] Splitter 2 alarm: TROUBLE\n"));
    }

    void newLinesGrowTheScrollRangeWithoutMovingTheView() {
        ListFixture f;
        f.view.resize(900, 700);
        QApplication::processEvents();
        COutputListView& list = f.List();
        // Whole rows only; the division drops a row that is partly visible. The scroll bar counts
        // in rows, so visible + 40 lines give a maximum of 40, and 10 more give 50.
        const int visible = list.viewport()->height() / list.RowHeight();
        QVERIFY(visible > 2);
        f.AddLines(visible + 40);
        QCOMPARE(list.verticalScrollBar()->maximum(), 40);
        QCOMPARE(list.verticalScrollBar()->value(), 0);
        f.Click(2);
        f.AddLines(10, "more ");
        QCOMPARE(list.verticalScrollBar()->maximum(), 50);
        QCOMPARE(list.verticalScrollBar()->value(), 0);
        QCOMPARE(list.indexAt(f.RowCentre(0)).row(), 0);
        QCOMPARE(list.SelectedText(), QStringLiteral("line 2\n"));
        // Every row has the one height, and stands where its number says.
        const QRect last = list.visualRect(f.view.OutputList().index(visible + 49));
        QCOMPARE(last.height(), list.RowHeight());
        // Holds only while the view is scrolled to the top, as checked above: visualRect is
        // relative to the viewport, and this row lies far below its lower edge.
        QCOMPARE(last.top(), (visible + 49) * list.RowHeight());
        // With 20 whole rows of 16 pixels, for example, the point tested below is at y = 318, in
        // the twentieth row shown. The top row is then 50, so that row is 50 + 19 = 69, which is
        // visible + 49.
        list.scrollToBottom();
        // The last line stands on the last whole row.
        QCOMPARE(list.indexAt(QPoint(2, visible * list.RowHeight() - 2)).row(), visible + 49);

        // A line wider than the list can be scrolled to, not cut short.
        QVERIFY(list.horizontalScrollBar()->maximum() == 0);
        f.view.AddOutputLine(std::string(400, 'W'));
        QApplication::processEvents();
        QVERIFY(list.horizontalScrollBar()->maximum() > 0);
        // Row 0 is a short line, yet its rectangle is wider than the 400 letters: the rows share
        // the width of the widest line.
        QVERIFY(list.visualRect(f.view.OutputList().index(0)).width() >
                list.fontMetrics().horizontalAdvance(QString(400, QLatin1Char('W'))));

        // Clearing must also forget the widest line, or the horizontal range would stay with
        // nothing left to scroll to.
        f.view.OnClearOutput();
        QApplication::processEvents();
        QCOMPARE(list.verticalScrollBar()->maximum(), 0);
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
        QVERIFY(!list.HasSelectedLines());
    }

    void aLineThatMovesNoPixelOfTheScrollBarDoesNotRepaintIt() {
        ListFixture f;
        f.view.resize(900, 700);
        // With this many lines, 3 more change the slider by about 3/20000 of the bar's length,
        // roughly a tenth of a pixel on a bar of under 700 pixels.
        f.AddLines(20000);
        QScrollBar* bar = f.List().verticalScrollBar();
        // Installed after the long fill, so the paints that fill caused are not counted.
        PaintCount paints(bar);
        const int maximum = bar->maximum();
        f.AddLines(3, "more ");
        QTest::qWait(20);  // the layout, then the paints it asked for
        // Both checks belong together: the range must have grown although nothing was painted, so
        // skipping the update altogether would not pass.
        QCOMPARE(bar->maximum(), maximum + 3);
        QCOMPARE(paints.count, 0);
        // Where the slider does move, the bar shows it.
        bar->setValue(bar->maximum() / 2);
        QTRY_VERIFY(paints.count > 0);
        // A short list: each line shrinks the slider, and the bar paints it.
        f.view.OnClearOutput();
        // Two lines more than fit whole, so the maximum is 2 and the next line makes it 3, a
        // change large enough to see on the slider.
        f.AddLines(f.List().viewport()->height() / f.List().RowHeight() + 2);
        QTest::qWait(20);
        // Set back only after the wait, so that paints still due from the clear and the refill do
        // not count for the line added next.
        paints.count = 0;
        f.AddLines(1, "more ");
        QTRY_VERIFY(paints.count > 0);
    }

    void assistiveTechnologyReadsTheLinesAsItems() {
        // As with a screen reader running: the view then reports its changes, and the lines'
        // interfaces are let go when the lines change as a whole.
        QAccessible::setActive(true);
        ListFixture f;
        f.view.AddOutputLine("\nZone Controller: trace DBG_CODE_USB is On.");
        f.view.AddMarkedOutputLine("Splitter 2 alarm: TROUBLE", LineMark::kFault);
        f.AddLines(3);
        COutputListView& list = f.List();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
        QVERIFY(face != nullptr);
        QCOMPARE(face->role(), QAccessible::List);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Output"));
        QCOMPARE(face->childCount(), 5);
        QAccessibleInterface* first = face->child(0);
        QCOMPARE(first->role(), QAccessible::ListItem);
        QCOMPARE(first->text(QAccessible::Name),
                 QStringLiteral("Zone Controller: trace DBG_CODE_USB is On."));
        QCOMPARE(face->child(1)->text(QAccessible::Name),
                 QStringLiteral("[FAULT] Splitter 2 alarm: TROUBLE"));
        QCOMPARE(face->child(0), first);  // the same interface when asked again
        QCOMPARE(face->indexOfChild(face->child(3)), 3);
        QCOMPARE(first->parent(), face);

        // Without the keyboard focus on the list, the clicked row would be selected but could not
        // report itself as focused.
        list.setFocus();
        f.Click(2);
        QAccessibleInterface* third = face->child(2);
        QVERIFY(third->state().selected);
        QVERIFY(third->state().focused);
        QVERIFY(!first->state().selected);
        QCOMPARE(face->focusChild(), third);
        // Accessible rectangles and childAt both use screen coordinates. The next check therefore
        // compares sizes only, since visualRect counts from the viewport.
        QCOMPARE(face->childAt(third->rect().center().x(), third->rect().center().y()), third);
        QCOMPARE(third->rect().size(), list.visualRect(f.view.OutputList().index(2)).size());

        // The interfaces fetched before this are not to be used after it; the checks below ask the
        // list for its children anew.
        f.view.OnClearOutput();
        QCOMPARE(face->childCount(), 0);
        QVERIFY(face->child(0) == nullptr);
        f.view.AddOutputLine("after clear");
        QCOMPARE(face->child(0)->text(QAccessible::Name), QStringLiteral("after clear"));
        // The switch holds for the whole process, so it is put back for the tests that follow.
        QAccessible::setActive(false);
    }

    void storeKeepsEveryLineAsAdded() {
        // Lines that fill a block to the byte, one that does not fit the rest of it, one larger
        // than a block, empty ones.
        COutputLineStore store;
        const std::size_t half = COutputLineStore::kBlockBytes / 2;
        const std::string lines[] = {std::string(half, 'a'),
                                     std::string(half, 'b'),
                                     "",
                                     std::string(10, 'c'),
                                     std::string(COutputLineStore::kBlockBytes - 5, 'd'),
                                     std::string(3 * COutputLineStore::kBlockBytes, 'e'),
                                     "",
                                     "last"};
        // The two halves fill a block, so the empty line comes right at its end. The 10 bytes and
        // the kBlockBytes - 5 after them would together be 5 bytes too many for one block.
        for (const std::string& line : lines) store.Add(line);
        QCOMPARE(store.Size(), std::size(lines));
        for (std::size_t i = 0; i < std::size(lines); ++i) QVERIFY(store.At(i) == lines[i]);
        store.Clear();
        QCOMPARE(store.Size(), std::size_t{0});
        store.Add("after clear");
        QVERIFY(store.At(0) == "after clear");

        // What a line costs: its bytes and a small record, whatever the count.
        COutputLineStore many;
        const std::string line(40, 'x');
        for (int i = 0; i < 100000; ++i) many.Add(line);
        // The text alone is 40 bytes a line, which leaves less than 20 a line for the record and
        // for unused block space.
        QVERIFY2(many.BytesHeld() < 100000 * 60, qPrintable(QString::number(many.BytesHeld())));
    }

    void aFullListLetsTheOldestTenthGoAndKeepsTheViewOnItsLines() {
        // The model holds at most 100 lines. It is declared before the view so that it outlives
        // it.
        COutputListModel model(100, nullptr);
        COutputListView list;
        list.setModel(&model);
        list.resize(400, 300);
        list.show();
        for (int i = 0; i < 100; ++i) model.Append(QString("line %1").arg(i));
        QApplication::processEvents();
        list.verticalScrollBar()->setValue(50);
        list.selectionModel()->select(model.index(60), QItemSelectionModel::Select);
        QCOMPARE(list.indexAt(QPoint(2, 2)).data().toString(), QStringLiteral("line 50"));

        model.Append(QStringLiteral("line 100"), LineMark::kFault);
        QApplication::processEvents();
        QCOMPARE(model.rowCount(), 91);
        QCOMPARE(model.Line(0), QStringLiteral("line 10"));
        QCOMPARE(model.Line(90), QStringLiteral("line 100"));
        QCOMPARE(model.Mark(90), LineMark::kFault);
        // Marks must move along with their lines when the front is dropped, so the row before the
        // marked one is still plain.
        QCOMPARE(model.Mark(89), LineMark::kNone);
        QCOMPARE(list.indexAt(QPoint(2, 2)).data().toString(), QStringLiteral("line 50"));
        QCOMPARE(list.SelectedText(), QStringLiteral("line 60\n"));
        QCOMPARE(list.verticalScrollBar()->maximum(),
                 91 - list.viewport()->height() / list.RowHeight());
        // Scrolled into the lines that went: the view shows the oldest kept.
        list.verticalScrollBar()->setValue(5);
        for (int i = 101; i < 111; ++i) model.Append(QString("line %1").arg(i));
        QApplication::processEvents();
        QCOMPARE(model.rowCount(), 91);
        QCOMPARE(list.indexAt(QPoint(2, 2)).data().toString(), QStringLiteral("line 20"));
    }

    void storeLetsGoOfTheOldestAndTheirBlocks() {
        COutputLineStore store;
        const std::string line(1000, 'x');
        // The number in front makes each line distinct, so a store that dropped one too many or
        // too few would be noticed.
        for (int i = 0; i < 200; ++i) store.Add(std::to_string(i) + line);  // about 3 blocks
        const std::size_t held = store.BytesHeld();
        store.DropFront(100);
        QCOMPARE(store.Size(), std::size_t{100});
        QVERIFY(store.At(0) == "100" + line);
        QVERIFY(store.At(99) == "199" + line);
        // About 100,000 bytes of text went, but the bound asks for only half a block less, which
        // leaves room for a block that also holds kept lines.
        QVERIFY(store.BytesHeld() < held - COutputLineStore::kBlockBytes / 2);
        store.Add("next");
        QVERIFY(store.At(100) == "next");
        // More than the 101 lines held: the store ends up empty and must still take new lines,
        // numbered from 0.
        store.DropFront(1000);
        QCOMPARE(store.Size(), std::size_t{0});
        store.Add("again");
        QVERIFY(store.At(0) == "again");
    }

    void modelKeepsTextBeyondLatin1() {
        COutputListModel model;
        // The accented letters fit Latin-1, the dash and the last character do not, so a line
        // narrowed to Latin-1 on its way through the store would come back different.
        const QString name = QStringLiteral("Caf\u00e9 \u00c9mile \u2013 \u4e2d");
        model.Append(name);
        QCOMPARE(model.Line(0), name);
        QCOMPARE(model.Text(0, 0), name + QLatin1Char('\n'));
    }

  private:
    TestLog m_log;
};

// Supplies main with the application object that the widgets and the clipboard need. The moc file
// is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(OutputListTest)
#include "OutputListTest.moc"
