// A save never replaces what it may not (a read-only file, a FIFO, a link to one): POSIX
// files these, made and checked with POSIX calls.

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "LifecycleProgram.h"
#include "log/LogFile.h"
#include "support/TempFolder.h"

using namespace corvane;
using namespace corvane::test;

class DocumentSaveRefusalTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        g_LogFile.StartLog(m_dir->path().toStdString());
    }
    void cleanup() { g_LogFile.FlushPending(); }

    // A save never replaces what it may not: a read-only file (tried as nobody, since root
    // may write anything), a FIFO, a link to one. One box names the file and the reason, the
    // document stays modified under its old name, and the name stays what it was.
    void saveOntoWhatItMayNotReplace_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << "read-only"
                                        << "(opening it for writing): Permission denied";
        QTest::newRow("FIFO") << "fifo"
                              << "it is a FIFO (named pipe), not a regular file";
        QTest::newRow("link to a FIFO") << "link"
                                        << ", a FIFO (named pipe), not a regular file";
    }
    void saveOntoWhatItMayNotReplace() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const std::string target = Path("target.cvc").toStdString();
        const std::string fifo = Path("pipe.cvc").toStdString();
        if (kind == "read-only") {
            if (::geteuid() == 0) {
                // Nobody must reach the folder and own the file.
                QCOMPARE(::chmod(m_dir->path().toLocal8Bit().constData(), 0777), 0);
                std::ofstream(target) << "old";
                QCOMPARE(::chown(target.c_str(), 65534, 65534), 0);
            } else {
                std::ofstream(target) << "old";
            }
            QCOMPARE(::chmod(target.c_str(), 0444), 0);
        } else {
            QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
            if (kind == "link") QCOMPARE(::symlink(fifo.c_str(), target.c_str()), 0);
        }

        Program p(m_dir->path());
        p.app.SetCurrentDoc(&p.doc);
        p.view.OnInitialUpdate();
        p.doc.SetPathName("/elsewhere/old.cvc");
        p.doc.SetSplitterCount(3);  // a valid form, so the report is the only box
        p.view.OnInitialUpdate();
        p.doc.SetModifiedFlag(true);
        const QString name = kind == "fifo" ? Path("pipe.cvc") : Path("target.cvc");
        p.dialogs.saveName = name;
        const bool asNobody = kind == "read-only" && ::geteuid() == 0;
        if (asNobody) QCOMPARE(::seteuid(65534), 0);
        const bool saved = p.lifecycle.OnFileSaveAs();
        if (asNobody) QCOMPARE(::seteuid(0), 0);

        QVERIFY(!saved);
        QCOMPARE(p.boxes.Count(), std::size_t{1});
        const std::string box = p.boxes.Texts()[0];
        const std::string shown = QFileInfo(name).fileName().toStdString();
        QVERIFY2(box.rfind("Cannot save the file \"" + shown + "\".\n", 0) == 0, box.c_str());
        QVERIFY2(box.find(reason.toStdString()) != std::string::npos, box.c_str());
        QVERIFY(p.doc.IsModified());
        QCOMPARE(p.doc.GetPathName(), std::string("/elsewhere/old.cvc"));
        struct stat after {};
        QCOMPARE(::lstat(name.toLocal8Bit().constData(), &after), 0);
        if (kind == "read-only") {
            QCOMPARE(ReadTextFile(target), std::string("old"));
            QCOMPARE(after.st_mode & 07777, mode_t{0444});
        } else {
            QVERIFY(kind == "fifo" ? S_ISFIFO(after.st_mode) : S_ISLNK(after.st_mode));
            QVERIFY(std::filesystem::is_fifo(fifo));
        }
    }

  private:
    QString Path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(DocumentSaveRefusalTest)
#include "DocumentSaveRefusalTest.moc"
