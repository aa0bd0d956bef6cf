// The desktop program opening bad setup files: every prefix of a valid file and files that
// claim billions of entries. Each open is refused with one box that names the file and says
// what is wrong, and the setup on screen stays as it was.

#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <fstream>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "document/SetupFile.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/FileDialogs.h"
#include "lifecycle/RecentFiles.h"
#include "log/LogFile.h"
#include "support/RecordingMessageBox.h"

using namespace corvane;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The test hands its paths straight to OpenDocumentFile, so these answers need only be empty
// names.
class NoFileDialogs : public IFileDialogs {
  public:
    QString GetOpenFileName(QWidget*) override { return {}; }
    QString GetSaveFileName(QWidget*, const QString&) override { return {}; }
};

// Reads raw bytes without skipping whitespace. A file that can't be opened gives an empty vector,
// which the size check in the test catches.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const QString& path, const Bytes& bytes) {
    // Opening truncates, so a short prefix keeps no tail of the longer file before it. The stream
    // is a temporary: it is flushed and closed at the end of the statement, before the program
    // opens the file.
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

class BadFileDesktopTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // A new directory for each test; assigning it removes the previous one. It must exist
        // before the log starts in it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        g_LogFile.StartLog(m_dir->path().toStdString());
    }
    void cleanup() { g_LogFile.FlushPending(); }

    void everyBadFileIsRefusedWithItsNameAndTheReason() {
        const Bytes valid = ReadAll(std::string(CORVANE_TEST_DATA) + "/worked-example.cvc");
        // The edits below cut at fixed offsets, so they hold only for this exact file.
        QCOMPARE(valid.size(), std::size_t{466});
        std::vector<std::pair<std::string, Bytes>> bad;
        // From the empty file to one byte short, 466 prefixes; the whole file is left out because
        // it is valid.
        for (std::size_t n = 0; n < valid.size(); ++n) {
            bad.emplace_back("first " + std::to_string(n) + " bytes",
                             Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n)));
        }
        // Six bytes take the place of the first two, and the rest of the file stays as it was, so
        // the claimed count is what is wrong. Four 0xFF bytes read as an unsigned number give
        // 4294967295.
        Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        huge.insert(huge.end(), valid.begin() + 2, valid.end());
        bad.emplace_back("4294967295 background-music flags", huge);
        Bytes longName(valid.begin(), valid.begin() + 276);
        const Bytes claim = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        // Here seven bytes replace the single byte at offset 276, with the remainder again
        // unchanged.
        longName.insert(longName.end(), claim.begin(), claim.end());
        longName.insert(longName.end(), valid.begin() + 277, valid.end());
        bad.emplace_back("a name of 4294967295 characters", longName);

        test::RecordingMessageBox boxes;
        CAppContext app{boxes};
        CCvcconfigDoc doc;
        NoFileDialogs dialogs;
        CRecentFiles recent(m_dir->path() + "/settings.ini");
        QWidget window;
        CDocumentLifecycle lifecycle(doc, app, dialogs, recent, &window);
        lifecycle.OnNewDocument();
        const QString good = m_dir->path() + "/good.cvc";
        WriteAll(good, valid);
        QVERIFY(lifecycle.OpenDocumentFile(good));
        // A copy taken while the good file is open, so a refused open that altered the document
        // would show as a difference.
        const CSetup shown = doc.Setup();

        const QString path = m_dir->path() + "/bad.cvc";
        for (const auto& [what, bytes] : bad) {
            WriteAll(path, bytes);
            // Cleared each round, so the count of one belongs to this file alone.
            boxes.Clear();
            QVERIFY2(!lifecycle.OpenDocumentFile(path), what.c_str());
            QVERIFY2(boxes.Count() == 1, what.c_str());
            const std::string text = boxes.Texts()[0];
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test of how the text begins.
            QVERIFY2(text.rfind("The file \"bad.cvc\" is not a valid setup file.\n", 0) == 0,
                     (what + ": " + text).c_str());
            // The reason follows, after the file's full path.
            QVERIFY2(text.find(path.toStdString() + ": ") != std::string::npos,
                     (what + ": " + text).c_str());
            QVERIFY2(doc.Setup() == shown, what.c_str());
            // The path stays that of the good file too; otherwise a later save could go to the
            // refused one.
            QCOMPARE(doc.GetPathName(), good.toStdString());
        }
    }

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(BadFileDesktopTest)
#include "BadFileDesktopTest.moc"
