// The About box's texts; the help context table: every context opens a page that exists,
// every anchor it names exists, and every link of every page resolves.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <set>

#include "shell/AboutBox.h"
#include "shell/AppIcon.h"
#include "shell/HelpContexts.h"
#include "shell/HelpWindow.h"

using namespace corvane;

namespace {

// Returns an empty string when the file cannot be opened, which the callers treat as a missing
// page. A page that exists but is empty fails them too.
QString ReadResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Searches the raw HTML for an id or name attribute in double quotes. The anchor is escaped so
// that a dot or other pattern character in it matches only itself.
bool HasAnchor(const QString& html, const QString& anchor) {
    const QRegularExpression re(
        QStringLiteral("(id|name)=\"%1\"").arg(QRegularExpression::escape(anchor)));
    return re.match(html).hasMatch();
}

// "qrc:/help/page.html#a" or "page.html#a" (relative to :/help/) -> resource path and anchor.
void SplitTarget(const QString& target, QString* path, QString* anchor) {
    // For "qrc:/help/page.html#a" the scheme goes first, then "a" becomes the anchor and
    // ":/help/page.html" the path. A bare "page.html" gets ":/help/" in front and an empty anchor.
    QString t = target;
    if (t.startsWith(QStringLiteral("qrc:"))) t = t.mid(4);
    const int hash = t.indexOf(QLatin1Char('#'));
    *anchor = hash >= 0 ? t.mid(hash + 1) : QString();
    // Cuts the text from the # on, so the anchor has to be taken before this.
    t = hash >= 0 ? t.left(hash) : t;
    *path =
        t.startsWith(QLatin1Char('/')) ? QStringLiteral(":") + t : QStringLiteral(":/help/") + t;
}

// The block that carries the anchor, or an invalid block.
QTextBlock AnchorBlock(const QTextDocument& document, const QString& anchor) {
    // Once the HTML is loaded, an anchor survives as a character format of a text fragment, so
    // every fragment of each block has to be looked at.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(anchor)) return block;
        }
    }
    return {};
}

}  // namespace

// Qt Test runs initTestCase before the other slots and takes the rows of a test from the slot of
// the same name with _data. A failed QVERIFY or QCOMPARE leaves the slot at once, so the loops
// below report their first bad entry and skip the rest.
class AboutAndHelpTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The help window registers the compiled-in pages.
        CHelpWindow window;
        // The window goes away here, but the pages stay registered, which the tests that read
        // :/help without a window rely on.
        Q_UNUSED(window);
    }

    // The icon offers its seven sizes, draws what is asked for at exactly that size, the same
    // picture as the About box's, and a greyed form for the disabled mode.
    void applicationIconDrawsTheSizeAskedFor() {
        const QIcon icon = ApplicationIcon();
        QList<QSize> sizes;
        for (int side : {16, 24, 32, 48, 64, 128, 256}) sizes << QSize(side, side);
        QCOMPARE(icon.availableSizes(), sizes);
        // 20 is not among the offered sizes, so it shows that the icon is drawn to order and not
        // handed out in the nearest size.
        for (int side : {16, 20, 32, 256}) {
            const QImage image = icon.pixmap(QSize(side, side)).toImage();
            QCOMPARE(image.size(), QSize(side, side));
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);                // outside the rounded tile
            QVERIFY(qAlpha(image.pixel(side / 2, side / 2)) > 0);  // inside it
        }
        // Images of different formats compare as unequal even with the same picture, so both sides
        // are brought to one format first.
        QCOMPARE(icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32),
                 DrawApplicationIcon(32).toImage().convertToFormat(QImage::Format_ARGB32));
        QVERIFY(icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage() !=
                icon.pixmap(QSize(32, 32)).toImage());
    }

    void aboutBoxShowsVersionAndDetails() {
        CAboutDlg about;
        QCOMPARE(about.ShownVersionLine(),
                 QStringLiteral("RK7 Corvane Programmer Version 1.0.0.0"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About RK7 Corvane Programmer"));
        QCOMPARE(about.ShownDetails().split(QLatin1Char('\n')).size(), 4);
        QVERIFY(about.ShownDetails().contains(QStringLiteral("Kestrova")));
        // The name is shown as it is: no mnemonic processing of its characters.
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("versionLabel"))->textFormat(),
                 Qt::PlainText);
        QCOMPARE(about.ShownCopyright(), QString::fromUtf8("Copyright \u00A9 2026 Kestrova"));
    }

    void copyVersionPutsTheVersionOnTheClipboard() {
        CAboutDlg about;
        // A known text beforehand, so that a click that copies nothing cannot pass on what an
        // earlier copy left behind.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(about.CopyButton(), Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        // Only the major Qt version is fixed, so the test holds for any Qt 6 release.
        QVERIFY2(copied.startsWith(QStringLiteral("RK7 Corvane Programmer Version 1.0.0.0 (Qt 6.")),
                 qPrintable(copied));
        QCOMPARE(copied, CAboutDlg::CopyText());
        // The box stays open: copying is not closing.
        QCOMPARE(about.result(), 0);
    }

    void everyContextOpensAnExistingPageAndAnchor() {
        std::set<unsigned> seen;
        for (const HelpContextEntry& entry : HelpContextTable()) {
            // The insert reports false for a context already seen; with two entries for one
            // context a lookup could answer with only one of them.
            QVERIFY2(seen.insert(entry.context).second, "a context is listed twice");
            QString path, anchor;
            // The page is asked for through the lookup and not read from the entry, so the lookup
            // is tested along with the table.
            SplitTarget(HelpPageForContext(entry.context), &path, &anchor);
            const QString html = ReadResource(path);
            QVERIFY2(!html.isEmpty(), qPrintable(path));
            // An entry may name a whole page; an anchor is checked only where there is one.
            if (!anchor.isEmpty()) QVERIFY2(HasAnchor(html, anchor), qPrintable(entry.page));
        }
    }

    void everyMenuCommandAndWindowHasItsOwnTopic() {
        const unsigned commands[] = {57600, 57601, 57603, 57604, 57616, 57665, 57643, 57635,
                                     57634, 57637, 59393, 32773, 32774, 32785, 57605, 57664,
                                     32776, 33001, 33002, 33003, 33004, 33005, 33006, 33031};
        const unsigned windows[] = {100,
                                    101,
                                    103,
                                    104,
                                    105,
                                    106,
                                    kMainFrameResource,
                                    kConnectionDialogResource,
                                    kOpenBackupDialogResource,
                                    kCompareWithDialogResource,
                                    kSetupSheetDialogResource,
                                    kTrafficSaveDialogResource,
                                    kOutputSaveDialogResource,
                                    kFileOpenDialogResource,
                                    kFileSaveDialogResource};
        // The contents page is also the answer for an unknown context, so any other answer proves
        // that the id has an entry of its own.
        const QString contents = HelpPageForContext(kHelpContents);
        for (unsigned id : commands) {
            QVERIFY2(HelpPageForContext(kHidBaseCommand + id) != contents,
                     qPrintable(QString::number(id)));
            // A bare command id means the same topic.
            QCOMPARE(HelpPageForContext(id), HelpPageForContext(kHidBaseCommand + id));
        }
        for (unsigned id : windows) {
            QVERIFY2(HelpPageForContext(kHidBaseResource + id) != contents,
                     qPrintable(QString::number(id)));
        }
        QCOMPARE(contents, QStringLiteral("qrc:/help/index.html"));
        // This command leads to the contents by right, unlike the made-up context after it, which
        // merely falls back there.
        QCOMPARE(HelpPageForContext(kHidBaseCommand + 57670), contents);
        QCOMPARE(HelpPageForContext(0x2FFFF), contents);  // unknown: contents
    }

    // Each link must lead to a compiled-in page: any other target, a web address included, is
    // looked up under :/help/, reads as empty and fails.
    void everyLinkOfEveryPageResolves() {
        const QStringList pages =
            QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
        // Without a lower bound, an empty help folder would let the loop pass having checked
        // nothing.
        QVERIFY(pages.size() >= 7);
        const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        for (const QString& page : pages) {
            const QString html = ReadResource(QStringLiteral(":/help/") + page);
            QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(page));
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QString path, anchor;
                // A link that starts with # points into its own page, so the page name is put in
                // front: "#zones" in setups.html becomes "setups.html#zones".
                SplitTarget(target.startsWith(QLatin1Char('#')) ? page + target : target, &path,
                            &anchor);
                const QString linked = ReadResource(path);
                QVERIFY2(!linked.isEmpty(), qPrintable(page + " -> " + target));
                if (!anchor.isEmpty())
                    QVERIFY2(HasAnchor(linked, anchor), qPrintable(page + " -> " + target));
            }
        }
    }

    void helpTellsHowToConnectOnLinux() {
        const QString html = ReadResource(QStringLiteral(":/help/connecting.html"));
        // The words are matched with their exact case, and the missing one is the failure message.
        for (const char* needle : {"dialout", "udev", "ModemManager", "--port", "--simulator"}) {
            QVERIFY2(html.contains(QLatin1String(needle)), needle);
        }
    }

    // A topic opens with its own heading at the top of the window, also near the end of a
    // page, where the text below the heading is shorter than the window.
    void everyTopicOpensAtItsOwnHeading() {
        CHelpWindow window;
        // A fixed size keeps line wrapping, and with it the space below the last headings, the
        // same from run to run.
        window.resize(720, 560);
        for (const HelpContextEntry& entry : HelpContextTable()) {
            window.ShowContext(entry.context);
            QTextBrowser* browser = window.Browser();
            const QString anchor = browser->source().fragment();
            // Entries for a whole page have no heading to find.
            if (anchor.isEmpty()) continue;
            const QTextBlock block = AnchorBlock(*browser->document(), anchor);
            QVERIFY2(block.isValid(), entry.page);
            // Level 0 is ordinary text: the anchor must sit on the heading itself, not on a
            // paragraph near it.
            QVERIFY2(block.blockFormat().headingLevel() > 0, entry.page);
            // The rectangle is relative to the visible area, so 0 is its top edge and a negative
            // value means the heading has scrolled out of sight. Up to 12 pixels are left for the
            // margin above it.
            const int top = browser->cursorRect(QTextCursor(block)).top();
            QVERIFY2(top >= 0 && top <= 12, qPrintable(QStringLiteral("%1: heading at %2 px")
                                                           .arg(QLatin1String(entry.page))
                                                           .arg(top)));
        }
    }

    // What the user reads is text: no printf place holder is left in any page.
    void noPageShowsAPlaceHolder() {
        const QStringList pages =
            QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
        // Matches forms such as %d and %02x, but not a percent sign followed by a space.
        const QRegularExpression holder(QStringLiteral("%[0-9]*[dsuxc]"));
        for (const QString& page : pages) {
            QTextDocument document;
            // The page is rendered first, so that percent codes inside link targets, which the
            // user does not see, are not taken for place holders.
            document.setHtml(ReadResource(QStringLiteral(":/help/") + page));
            const QRegularExpressionMatch found = holder.match(document.toPlainText());
            QVERIFY2(!found.hasMatch(), qPrintable(page + ": " + found.captured()));
        }
    }

    // Class 0 (A) gives two zone ids per splitter and class 1 (B) four, counted from 1; each
    // splitter adds one more id from 71 on. Three splitters of class B thus give 1 to 12 and 71 to
    // 73.
    void validZoneIdsFollowTheClassAndSplitters_data() {
        QTest::addColumn<int>("audioClass");
        QTest::addColumn<int>("splitters");
        QTest::addColumn<QString>("text");
        QTest::newRow("A, 1") << 0 << 1
                              << "The open setup (CLASS_A, 1 splitter) admits the zone ids 1 to 2 "
                                 "and 71.";
        QTest::newRow("B, 3")
            << 1 << 3
            << "The open setup (CLASS_B, 3 splitters) admits the zone ids 1 to 12 "
               "and 71 to 73.";
        // 17 splitters of class B take the first range to 68, close below the 71 where the second
        // starts.
        QTest::newRow("B, 17") << 1 << 17
                               << "The open setup (CLASS_B, 17 splitters) admits the zone ids 1 to "
                                  "68 and 71 to 87.";
        // Without a class the first range drops out, and the ids from 71 on depend on the
        // splitters alone.
        QTest::newRow("none selected, 2")
            << -1 << 2 << "The open setup (class -1, 2 splitters) admits the zone ids 71 to 72.";
        // No splitters means that both ranges are empty, and the text turns into advice on what to
        // check.
        QTest::newRow("A, 0") << 0 << 0
                              << "The open setup (CLASS_A, 0 splitters) admits no zone id but 0: "
                                 "check its audio class of wiring and its number of splitters.";
    }
    void validZoneIdsFollowTheClassAndSplitters() {
        // The fetched names and types must match the columns added in the _data slot; this slot
        // runs once for each row.
        QFETCH(int, audioClass);
        QFETCH(int, splitters);
        QFETCH(QString, text);
        QCOMPARE(ValidZoneIdsText(audioClass, splitters), text);
    }

    // The zone id topic names the ids of the open setup, read again when the setup changed.
    void theZoneIdTopicNamesTheOpenSetupsIds() {
        CHelpWindow window;
        QString facts = ValidZoneIdsText(0, 2);
        // The window gets a function, not a text. It captures the local variable by reference, so
        // the later assignment is what the next call returns.
        window.SetSetupFacts([&facts] { return facts; });
        window.ShowContext(kHidBaseResource + 101);  // the form
        // Goes to the page directly in the browser, past ShowContext, so the next call finds the
        // page already loaded and must still show the ids.
        window.Browser()->setSource(QUrl(QStringLiteral("qrc:/help/setups.html#zones")));
        window.ShowContext(kHidBaseResource + 106);  // System Setup, on the same page
        QVERIFY(window.Browser()->toPlainText().contains(QStringLiteral("1 to 4 and 71 to 72")));
        // Class B with 5 splitters gives 1 to 20 and 71 to 75. The window is not told of the
        // change; the next ShowContext has to ask again.
        facts = ValidZoneIdsText(1, 5);
        window.ShowContext(kHidBaseResource + 105);
        const QString shown = window.Browser()->toPlainText();
        QVERIFY(shown.contains(QStringLiteral("1 to 20 and 71 to 75")));
        // The ids shown earlier must be replaced, not left standing beside the new ones.
        QVERIFY(!shown.contains(QStringLiteral("1 to 4 and")));
    }

    void winHelpOpensThePageOfTheContext() {
        CHelpWindow window;
        // The window has not been shown yet, so this call has to show it as well as choose the
        // page.
        window.WinHelp(kHidBaseCommand + 32774, HELP_CONTEXT);
        QVERIFY(window.isVisible());
        QCOMPARE(window.Browser()->source().toString(),
                 QStringLiteral("qrc:/help/commands.html#system-info-firmware"));
        QVERIFY(window.Browser()->toPlainText().contains(QStringLiteral("Firmware")));
        // Any other command shows the contents, whatever the data.
        window.WinHelp(kHidBaseCommand + 32774, HELP_FINDER);
        // The browser stood on the firmware topic, so arriving at the contents proves that the
        // second call moved it.
        QCOMPARE(window.Browser()->source().toString(), QStringLiteral("qrc:/help/index.html"));
    }

    void helpOpensOverTheMainWindowAndEscapeClosesIt() {
        // Not in a corner of the screen under the main window's menu: centred over it, the
        // first time; Esc puts it away as in a dialog.
        QWidget frame;
        frame.setGeometry(200, 150, 1200, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The frame owns the help window and deletes it on leaving the test, hence no delete here.
        auto* help = new CHelpWindow(&frame);
        help->ShowContext(kHelpContents);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // Compares the centres of both windows with their frames; up to 4 pixels, across and down
        // together, are allowed for rounding.
        const QPoint offset = help->frameGeometry().center() - frame.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        // The key goes to the text browser inside the window, where a reader's key presses land,
        // so Esc must work from there.
        QTest::keyClick(help->Browser(), Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        help->move(10, 10);  // where the user put it, it opens again
        help->ShowContext(kHelpContents);
        // Centring belongs to the first opening alone; doing it each time would undo the user's
        // move.
        QCOMPARE(help->pos(), QPoint(10, 10));
    }
};

QTEST_MAIN(AboutAndHelpTest)
#include "AboutAndHelpTest.moc"
