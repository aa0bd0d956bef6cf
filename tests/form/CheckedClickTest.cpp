// A click on one of the form's buttons that first takes the focus from a field whose check
// raises a box: the box's own loop takes the mouse release, so the button would be left
// drawn pressed and the command never run. The click is not swallowed in silence: the
// output list says it was not done and why, and the button is released.

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "FormFixture.h"
#include "form/OutputListModel.h"
#include "form/UpDown.h"
#include "qt_adapters/QtMessageBoxService.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// The form with real message boxes, as in the program.
struct BoxedForm {
    CQtMessageBoxService boxes;
    CAppContext app{boxes};
    RecordingLinkSender link{&boxes};
    CCvcconfigDoc doc;
    CCvcconfigView view{app};

    BoxedForm() {
        link.SetDetected(true);
        app.SetLink(&link);
        app.SetCurrentDoc(&doc);
        app.SetOutputList(&view);
        view.SetDocument(&doc);
        doc.SetAudioClass(1);
        doc.SetSplitterCount(4);  // limit 16, top 74
        doc.SetModifiedFlag(false);
        view.OnInitialUpdate();
        view.show();
        view.activateWindow();
        (void)QTest::qWaitForWindowActive(&view);
        boxes.SetOwner(&view);
        g_nLastZone = 91;
        g_nLastComponent = 1;
    }
    QLineEdit* Cell(int z, int c) const { return view.ComponentCell(z, c); }
    QStringList Lines() const {
        QStringList lines;
        for (int row = 0; row < view.OutputList().rowCount(); ++row)
            lines << view.OutputList().index(row).data().toString();
        return lines;
    }
};

// A user's click as the window system delivers it: the press goes to the window, and the
// release comes while the check's box is up (so the box's modality holds it back), then OK.
class ClickThroughBox : public QObject {
  public:
    ClickThroughBox(QWidget& window, QWidget& target) : m_window(window), m_target(target) {
        connect(&m_timer, &QTimer::timeout, this, [this] { Answer(); });
        m_timer.start(10);
    }
    void Click() {
        QTest::mousePress(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier, At());
        if (!m_released)
            QTest::mouseRelease(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier, At());
        m_released = true;
    }
    QStringList texts;

  private:
    QPoint At() const { return m_target.mapTo(&m_window, m_target.rect().center()); }
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        if (!m_released) {
            QTest::mouseRelease(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier, At());
            m_released = true;
        }
        texts << box->text();
        box->button(QMessageBox::Ok)->click();
    }
    QWidget& m_window;
    QWidget& m_target;
    QTimer m_timer;
    bool m_released = false;
};

}  // namespace

class CheckedClickTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_log.IsValid()); }

    void aClickBehindACheckBoxIsAnswered_data() {
        QTest::addColumn<bool>("byArrows");  // else typed
        QTest::addColumn<QString>("boxText");
        QTest::newRow("out of range typed") << false << RangeText(98, 1, 99);
        QTest::newRow("duplicate by the arrows")
            << true
            << QStringLiteral(
                   "Logical Zone 98, component 1: Duplicate Zone ID 5 found.\n"
                   "Setting component value to its default value of zero.");
    }
    void aClickBehindACheckBoxIsAnswered() {
        QFETCH(bool, byArrows);
        QFETCH(QString, boxText);
        BoxedForm f;
        if (byArrows) {
            f.Cell(7, 1)->setText("5");
            f.Cell(7, 0)->setText("4");
            auto* arrows = qobject_cast<CUpDown*>(f.view.Control(GetComponentCtrlId(7, 0) + 1));
            QVERIFY(arrows != nullptr);
            QTest::mouseClick(arrows, Qt::LeftButton, Qt::NoModifier,
                              QPoint(arrows->width() / 2, arrows->height() / 4));
            QCOMPARE(f.Cell(7, 0)->text(), QStringLiteral("5"));
        } else {
            f.Cell(7, 0)->setFocus();
            f.Cell(7, 0)->selectAll();
            QTest::keyClicks(f.Cell(7, 0), "99");
        }
        QVERIFY(f.Cell(7, 0)->hasFocus());
        auto* send = qobject_cast<QAbstractButton*>(f.view.Control(IDC_SEND_CONFIG));
        ClickThroughBox user(f.view, *send);
        user.Click();
        QCOMPARE(user.texts, QStringList{boxText});
        QCOMPARE(f.Cell(7, 0)->text(), QStringLiteral("0"));
        QVERIFY(!send->isDown());
        QVERIFY(f.link.Sent().empty());
        QCOMPARE(f.Lines(), QStringList{QStringLiteral(
                                "Send Configuration was not done: leaving the field ran its "
                                "check first. Look at the form, then press Send Configuration "
                                "again.")});
        // The next click is the user's own again and sends what the form now shows.
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(f.link.Sent().size(), std::size_t{1});
        QCOMPARE(int(f.link.Sent()[0][6 + 6 * 7 + 1]), 0);  // 98/1 as reset
        QCOMPARE(f.Lines().size(), 1);
    }

    // A click that takes the focus without any box goes ahead as it always has.
    void aClickWithoutABoxGoesAhead() {
        BoxedForm f;
        f.Cell(7, 0)->setFocus();
        QTest::keyClicks(f.Cell(7, 0), "3");
        auto* send = qobject_cast<QAbstractButton*>(f.view.Control(IDC_SEND_CONFIG));
        ClickThroughBox user(f.view, *send);
        user.Click();
        QVERIFY(user.texts.isEmpty());
        QCOMPARE(f.link.Sent().size(), std::size_t{1});
        QVERIFY(f.Lines().isEmpty());
    }

  private:
    TestLog m_log;
};

QTEST_MAIN(CheckedClickTest)
#include "CheckedClickTest.moc"
