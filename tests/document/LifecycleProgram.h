#pragma once
// The document's life with the real main form on it, for the lifecycle's test programs: a
// program's objects wired as the desktop program wires them, with file dialogs that answer
// what a test sets and a message box that records.

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "form/CvcconfigView.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/FileDialogs.h"
#include "lifecycle/RecentFiles.h"
#include "support/RecordingMessageBox.h"

namespace corvane::test {

class FakeFileDialogs : public IFileDialogs {
  public:
    QString GetOpenFileName(QWidget*) override { return openName; }
    QString GetSaveFileName(QWidget*, const QString& suggested) override {
        suggestions << suggested;
        return saveName;
    }
    QString openName;
    QString saveName;
    QStringList suggestions;
};

struct Program {
    explicit Program(const QString& folder)
        : recent(folder + "/settings.ini"), lifecycle(doc, app, dialogs, recent, &window) {
        view.SetDocument(&doc);
        lifecycle.OnNewDocument();
    }
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(view.Control(id)); }
    void Type(int id, const QString& text) const {
        Edit(id)->selectAll();
        QTest::keyClicks(Edit(id), text);
    }

    RecordingMessageBox boxes;
    CAppContext app{boxes};
    CCvcconfigDoc doc;
    CCvcconfigView view{app};
    FakeFileDialogs dialogs;
    CRecentFiles recent;
    QWidget window;
    CDocumentLifecycle lifecycle;
};

}  // namespace corvane::test
