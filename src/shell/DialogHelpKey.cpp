#include "shell/DialogHelpKey.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QWidget>

#include "dialogs/PropertyPage.h"
#include "shell/HelpContexts.h"

namespace corvane {

CDialogHelpKey::CDialogHelpKey(QWidget& frame, HelpFunction help)
    : QObject(&frame), m_frame(frame), m_help(std::move(help)) {
    QCoreApplication::instance()->installEventFilter(this);
}

CDialogHelpKey::~CDialogHelpKey() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool CDialogHelpKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || widget == nullptr ||
        widget->window() == &m_frame)
        return QObject::eventFilter(watched, event);
    // The key goes to the focused widget first, so it names the page or dialog.
    unsigned resource = HelpResourceOf(widget);
    if (resource == 0) {
        // The file dialogs of Open and Save As are Qt's own: known by their mode.
        if (const auto* files = qobject_cast<const QFileDialog*>(widget->window())) {
            resource = files->acceptMode() == QFileDialog::AcceptOpen ? kFileOpenDialogResource
                                                                      : kFileSaveDialogResource;
        }
    }
    if (resource == 0 || !m_help) return QObject::eventFilter(watched, event);
    m_help(kHidBaseResource + resource);
    return true;
}

}  // namespace corvane
