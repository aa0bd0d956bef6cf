#pragma once
// F1 in a dialog: the help topic of the dialog, or of the wizard page, that has the focus.
// The main window's F1 is a shortcut of the frame, which does not reach a modal dialog (a
// window of its own); this filter on the application does. A dialog names its topic with
// the kHelpResourceProperty of its resource id; a file dialog without it gets the topic of
// Open or Save As by its mode; any other dialog without it gets nothing.

#include <QObject>
#include <functional>

class QWidget;

namespace corvane {

class CDialogHelpKey : public QObject {
    Q_OBJECT

  public:
    using HelpFunction = std::function<void(unsigned context)>;

    // Watches every key press of the application while it lives; the frame's own F1 is left
    // to the frame.
    CDialogHelpKey(QWidget& frame, HelpFunction help);
    ~CDialogHelpKey() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& m_frame;
    HelpFunction m_help;
};

}  // namespace corvane
