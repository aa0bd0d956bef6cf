#pragma once
// What the dialog tests share: a document made current in the application services, the
// message boxes and the link recorded, and an activity log that keeps its lines in memory.

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <string>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "support/RecordingLinkSender.h"
#include "support/RecordingLog.h"
#include "support/RecordingMessageBox.h"

namespace corvane::test {

// Counts the refreshes the document asks of its views.
class CountingView : public IDocumentView {
  public:
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

struct DialogEnv {
    DialogEnv() {
        services.SetLink(&link);
        services.SetCurrentDoc(&doc);
        doc.AddView(&view);
    }
    ~DialogEnv() { doc.RemoveView(&view); }

    // A document as a file would leave it: class, splitters, flags, not modified.
    void Prepare(int audioClass, int splitters, const std::string& path = std::string()) {
        doc.SetAudioClass(audioClass);
        doc.SetSplitterCount(splitters);
        doc.SetPathName(path);
        doc.SetModifiedFlag(false);
    }

    RecordingMessageBox boxes;
    RecordingLinkSender link{&boxes};
    CAppContext services{boxes, nullptr, nullptr};
    CCvcconfigDoc doc;
    CountingView view;
    RecordingLog log;
};

inline void Click(QAbstractButton* button) {
    QVERIFY(button != nullptr);
    // A check box answers only on its indicator and label, not across its whole width.
    const bool checkBox = qobject_cast<QCheckBox*>(button) != nullptr;
    const QPoint at = checkBox ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace corvane::test
