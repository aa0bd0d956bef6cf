// Undo of the form's changes through the real widgets: typing a cell, the splitters and the
// resets their checks make, names, Clear Logical Zones, back step by step to the setup as
// opened; a field's own typing first; Ctrl+Z outside a field's editing.

#include <QPushButton>
#include <QtTest>

#include "FormFixture.h"

using namespace corvane;
using namespace corvane::test;

namespace {

void Leave(QLineEdit* from, QWidget* to) {
    from->setFocus();
    to->setFocus();  // the field loses the focus to another: its checks run
}

}  // namespace

class FormUndoTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_log.IsValid()); }

    // Lowering the splitters from 4 to 3 resets every id above the new range; typing 4
    // again does not bring them back, Undo does, in one step with the count.
    void undoBringsBackTheIdsALowerCountReset() {
        FormFixture f(1, 4);  // class B: 16 zones, 71 to 74
        const int ids[] = {1, 14, 16, 74};
        for (int c = 0; c < 4; ++c) f.doc.SetZoneComponent(0, c, ids[c]);
        f.view.OnInitialUpdate();  // as opened: the history starts here
        QLineEdit* splitters = f.Edit(IDC_NO_SPLIT);
        QWidget* button = f.view.Control(IDC_CLEAR_OUTPUT);
        splitters->setFocus();
        f.Type(splitters, "3");
        button->setFocus();
        QCOMPARE(f.boxes.Count(), std::size_t{3});  // 14, 16 and 74 reset
        QCOMPARE(f.ZoneTexts(0), (QStringList{"1", "0", "0", "0", "0"}));
        QCOMPARE(f.view.EditUndoText(), QStringLiteral("Number of Splitters"));

        f.view.OnEditUndo();
        QCOMPARE(splitters->text(), QStringLiteral("4"));
        QCOMPARE(f.ZoneTexts(0), (QStringList{"1", "14", "16", "74", "0"}));
        QCOMPARE(f.doc.GetSplitterCount(), 4);  // the count reaches the document at once
        QVERIFY(!f.view.OnUpdateEditUndo());    // back at the setup as opened
        QCOMPARE(f.view.EditUndoText(), QString());
    }

    // Each change left is one step, named in the Edit menu, back to the setup as opened.
    void stepByStepBackToTheSetupAsOpened() {
        FormFixture f(1, 4);
        QWidget* button = f.view.Control(IDC_CLEAR_OUTPUT);
        QLineEdit* name = f.Edit(GetNameCtrlId(2));
        f.Cell(1, 0)->setFocus();
        f.Type(f.Cell(1, 0), "5");
        f.Cell(1, 1)->setFocus();
        f.Type(f.Cell(1, 1), "12");
        name->setFocus();
        QTest::keyClicks(name, "Hall");
        // In the field its own typing comes first.
        QCOMPARE(f.view.EditUndoText(), QStringLiteral("Typing"));
        button->setFocus();
        QCOMPARE(f.boxes.Count(), std::size_t{0});
        QCOMPARE(f.view.EditUndoText(), QStringLiteral("Name of Logical Zone 93"));

        f.view.OnEditUndo();
        QCOMPARE(name->text(), QString());
        QCOMPARE(f.view.EditUndoText(), QStringLiteral("Logical Zone 92, Component 2"));
        f.view.OnEditUndo();
        QCOMPARE(f.ZoneTexts(1), (QStringList{"5", "0", "0", "0", "0"}));
        QCOMPARE(f.view.EditUndoText(), QStringLiteral("Logical Zone 92, Component 1"));
        f.view.OnEditUndo();
        QCOMPARE(f.ZoneTexts(1), (QStringList{"0", "0", "0", "0", "0"}));
        QVERIFY(!f.view.OnUpdateEditUndo());
        QCOMPARE(f.boxes.Count(), std::size_t{0});  // undoing raises no check
    }

    // A typed id the check resets leaves nothing changed, so nothing to undo; the reset of
    // another cell by a class change is undone with the class.
    void aClassChangeAndItsResetsAreOneStep() {
        FormFixture f(1, 2);  // class B: up to 8
        f.doc.SetZoneComponent(4, 0, 8);
        f.view.OnInitialUpdate();
        f.ClassList()->setCurrentIndex(0);  // class A: up to 4
        QCOMPARE(f.ZoneTexts(4), (QStringList{"0", "0", "0", "0", "0"}));
        QCOMPARE(f.view.EditUndoText(), QStringLiteral("Class of Operation"));
        f.view.OnEditUndo();
        QCOMPARE(f.ClassList()->currentIndex(), 1);
        QCOMPARE(f.doc.GetAudioClass(), 1);
        QCOMPARE(f.ZoneTexts(4), (QStringList{"8", "0", "0", "0", "0"}));
        QVERIFY(!f.view.OnUpdateEditUndo());
    }

    // Ctrl+Z in a cell with nothing of its own to undo takes back the form's last change.
    void ctrlZInAFieldWithoutItsOwnTypingUndoesTheForm() {
        FormFixture f(1, 4);
        QAction undo(QStringLiteral("Undo"), &f.view);
        undo.setShortcut(QKeySequence::Undo);
        f.view.addAction(&undo);
        int runs = 0;
        connect(&undo, &QAction::triggered, &f.view, [&] {
            ++runs;
            f.view.OnEditUndo();
        });
        f.Cell(0, 0)->setFocus();
        f.Type(f.Cell(0, 0), "7");
        Leave(f.Cell(0, 0), f.Cell(0, 1));
        QTest::keyClick(f.Cell(0, 1), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(runs, 1);
        QCOMPARE(f.Cell(0, 0)->text(), QStringLiteral("0"));
        // With its own typing, the field's undo goes first and the form's history stays.
        f.Type(f.Cell(0, 1), "3");
        Leave(f.Cell(0, 1), f.Cell(0, 2));
        f.Type(f.Cell(0, 2), "9");
        QTest::keyClick(f.Cell(0, 2), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(runs, 1);
        QCOMPARE(f.Cell(0, 2)->text(), QStringLiteral("0"));
    }

    // Clear Logical Zones and the reset Send Configuration makes are steps too; a setup
    // read into the document starts the history again.
    void clearSendResetAndANewSetup() {
        FormFixture f(1, 4);
        f.doc.SetZoneComponent(2, 0, 6);
        f.doc.SetZoneComponent(2, 1, 6);
        f.view.OnInitialUpdate();
        f.view.OnClearAll();
        QCOMPARE(f.view.EditUndoText(), QStringLiteral("Clear Logical Zones"));
        f.view.OnEditUndo();
        QCOMPARE(f.ZoneTexts(2), (QStringList{"6", "6", "0", "0", "0"}));

        QTest::mouseClick(qobject_cast<QPushButton*>(f.view.Control(IDC_SEND_CONFIG)),
                          Qt::LeftButton);
        QCOMPARE(f.ZoneTexts(2), (QStringList{"6", "0", "0", "0", "0"}));
        QVERIFY(f.link.Sent().empty());
        QCOMPARE(f.view.EditUndoText(), QStringLiteral("Zone ID Reset"));
        f.view.OnEditUndo();
        QCOMPARE(f.ZoneTexts(2), (QStringList{"6", "6", "0", "0", "0"}));
        QVERIFY(!f.view.OnUpdateEditUndo());  // as opened again

        f.Cell(2, 2)->setFocus();
        f.Type(f.Cell(2, 2), "7");
        f.view.Control(IDC_CLEAR_OUTPUT)->setFocus();
        QVERIFY(f.view.OnUpdateEditUndo());
        CSetup other;
        other.settings[kSettingSplitters] = 2;
        f.doc.ReplaceSetup(other);
        f.doc.UpdateAllViews(nullptr);
        QVERIFY(!f.view.OnUpdateEditUndo());
    }

  private:
    TestLog m_log;
};

QTEST_MAIN(FormUndoTest)
#include "FormUndoTest.moc"
