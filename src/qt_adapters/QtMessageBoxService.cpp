/*
 * Shows message boxes and returns the button chosen, whichever thread asks. A call is logged, then
 * answered directly on the application's thread, through a queued request from another thread, or
 * by the fallback after shutdown, and the answer is logged as well. A waiting thread and the box's
 * thread share a Request, guarded by the one mutex and signalled through m_answered. Each running
 * ShowBox lists its box, so CloseOpenBoxes can end it from inside its own event loop and mark it
 * unanswered. Shutdown is final: nothing here resets m_bShutDown.
 */
#include "qt_adapters/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <memory>

#include "lifecycle/DocumentLifecycle.h"
#include "log/BoxLog.h"
#include "log/LogFile.h"
#include "qt_adapters/KeepCentred.h"

namespace corvane {

// Held by shared_ptr from both the waiting thread and the queued call, so it stays valid whichever
// finishes last.
struct CQtMessageBoxService::Request {
    std::string text;
    unsigned type = 0;
    std::string title;
    int answer = 0;
    bool done = false;
    bool abandoned = false;  // the caller gave up waiting: do not show it any more
};

// Lives on the stack of the ShowBox call that runs the box; box turns null when the parent window
// deletes it.
struct CQtMessageBoxService::OpenBox {
    QPointer<QMessageBox> box;
    bool closedUnanswered = false;
};

namespace {

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

CQtMessageBoxService::CQtMessageBoxService(QObject* parent) : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &CQtMessageBoxService::Shutdown);
    }
}

CQtMessageBoxService::~CQtMessageBoxService() {
    Shutdown();
}

int CQtMessageBoxService::FallbackAnswer(unsigned type) {
    // The icon bits are masked off first: MB_YESNO | MB_ICONQUESTION leaves MB_YESNO and gives
    // IDNO. MB_SENDCANCEL gives IDCANCEL, so an unseen box never counts as Send.
    const unsigned buttons = type & MB_TYPEMASK;
    if (buttons == MB_SENDCANCEL) return IDCANCEL;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
}

int CQtMessageBoxService::MessageBox(const std::string& text, unsigned type) {
    return MessageBoxTitled(text, type, kAppTitle);
}

int CQtMessageBoxService::MessageBoxTitled(const std::string& text, unsigned type,
                                           const std::string& title) {
    // Logged whether or not it can still be shown: the log says what the program decided.
    LogBoxShown(g_LogFile, text, type);
    int answer = 0;
    if (IsShutDown()) {
        answer = FallbackAnswer(type);
    } else if (OnUiThread()) {
        answer = ShowBox(text, type, title);
    } else {
        answer = AskFromOtherThread(text, type, title);
    }
    LogBoxAnswered(g_LogFile, text, type, answer);
    return answer;
}

int CQtMessageBoxService::AskFromOtherThread(const std::string& text, unsigned type,
                                             const std::string& title) {
    auto request = std::make_shared<Request>();
    request->text = text;
    request->type = type;
    request->title = title;
    QMetaObject::invokeMethod(
        this,
        [this, request] {
            {
                std::lock_guard guard(m_mutex);
                if (request->abandoned || m_bShutDown) return;
            }
            // The mutex is free while the box is up: its event loop runs until the user answers,
            // and Shutdown and IsShutDown need the same mutex.
            const int answer = ShowBox(request->text, request->type, request->title);
            std::lock_guard guard(m_mutex);
            request->answer = answer;
            request->done = true;
            m_answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    // The predicate is needed because m_answered serves all waiting callers: another request's
    // answer wakes this one too, and it must go back to waiting.
    m_answered.wait(lock, [&] { return request->done || m_bShutDown; });
    // An answer already stored counts even when Shutdown has come as well. Otherwise abandoned,
    // set under the same lock, keeps a still queued call from showing its box; the answer of a box
    // already up is stored but not read.
    if (request->done) return request->answer;
    request->abandoned = true;
    return FallbackAnswer(type);
}

void CQtMessageBoxService::SetOwner(QWidget* mainFrame) {
    m_pOwner = mainFrame;
}

QWidget* CQtMessageBoxService::BoxParent() const {
    return m_pOwner != nullptr && m_pOwner->isVisible() ? m_pOwner.data() : nullptr;
}

void CQtMessageBoxService::Shutdown() {
    std::lock_guard guard(m_mutex);
    m_bShutDown = true;
    m_answered.notify_all();
}

std::size_t CQtMessageBoxService::CloseOpenBoxes() {
    std::size_t closed = 0;
    for (OpenBox* open : m_openBoxes) {
        if (open->closedUnanswered) continue;  // an earlier request's, still unwinding
        open->closedUnanswered = true;
        ++closed;
        // The entry stays in m_openBoxes until its ShowBox resumes after exec, so the list does
        // not change during this loop.
        if (open->box != nullptr) open->box->done(0);  // ends its exec once control is back
    }
    return closed;
}

bool CQtMessageBoxService::IsShutDown() const {
    std::lock_guard guard(m_mutex);
    return m_bShutDown;
}

int CQtMessageBoxService::ShowBox(const std::string& text, unsigned type,
                                  const std::string& title) {
    // Never the active window: that may be the splash, which deletes itself on a timer while
    // the box is up. Held weakly all the same, so a parent going away takes only its child.
    QPointer<QMessageBox> box =
        new QMessageBox(IconOf(type), QString::fromStdString(title),
                        QString::fromLatin1(text.c_str()), QMessageBox::NoButton, BoxParent());
    switch (type & MB_TYPEMASK) {
        case MB_YESNO:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box->setDefaultButton(QMessageBox::Yes);
            box->setEscapeButton(QMessageBox::No);
            break;
        case MB_YESNOCANCEL:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box->setDefaultButton(QMessageBox::Yes);
            box->setEscapeButton(QMessageBox::Cancel);
            break;
        case MB_SENDCANCEL: {
            QPushButton* send = box->addButton(QStringLiteral("&Send"), QMessageBox::AcceptRole);
            send->setObjectName(QStringLiteral("sendButton"));
            // Cancel is the default here, so Enter does not send; in the Yes/No boxes Enter takes
            // Yes.
            box->setDefaultButton(box->addButton(QMessageBox::Cancel));
            box->setEscapeButton(QMessageBox::Cancel);
            break;
        }
        default:
            box->setStandardButtons(QMessageBox::Ok);
            break;
    }
    // Centred on the frame as it is shown, also when it is maximised under the box.
    new CKeepCentred(*box, m_bUnmanaged);
    OpenBox open{box};
    m_openBoxes.push_back(&open);
    const int chosen = box->exec();
    // Worked out before the box is deleted. The value of exec does not identify a button added by
    // text and role, so Send is recognised by its role.
    const bool sendChosen = (type & MB_TYPEMASK) == MB_SENDCANCEL && box != nullptr &&
                            box->clickedButton() != nullptr &&
                            box->buttonRole(box->clickedButton()) == QMessageBox::AcceptRole;
    std::erase(m_openBoxes, &open);
    if (box.isNull()) return FallbackAnswer(type);  // it went with its parent unanswered
    delete box.data();
    // Tested before chosen is looked at: a Yes/No box ended by done(0) leaves chosen at 0, which
    // the switch below would turn into IDOK instead of IDNO.
    if (open.closedUnanswered) return FallbackAnswer(type);
    if ((type & MB_TYPEMASK) == MB_SENDCANCEL) return sendChosen ? IDOK : IDCANCEL;
    switch (chosen) {
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Cancel:
            return IDCANCEL;
        default:
            return IDOK;
    }
}

}  // namespace corvane
