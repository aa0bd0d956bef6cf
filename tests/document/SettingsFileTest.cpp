// The settings file the recent-file list and the connection choice share: texts that INI makes
// awkward come back as they were, both here and through QSettings (earlier versions of the
// program); a file QSettings wrote is read; a write keeps the keys it did not change, of every
// kind; a change is seen at once by the next read in the process; and a write that fails keeps
// the values, says why and goes through once the cause is gone.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "lifecycle/RecentFiles.h"
#include "lifecycle/SettingsFile.h"
#include "log/LogFile.h"
#include "support/RecordingLog.h"

using namespace corvane;
using namespace corvane::test;

namespace {

constexpr const char* kRecentKey = "Recent File List/File1";
constexpr const char* kPortKey = "Connection/Port";

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ReadLog() {
    g_LogFile.FlushPending();
    return QString::fromUtf8(ReadBytes(QString::fromStdString(g_LogFile.LogPath())));
}

// Writes as an earlier version did: through QSettings itself.
void WriteWithQSettings(const QString& path, const QVariantMap& values) {
    QSettings settings(path, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it) settings.setValue(it.key(), *it);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

}  // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        g_LogFile.StartLog(m_dir->path().toStdString());
    }
    void cleanup() { g_LogFile.FlushPending(); }

    void awkwardTextsComeBackAsTheyWere_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << "/home/ann/a,b.cvc";
        QTest::newRow("semicolon") << "/home/ann/a;b.cvc";
        QTest::newRow("equals sign") << "/home/ann/a=b.cvc";
        QTest::newRow("quotes") << "/home/ann/\"hotel\".cvc";
        QTest::newRow("backslashes") << "C:\\setups\\hotel.cvc\\";
        QTest::newRow("leading space") << " /home/ann/hotel.cvc";
        QTest::newRow("trailing space") << "/home/ann/hotel.cvc ";
        QTest::newRow("only spaces") << "   ";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/home/anné/Zürich Ω 日本 😀.cvc");
        QTest::newRow("empty") << "";
        QTest::newRow("at sign first") << "@home/a.cvc";
        QTest::newRow("typed value look-alike") << "@ByteArray(x)";
        QTest::newRow("invalid look-alike") << "@Invalid()";
        QTest::newRow("control characters") << "a\tb\nc\rd\x01"
                                               "1f";
        QTest::newRow("INI syntax") << "[Connection]\nKind=port ; # %20 \\x41";
        QTest::newRow("all at once") << QString::fromUtf8(" \"a\",b;c=d\\e ü @x ");
    }
    void awkwardTextsComeBackAsTheyWere() {
        QFETCH(QString, text);
        const QString path = Path("settings.conf");
        RecordingLog log;
        {
            CSettingsFile file(path, log);
            file.SetText(kRecentKey, text);
            file.SetText(kPortKey, text);
            file.SetText("General/Port", text);  // a group QSettings spells [%General]
            file.SetText("NoGroup", text);
            QVERIFY(file.Write());
        }
        QVERIFY(log.Lines().empty());
        const QStringList keys{kRecentKey, kPortKey, "General/Port", "NoGroup"};
        RecordingLog rereadLog;
        const CSettingsFile reread(path, rereadLog);
        const QSettings qsettings(path, QSettings::IniFormat);
        QCOMPARE(qsettings.status(), QSettings::NoError);
        QCOMPARE(qsettings.allKeys().size(), keys.size());
        for (const QString& key : keys) {
            QCOMPARE(reread.Text(key), text);
            const QVariant value = qsettings.value(key);
            QCOMPARE(value.typeId(), int(QMetaType::QString));  // not a list, not a typed value
            QCOMPARE(value.toString(), text);
        }
        // Groups as QSettings spells them, every text in quotes.
        const QByteArray bytes = ReadBytes(path);
        QVERIFY2(bytes.contains("\n[Recent%20File%20List]\nFile1=\""), bytes.constData());
        QVERIFY2(bytes.startsWith("[General]\nNoGroup=\""), bytes.constData());
        QVERIFY2(bytes.contains("\n[%General]\nPort=\""), bytes.constData());
    }

    // What an earlier version left: QSettings' own spelling, which quotes only where it must.
    void aFileQSettingsWroteIsRead() {
        const QString path = Path("earlier.conf");
        const QStringList files{"/home/ann/plain.cvc", "/home/ann/a,b;c=d.cvc",
                                QString::fromUtf8(" /home/ann/Zürich \"x\" \\.cvc"),
                                "/home/ann/@at.cvc"};
        QVariantMap values{{"Connection/Kind", "port"}, {kPortKey, "/dev/ttyUSB0"}};
        for (int i = 0; i < files.size(); ++i) {
            values.insert(QStringLiteral("Recent File List/File%1").arg(i + 1), files[i]);
        }
        WriteWithQSettings(path, values);
        QVERIFY(ReadBytes(path).contains("[Recent%20File%20List]"));

        RecordingLog log;
        const CSettingsFile file(path, log);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            QCOMPARE(file.Text(it.key()), it->toString());
        }
        QCOMPARE(CRecentFiles(path).Files(), files);
        QVERIFY(log.Lines().empty());
    }

    // The file holds both users' keys, and maybe keys a later version adds: a write changes
    // only what it was asked to, whatever kind the rest is.
    void aWriteKeepsTheKeysItDidNotChange() {
        const QString path = Path("shared.conf");
        const QVariantMap others{
            {"Connection/Kind", "port"},
            {kPortKey, "/dev/serial/by-id/usb-x, y"},
            {"Window/Geometry", QByteArray("\x01\xff\x00z", 4)},
            {"Window/Columns", QStringList{"name", "a,b", " c "}},
            {"Window/Nothing", QStringList{}},
            {"Window/Nested/Key", "n"},
            {QString::fromUtf8("Größe/Ω Key"), "u"},
            {"Top", "@Variant look-alike"},
        };
        WriteWithQSettings(path, others);

        RecordingLog log;
        CSettingsFile recent(path, log);
        // A second user with its own view of the file, made before the first one writes.
        CSettingsFile connection(path, log);
        recent.SetText(kRecentKey, "/home/ann/new.cvc");
        QVERIFY(recent.Write());
        connection.SetText("Connection/Kind", "simulator");
        connection.Remove(kPortKey);
        QVERIFY(connection.Write());

        QVariantMap expected = others;
        expected.insert(kRecentKey, "/home/ann/new.cvc");
        expected.insert("Connection/Kind", "simulator");
        expected.remove(kPortKey);
        expected.insert("Window/Nothing", QVariant());  // how QSettings reads an empty list
        const QSettings qsettings(path, QSettings::IniFormat);
        QCOMPARE(qsettings.allKeys().size(), expected.size());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QCOMPARE(qsettings.value(it.key()), *it);
        }
        // The second user's view took in the first one's write.
        QCOMPARE(connection.Text(kRecentKey), QString("/home/ann/new.cvc"));
        QVERIFY(log.Lines().empty());
    }

    // QSettings keeps the files it has read and reads one again only when its size or time
    // changed: a change of the same length within one clock tick must still be seen.
    void aChangeOfTheSameLengthIsSeenAtOnce() {
        // In memory (where there is such a file system) a write takes no time at all to reach
        // the "disk", so many writes fall within one tick of the file times' clock.
        const QTemporaryDir memory(QDir("/dev/shm").exists() ? "/dev/shm/corvane-settings-XXXXXX"
                                                             : QDir::tempPath() + "/XXXXXX");
        QVERIFY(memory.isValid());
        const QString path = memory.filePath("settings.conf");
        RecordingLog log;
        CSettingsFile file(path, log);
        for (int round = 0; round < 50; ++round) {
            for (const char* kind : {"simulator", "automatic"}) {
                file.SetText("Connection/Kind", kind);
                QVERIFY(file.Write());
                QCOMPARE(QSettings(path, QSettings::IniFormat).value("Connection/Kind"),
                         QVariant(kind));
                QCOMPARE(CSettingsFile(path, log).Text("Connection/Kind"), QString(kind));
            }
        }
    }

    void aWriteThatFailsKeepsTheValues_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << "read-only folder"
                                          << "must be writable";
        QTest::newRow("read-only file") << "read-only file"
                                        << "(opening it for writing): Permission denied";
        QTest::newRow("unreadable file") << "unreadable file"
                                         << "cannot read the settings file";
        QTest::newRow("the name is a folder") << "folder"
                                              << "cannot read the settings file";
        QTest::newRow("folder cannot be made") << "no folder"
                                               << "cannot make the folder";
    }
    void aWriteThatFailsKeepsTheValues() {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        // Root may write anything: the permission cases run as nobody, who must reach the folder.
        const bool asNobody =
            ::geteuid() == 0 && (cause.startsWith("read-only") || cause == "unreadable file");
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        const QString folder = Path("config");
        QVERIFY(QDir().mkpath(folder));
        QString path = folder + "/settings.conf";
        if (cause == "no folder") {
            QVERIFY(QFile(Path("blocker")).open(QIODevice::WriteOnly));
            path = Path("blocker/config/settings.conf");
        } else if (cause == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (cause == "unreadable file") {
            // Written by hand: a file QSettings has read in this process would be taken from
            // its memory, readable or not.
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("[Connection]\nKind=port\n\n[Recent%20File%20List]\nFile1=/old.cvc\n");
            earlier.close();
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        } else {
            WriteWithQSettings(path,
                               {{kRecentKey, "/home/ann/old.cvc"}, {"Connection/Kind", "port"}});
        }
        const QByteArray before = ReadBytes(path);
        // The folder refuses the new file while the old one may be written; the file refuses
        // to be written; or it cannot be read.
        const auto block = [&](bool blocked) {
            if (cause == "read-only folder") {
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
                QCOMPARE(::chmod(QFile::encodeName(folder).constData(), blocked ? 0555 : 0755), 0);
            } else if (cause == "read-only file") {
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), blocked ? 0444 : 0644), 0);
            } else if (cause == "unreadable file") {
                // Writing it over would lose the keys that could not be read.
                if (asNobody)
                    QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), blocked ? 0200 : 0644), 0);
            }
        };
        block(true);

        RecordingLog log;
        if (asNobody) QCOMPARE(::seteuid(65534), 0);
        CSettingsFile file(path, log);
        const std::vector<std::string> readLines = log.Lines();
        log.Clear();
        file.SetText(kRecentKey, "/home/ann/new.cvc");
        const bool written = file.Write();
        if (asNobody) QCOMPARE(::seteuid(0), 0);

        // A file that cannot be read is said to be so at once, too.
        const bool unreadable = reason.startsWith("cannot read");
        QCOMPARE(readLines.size(), std::size_t{unreadable ? 1u : 0u});
        if (unreadable) QVERIFY(readLines[0].rfind("Settings not read: ", 0) == 0);

        QVERIFY(!written);
        QVERIFY2(file.LastError().find(reason.toStdString()) != std::string::npos,
                 file.LastError().c_str());
        QCOMPARE(log.Lines().size(), std::size_t{1});
        QCOMPARE(log.Lines()[0], "Settings not saved: " + file.LastError());
        QCOMPARE(file.Text(kRecentKey), QString("/home/ann/new.cvc"));
        QVERIFY(file.HasUnwrittenChanges());
        QCOMPARE(ReadBytes(path), before);

        // Once the cause is gone the kept change goes through, and the rest stays.
        block(false);
        if (cause == "no folder") QVERIFY(QFile::remove(Path("blocker")));
        if (cause == "folder") QVERIFY(QDir(path).removeRecursively());
        QVERIFY2(file.Write(), file.LastError().c_str());
        QVERIFY(!file.HasUnwrittenChanges());
        const QSettings qsettings(path, QSettings::IniFormat);
        QCOMPARE(qsettings.value(kRecentKey).toString(), QString("/home/ann/new.cvc"));
        if (!before.isEmpty()) QCOMPARE(qsettings.value("Connection/Kind").toString(), "port");
    }

    // The recent-file list's own end of it: the list stays as it is in this run, the activity
    // log says the write failed, and the end of the program tries again.
    void recentFilesThatCannotBeWrittenStayAndAreWrittenAtTheEnd() {
        QVERIFY(QFile(Path("blocker")).open(QIODevice::WriteOnly));
        const QString path = Path("blocker/settings.conf");
        {
            CRecentFiles recent(path);
            recent.Add(Path("a.cvc"));
            QTRY_VERIFY_WITH_TIMEOUT(!recent.IsWritePending(), 10 * CRecentFiles::kWriteDelayMs);
            QCOMPARE(recent.Files(), QStringList{Path("a.cvc")});
            const QString logged = ReadLog();
            QVERIFY2(logged.contains(" : Settings not saved: " + Path("blocker") +
                                     ": cannot make the folder"),
                     qPrintable(logged));
            QVERIFY(QFile::remove(Path("blocker")));
        }
        QCOMPARE(CRecentFiles(path).Files(), QStringList{Path("a.cvc")});
    }

  private:
    QString Path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "SettingsFileTest.moc"
