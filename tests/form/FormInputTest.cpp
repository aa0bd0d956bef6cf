// What the mouse can put into the form: the arrows of the cells and of the splitters field,
// the wheel over the audio class list, values that do not fit a component, and setups whose
// class or splitter count lie far outside what the form offers.

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <limits>

#include "FormFixture.h"
#include "document/SetupFile.h"
#include "form/UpDown.h"
#include "qt_adapters/QtMessageBoxService.h"
#include "support/BoxAnswerer.h"

using namespace corvane;
using namespace corvane::test;

using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

QStringList Texts(const RecordingMessageBox& boxes) {
    QStringList texts;
    for (const std::string& text : boxes.Texts()) texts << QString::fromStdString(text);
    return texts;
}

// The middle of an arrow's half of an up-down control.
QPoint ArrowPoint(QWidget* upDown, Qt::ArrowType type) {
    auto* control = qobject_cast<CUpDown*>(upDown);
    return control == nullptr ? QPoint()
                              : control->ArrowRect(type == Qt::UpArrow ? 1 : -1).center();
}

void ClickArrow(QWidget* upDown, Qt::ArrowType type, int times = 1) {
    QVERIFY(qobject_cast<CUpDown*>(upDown) != nullptr);
    QVERIFY(upDown->height() >= 2);
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(upDown, Qt::LeftButton, Qt::NoModifier, ArrowPoint(upDown, type));
}

void ClickSend(FormFixture& f) {
    QTest::mouseClick(qobject_cast<QPushButton*>(f.view.Control(IDC_SEND_CONFIG)), Qt::LeftButton);
}

// One notch of the wheel over the list, as the mouse delivers it.
void Wheel(QWidget* widget, int notches) {
    const QPointF at = QPointF(widget->rect().center());
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

}  // namespace

class FormInputTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_log.IsValid()); }

    // Twelve clicks on an arrow of cell 92/2 with the focus in a name: the cell is entered,
    // and leaving it for Send Configuration runs the range check before anything is sent.
    void cellArrowsRunTheCellsChecks() {
        FormFixture f(1, 2);  // class B: up to 8, then 71 and 72
        f.Edit(GetNameCtrlId(1))->setFocus();
        ClickArrow(f.view.Control(GetComponentCtrlId(1, 1) + 1), Qt::UpArrow, 12);
        QCOMPARE(QApplication::focusWidget(), f.Cell(1, 1));
        QCOMPARE(f.Cell(1, 1)->text(), QStringLiteral("12"));
        QCOMPARE(f.boxes.Count(), std::size_t{0});
        ClickSend(f);
        QCOMPARE(Texts(f.boxes), QStringList{RangeText(92, 2, 12)});
        QCOMPARE(f.Cell(1, 1)->text(), QStringLiteral("0"));
        QCOMPARE(f.link.Sent().size(), std::size_t{1});
        const Bytes p = f.link.Sent().front();
        QCOMPARE(Bytes(p.begin() + 12, p.begin() + 18), (Bytes{92, 0, 0, 0, 0, 0}));
    }

    // The splitters arrows enter their field, so leaving it passes the count to the document
    // and what is sent is what the document holds.
    void splittersArrowsReachTheDocument() {
        FormFixture f(1, 2);
        f.Edit(GetNameCtrlId(0))->setFocus();
        ClickArrow(f.view.Control(IDC_NO_SPLIT_SPIN), Qt::DownArrow);
        QCOMPARE(QApplication::focusWidget(), f.Edit(IDC_NO_SPLIT));
        QCOMPARE(f.Edit(IDC_NO_SPLIT)->text(), QStringLiteral("1"));
        ClickSend(f);
        QCOMPARE(f.doc.GetSplitterCount(), 1);
        QCOMPARE(f.link.Sent().size(), std::size_t{1});
        QCOMPARE(int(f.link.Sent().front()[5]), 1);
        QCOMPARE(f.boxes.Count(), std::size_t{0});
    }

    // Leaving the focused cell for an arrow brings up a range box; the press that did it has
    // ended by the time the box is answered, so it steps nothing and does not keep repeating.
    void arrowPressThatBroughtUpABoxIsDropped() {
        CQtMessageBoxService realBoxes;
        CAppContext app{realBoxes};
        CCvcconfigDoc doc;
        CCvcconfigView view{app};
        app.SetCurrentDoc(&doc);
        view.SetDocument(&doc);
        doc.SetSplitterCount(2);  // class A: up to 4, then 71 and 72
        view.OnInitialUpdate();
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QLineEdit* typed = view.ComponentCell(0, 0);
        QLineEdit* next = view.ComponentCell(0, 1);
        typed->setFocus();
        typed->selectAll();
        QTest::keyClicks(typed, "9");
        BoxAnswerer answerer;
        auto* up = qobject_cast<CUpDown*>(view.Control(GetComponentCtrlId(0, 1) + 1));
        QVERIFY(up != nullptr);
        const QPoint arrow = ArrowPoint(up, Qt::UpArrow);
        QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, arrow);
        QCOMPARE(answerer.Texts(), QStringList{RangeText(91, 1, 9)});
        QVERIFY(!up->IsDown());
        QTest::qWait(2 * CUpDown::kRepeatDelayMs + CUpDown::kRepeatIntervalMs);
        QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, arrow);
        QCOMPARE(next->text(), QStringLiteral("0"));
        QCOMPARE(typed->text(), QStringLiteral("0"));
        QCOMPARE(view.focusWidget(), typed);  // the check put it back there
    }

    // A held arrow steps after the repeat delay and on at each interval; dragged off it, it
    // stops, and a release away from it adds no step. A release on it is the click's step.
    void heldArrowRepeatsWhileTheMouseIsOverIt() {
        FormFixture f(1, 17);  // cells go up to 8 + 17 * 4, far beyond the steps here
        auto* spin = qobject_cast<CUpDown*>(f.view.Control(GetComponentCtrlId(2, 3) + 1));
        QVERIFY(spin != nullptr);
        QLineEdit* cell = f.Cell(2, 3);
        const QPoint up = ArrowPoint(spin, Qt::UpArrow);
        QTest::mousePress(spin, Qt::LeftButton, Qt::NoModifier, up);
        QVERIFY(spin->IsDown());
        QCOMPARE(cell->text(), QStringLiteral("0"));  // a press alone does not step
        QTRY_VERIFY_WITH_TIMEOUT(cell->text().toInt() >= 3, 5000);
        QMouseEvent away(QEvent::MouseMove, QPointF(-5, -5), spin->mapToGlobal(QPointF(-5, -5)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(spin, &away);
        const QString stopped = cell->text();
        QTest::qWait(3 * CUpDown::kRepeatIntervalMs);
        QCOMPARE(cell->text(), stopped);
        QTest::mouseRelease(spin, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
        QVERIFY(!spin->IsDown());
        QCOMPARE(cell->text(), stopped);
        QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, ArrowPoint(spin, Qt::DownArrow));
        QCOMPARE(cell->text().toInt(), stopped.toInt() - 1);
        QCOMPARE(f.boxes.Count(), std::size_t{0});
    }

    // The wheel changes the class only once the list has the focus.
    void wheelOverTheClassListNeedsItsFocus() {
        FormFixture f(1, 2);
        f.PutZone(0, {7});  // valid in class B, not in class A
        f.Edit(GetNameCtrlId(0))->setFocus();
        Wheel(f.ClassList(), 1);
        QCOMPARE(f.ClassList()->currentIndex(), 1);
        QCOMPARE(f.doc.GetAudioClass(), 1);
        QCOMPARE(f.boxes.Count(), std::size_t{0});
        QCOMPARE(f.Cell(0, 0)->text(), QStringLiteral("7"));
        QCOMPARE(QApplication::focusWidget(), f.Edit(GetNameCtrlId(0)));

        f.ClassList()->setFocus();
        Wheel(f.ClassList(), 1);
        QCOMPARE(f.ClassList()->currentIndex(), 0);
        QCOMPARE(f.doc.GetAudioClass(), 0);
        QCOMPARE(Texts(f.boxes), QStringList{RangeText(91, 1, 7)});
    }

    // A cell takes three digits; above 255 a value is out of range as it stands, instead of
    // passing as its low byte (256 went out as 0, 327 as the valid 71).
    void componentCellsHoldOneByte_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("sent");
        QTest::newRow("256") << "256"
                             << "256" << QStringList{RangeText(91, 2, 256)} << 0;
        QTest::newRow("327") << "327"
                             << "327" << QStringList{RangeText(91, 2, 327)} << 0;
        QTest::newRow("a fourth digit is not taken")
            << "2561"
            << "256" << QStringList{RangeText(91, 2, 256)} << 0;
        QTest::newRow("72 in class B with 2 splitters") << "72"
                                                        << "72" << QStringList{} << 72;
    }
    void componentCellsHoldOneByte() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        QFETCH(int, sent);
        FormFixture f(1, 2);
        f.Cell(0, 1)->setFocus();
        f.Type(f.Cell(0, 1), typed);
        QCOMPARE(f.Cell(0, 1)->text(), shown);
        ClickSend(f);
        QCOMPARE(Texts(f.boxes), messages);
        QCOMPARE(f.link.Sent().size(), std::size_t{1});
        QCOMPARE(int(f.link.Sent().front()[8]), sent);
    }

    // A file's zone id that the form would not admit opens and shows; the next check resets it.
    void fileValuesOutOfRangeShowThenReset() {
        FormFixture f(0, 2);
        QTemporaryDir dir;
        const std::string path = (dir.path() + "/wide.cvc").toStdString();
        CSetup setup = f.doc.Setup();
        setup.zoneComponents[2][4] = 255;
        std::string error;
        QVERIFY(WriteSetupFile(path, setup, error));
        CSetup read;
        QVERIFY2(ReadSetupFile(path, read, error), error.c_str());
        f.doc.ReplaceSetup(read);
        f.view.OnInitialUpdate();
        QCOMPARE(f.Cell(2, 4)->text(), QStringLiteral("255"));
        f.Cell(0, 0)->setFocus();
        f.Edit(GetNameCtrlId(0))->setFocus();
        QCOMPARE(Texts(f.boxes), QStringList{RangeText(93, 5, 255)});
        QCOMPARE(f.Cell(2, 4)->text(), QStringLiteral("0"));
    }

    // A file may hold any 32-bit class and splitter count: the form opens them, shows the
    // count as it is, keeps the cells' arrows within a byte, and its checks work; Send
    // refuses such a setup with the prompt of the field to put right.
    void extremeClassAndSplittersOpen_data() {
        QTest::addColumn<int>("audioClass");
        QTest::addColumn<int>("splitters");
        QTest::addColumn<int>("upper");
        QTest::addColumn<QString>("refusal");
        const QString splitterPrompt = QStringLiteral("Please enter an integer between 1 and 17.");
        QTest::newRow("most splitters") << 1 << kIntMax << 255 << splitterPrompt;
        QTest::newRow("fewest splitters") << 1 << kIntMin << 0 << splitterPrompt;
        QTest::newRow("negative splitters") << 0 << -100 << 0 << splitterPrompt;
        QTest::newRow("largest class") << kIntMax << kIntMax << 255 << splitterPrompt;
        QTest::newRow("smallest class")
            << kIntMin << 17 << 87 << QString::fromLatin1(kChooseClassMessage);
    }
    void extremeClassAndSplittersOpen() {
        QFETCH(int, audioClass);
        QFETCH(int, splitters);
        QFETCH(int, upper);
        QFETCH(QString, refusal);
        FormFixture f(audioClass, splitters);
        QCOMPARE(f.Edit(IDC_NO_SPLIT)->text(), QString::number(splitters));
        const int expectedIndex = audioClass == 0 || audioClass == 1 ? audioClass : -1;
        QCOMPARE(f.ClassList()->currentIndex(), expectedIndex);
        auto* spin = qobject_cast<CUpDown*>(f.view.Control(GetComponentCtrlId(4, 2) + 1));
        QCOMPARE(spin->Lower(), 0);
        QCOMPARE(spin->Upper(), upper);
        f.Cell(4, 2)->setFocus();
        ClickArrow(spin, Qt::UpArrow, 300);
        QCOMPARE(f.Cell(4, 2)->text(), QString::number(upper));
        ClickSend(f);  // leaves the cell: the range check runs
        QCOMPARE(f.link.Sent().size(), std::size_t{0});
        QCOMPARE(Texts(f.boxes).last(), refusal);
    }

    // The list holds its two items from the start, with nothing selected until a document
    // is shown, as at a first start without a setup file.
    void classListIsFilledWhenTheFormIsBuilt() {
        RecordingMessageBox boxes;
        CAppContext app{boxes};
        CCvcconfigDoc doc;
        CCvcconfigView view{app};
        view.SetDocument(&doc);
        auto* list = qobject_cast<QComboBox*>(view.Control(IDC_AUDIO_CLASS));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral("CLASS_A"));
        QCOMPARE(list->itemText(1), QStringLiteral("CLASS_B"));
        QCOMPARE(list->currentIndex(), -1);
        view.OnInitialUpdate();  // no current document: the form stays as built
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentIndex(), -1);
        app.SetCurrentDoc(&doc);
        doc.SetAudioClass(1);
        view.OnUpdate();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(boxes.Count(), std::size_t{0});
    }

  private:
    TestLog m_log;
};

QTEST_MAIN(FormInputTest)
#include "FormInputTest.moc"
