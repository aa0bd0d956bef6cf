// The status-bar pane that tells a log not being written: hidden while the log works, then why
// and how many lines wait and were lost, and the loss still after the log works again.

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>
#include <filesystem>

#include "log/LogFile.h"
#include "shell/LogTroublePane.h"
#include "support/TempFolder.h"

using namespace corvane;

class LogTroublePaneTest : public QObject {
    Q_OBJECT

  private slots:
    void texts_data() {
        QTest::addColumn<quint64>("dropped");
        QTest::addColumn<qulonglong>("waiting");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("text");
        QTest::newRow("working") << quint64(0) << qulonglong(0) << QString() << QString();
        QTest::newRow("waiting for a full disk")
            << quint64(0) << qulonglong(1) << "LogFile update error: No space left on device"
            << "Activity log not written: LogFile update error: No space left on device (1 line "
               "waiting, 0 lost)";
        QTest::newRow("bounded")
            << quint64(20000) << qulonglong(10000)
            << "LogFile open error: /s/x.txt: Not a directory"
            << "Activity log not written: LogFile open error: /s/x.txt: Not a directory (10000 "
               "lines waiting, 20000 lost)";
        QTest::newRow("working again, lines lost")
            << quint64(1) << qulonglong(0) << QString()
            << "Activity log: 1 line lost while it could not be written";
    }
    void texts() {
        QFETCH(quint64, dropped);
        QFETCH(qulonglong, waiting);
        QFETCH(QString, problem);
        QFETCH(QString, text);
        QCOMPARE(LogTroubleText(dropped, waiting, problem.toStdString()), text);
    }

    // Through a log of its own whose folder is missing, then made.
    void followsTheLog() {
        test::CTempFolder folder;
        const std::string missing = folder.Path().string() + "/logs";
        CLogFile log(folder.Path().string());
        QMainWindow window;
        CLogTroublePane pane(*window.statusBar(), log);
        window.show();
        QVERIFY(!pane.Pane()->isVisible());
        QVERIFY(!log.StartLog(missing));
        for (std::size_t i = 0; i <= CLogFile::kMaxPending; ++i) log.LogMsg("line %zu", i);
        pane.Refresh();
        QVERIFY(pane.Pane()->isVisible());
        QVERIFY2(pane.Pane()->toolTip().startsWith("Activity log not written: Log file CreateNew "
                                                   "failed: " +
                                                   QString::fromStdString(missing)),
                 qPrintable(pane.Pane()->toolTip()));
        QVERIFY(pane.Pane()->toolTip().endsWith("(10000 lines waiting, 1 lost)"));
        QVERIFY(pane.Pane()->text().size() <= 160);  // the window keeps its width
        std::filesystem::create_directory(missing);
        log.FlushPending();
        // Told once a second without a call from the log.
        QTRY_COMPARE(pane.Pane()->text(),
                     QStringLiteral("Activity log: 1 line lost while it could not be written"));
        QVERIFY(pane.Pane()->isVisible());
    }
};

QTEST_MAIN(LogTroublePaneTest)
#include "LogTroublePaneTest.moc"
