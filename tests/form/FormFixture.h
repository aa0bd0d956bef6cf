#pragma once
// One main form on a document, with the message boxes recorded and answered and the link
// recording what it would send. Shown and active, so focus moves happen as for a user.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "log/LogFile.h"
#include "support/RecordingLinkSender.h"
#include "support/RecordingMessageBox.h"

namespace corvane::test {

struct FormFixture {
    RecordingMessageBox boxes;
    CAppContext app{boxes};
    RecordingLinkSender link{&boxes};
    CCvcconfigDoc doc;
    CCvcconfigView view{app};

    // A document with the given class and splitter count, opened and shown on the form.
    FormFixture(int audioClass, int splitters) {
        app.SetLink(&link);
        app.SetCurrentDoc(&doc);
        app.SetOutputList(&view);
        view.SetDocument(&doc);
        doc.SetAudioClass(audioClass);
        doc.SetSplitterCount(splitters);
        doc.SetModifiedFlag(false);
        view.OnInitialUpdate();
        view.show();
        view.activateWindow();
        (void)QTest::qWaitForWindowActive(&view);
        g_nLastZone = 91;
        g_nLastComponent = 1;
    }

    QLineEdit* Cell(int zoneIndex, int componentIndex) const {
        return view.ComponentCell(zoneIndex, componentIndex);
    }
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(view.Control(id)); }
    QComboBox* ClassList() const { return qobject_cast<QComboBox*>(view.Control(IDC_AUDIO_CLASS)); }

    // What the program writes into a field (no edit by the user).
    void Put(QLineEdit* edit, const QString& text) const {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
    // What a user typing into the field does: replaces its text key by key.
    void Type(QLineEdit* edit, const QString& text) const {
        edit->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(edit, text);
        }
    }
    void PutZone(int zoneIndex, std::initializer_list<int> ids) const {
        int c = 0;
        for (int id : ids) Put(Cell(zoneIndex, c++), QString::number(id));
    }
    QStringList ZoneTexts(int zoneIndex) const {
        QStringList texts;
        for (int c = 0; c < 5; ++c) texts << Cell(zoneIndex, c)->text();
        return texts;
    }
};

// The range check's message for one cell.
inline QString RangeText(int zone, int component, int id) {
    return QStringLiteral(
               "Logical Zone %1, component %2: Zone ID %3 is out of range.\n"
               "Setting component value to its default value of zero.\n"
               "Check the number of splitters and the class of operation.")
        .arg(zone)
        .arg(component)
        .arg(id);
}

// The activity log of this test program, everything written so far, with plain line ends.
inline QString LogText() {
    g_LogFile.FlushPending();
    QFile file(QString::fromStdString(g_LogFile.LogPath()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).replace("\r\n", "\n");
}

// Points the log at a folder of its own for the life of a test object; what is still queued
// goes out before the folder is removed.
class TestLog {
  public:
    TestLog() { g_LogFile.StartLog(m_dir.path().toStdString()); }
    ~TestLog() { g_LogFile.FlushPending(); }
    bool IsValid() const { return m_dir.isValid(); }

  private:
    QTemporaryDir m_dir;
};

}  // namespace corvane::test
