// Every field of the wizard's pages, the background music page and the diagnostics page has a
// name a screen reader can say: its own text, a buddy label's, or an accessible name.

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QWizard>
#include <memory>

#include "DialogFixture.h"
#include "dialogs/CommPropertyPage.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/SinglePageSheet.h"
#include "dialogs/UpDownEdit.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// The fields of a page that take the focus, with the name each would be read out by.
QStringList Unnamed(const QWidget& page) {
    QStringList unnamed;
    for (QWidget* field : page.findChildren<QWidget*>()) {
        if ((field->focusPolicy() & Qt::TabFocus) == 0 || field->focusProxy() != nullptr) continue;
        // A spin box's own edit is read as the spin box.
        if (qobject_cast<QAbstractSpinBox*>(field->parentWidget()) != nullptr) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
        if (face == nullptr || face->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 %2").arg(field->metaObject()->className(),
                                                   field->objectName());
    }
    return unnamed;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

  private slots:
    void everyFieldHasAName() {
        DialogEnv env;
        env.Prepare(1, 17, "/srv/site1.cvc");
        CMyPropertySheet wizard(env.services);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        for (int id : {CMyPropertySheet::kNameSetup, CMyPropertySheet::kSystemSetup,
                       CMyPropertySheet::kBackgroundMusic}) {
            while (wizard.currentId() != id) wizard.next();
            QCOMPARE(Unnamed(*wizard.currentPage()), QStringList());
        }
        CSinglePageSheet music(new CCommPropertyPage(env.services));
        music.show();
        QCOMPARE(Unnamed(*music.Page()), QStringList());
        CSinglePageSheet traces(new CDiagnosticPropertyPage(env.services, env.log));
        traces.show();
        QCOMPARE(Unnamed(*traces.Page()), QStringList());
    }

    void fieldsAreNamedByWhatTheyHold() {
        DialogEnv env;
        CMyPropertySheet wizard(env.services);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        auto name = [](QWidget* w) {
            return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        QCOMPARE(name(wizard.NameSetupPage().Control(IDC_SETUP_NAME)),
                 QString("Please key in a name for this new setup in the box below :"));
        wizard.next();
        QCOMPARE(name(wizard.SystemSetupPage().ClassList()),
                 QString("What audio class of wiring will this installation require?"));
        QCOMPARE(name(wizard.SystemSetupPage().SplitterEdit()),
                 QString("Please enter the number of splitters in this system :"));
        wizard.next();
        QCOMPARE(name(wizard.BackgroundMusicPage().ZoneBox(6)), QString("Zone 07"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
