#pragma once
// Message boxes of the desktop program: a QMessageBox captioned "RK7 Corvane Programmer"
// (or the caller's title) over the main frame, or without a parent while the frame is not
// shown. Called from another thread, the box is handed to the user-interface thread and the
// caller waits for the answer, but never past Shutdown: from then on, and for any call still
// waiting, the answer is IDOK for a plain box and IDNO for a question, so ending the program
// never waits on a box.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ui/MessageBox.h"

namespace corvane {

class CQtMessageBoxService : public QObject, public IMessageBoxService {
    Q_OBJECT

  public:
    explicit CQtMessageBoxService(QObject* parent = nullptr);
    ~CQtMessageBoxService() override;

    int MessageBox(const std::string& text, unsigned type) override;
    int MessageBoxTitled(const std::string& text, unsigned type, const std::string& title) override;

    // The window the boxes are shown over once it is visible; one that lives while any box
    // can be up.
    void SetOwner(QWidget* mainFrame);
    QWidget* BoxParent() const;
    // Without a window manager nothing places a box but the program: each is centred as it is
    // shown instead of where the toolkit's guess of a title bar puts it.
    void SetWindowsUnmanaged(bool unmanaged) { m_bUnmanaged = unmanaged; }

    // No more boxes; waiting callers return at once. Called when the application quits.
    void Shutdown();
    // Closes the boxes up now, each answered with its FallbackAnswer, as a request to end the
    // program does, and says how many there were; boxes shown later are asked as usual.
    // User-interface thread only.
    std::size_t CloseOpenBoxes();
    bool IsShutDown() const;

    // The answer given when a box cannot be shown.
    static int FallbackAnswer(unsigned type);

  protected:
    // Shows the box modally on the user-interface thread and returns the IDxxx chosen.
    virtual int ShowBox(const std::string& text, unsigned type, const std::string& title);

  private:
    struct Request;
    struct OpenBox;
    int AskFromOtherThread(const std::string& text, unsigned type, const std::string& title);

    mutable std::mutex m_mutex;  // guards m_bShutDown and every Request's state
    std::condition_variable m_answered;
    bool m_bShutDown = false;
    bool m_bUnmanaged = false;
    QPointer<QWidget> m_pOwner;         // user-interface thread only
    std::vector<OpenBox*> m_openBoxes;  // the boxes up, innermost last; same thread
};

}  // namespace corvane
