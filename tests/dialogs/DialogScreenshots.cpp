// Grabs the setup dialogs offscreen for the documentation: the three wizard pages and the
// two pages shown alone, over a sample setup; then the About box and the splash picture.
// Usage: corvane-dialog-screenshots OUTPUT_DIR

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QWizard>
#include <cstdio>

#include "DialogFixture.h"
#include "dialogs/CommPropertyPage.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/SinglePageSheet.h"
#include "dialogs/UpDownEdit.h"
#include "protocol/MessageCodes.h"
#include "shell/AboutBox.h"
#include "shell/SplashScreen.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Opens the dialogs one after another over a single sample document and saves each as a PNG in the
// directory named by the only argument. Save first runs the pending events, so that layout and
// painting are done before the window is grabbed. Each dialog lives in its own block and is gone
// before the next one opens. Failures are gathered in one flag, so a picture that fails does not
// stop the later ones. The exit code is 0 when all went well, 1 after a failure and 2 for a wrong
// argument count.
bool Save(QWidget& window, const QDir& dir, const char* name) {
    QApplication::processEvents();
    const QString path = dir.filePath(QString::fromLatin1(name));
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;

    DialogEnv env;
    env.Prepare(CLASS_B, 6, QDir::homePath().toStdString() + "/Setups/site1.cvc");
    // Gives a visible pattern of two on and one off: zones 0 and 1 on, 2 off, 3 and 4 on, 5 off.
    for (int i = 0; i < kBackgroundMusicZones; ++i) env.doc.SetBackgroundMusic(i, i % 3 != 2);
    env.doc.SetTraceFlag(0, true);
    env.doc.SetTraceFlag(6, true);

    {
        CMyPropertySheet wizard(env.services);
        wizard.show();
        // The &= operator does not short-circuit, so the wait and the grabs still run after an
        // earlier failure.
        ok &= QTest::qWaitForWindowExposed(&wizard);
        ok &= Save(wizard, dir, "wizard-name.png");
        wizard.next();
        ok &= Save(wizard, dir, "wizard-system.png");
        // Position 0 is CLASS_A, which with 5 splitters makes 10 active zones, so the music
        // picture shows enabled and disabled boxes. Both values must be set before next() opens
        // that page.
        wizard.SystemSetupPage().ClassList()->setCurrentIndex(0);
        wizard.SystemSetupPage().SplitterEdit()->SetNumber(5);
        wizard.next();
        ok &= Save(wizard, dir, "wizard-music.png");
        // Drops the wizard's choices, so the sheets below still show the document as prepared:
        // CLASS_B with 6 splitters.
        wizard.reject();
    }
    {
        CSinglePageSheet sheet(new CCommPropertyPage(env.services));
        sheet.show();
        ok &= QTest::qWaitForWindowExposed(&sheet);
        ok &= Save(sheet, dir, "background-music.png");
    }
    {
        CSinglePageSheet sheet(new CDiagnosticPropertyPage(env.services, env.log));
        sheet.show();
        ok &= QTest::qWaitForWindowExposed(&sheet);
        ok &= Save(sheet, dir, "diagnostics.png");
    }
    {
        CAboutDlg about;
        about.show();
        ok &= QTest::qWaitForWindowExposed(&about);
        ok &= Save(about, dir, "about.png");
    }
    const QString splash = dir.filePath(QStringLiteral("splash.png"));
    const bool savedSplash = CSplashWnd::LoadSplashBitmap().save(splash);
    std::printf("%s %s\n", savedSplash ? "wrote" : "FAILED", qPrintable(splash));
    return ok && savedSplash ? 0 : 1;
}
