/*
 * Builds the File and Edit menus once and records the items by id in a hash, through which they
 * are later enabled, renamed or looked up. Triggers are forwarded to the lifecycle or the form,
 * both of which may be null and can be replaced at any time. The recent-file items are the
 * exception: they are thrown away and rebuilt whenever the lifecycle changes or reports a new
 * list, between a placeholder and a separator made with the File menu.
 */
#include "shell/MainMenu.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "form/CvcconfigView.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/RecentFiles.h"

namespace corvane {

CMainMenu::CMainMenu(QMainWindow& frame) : QObject(&frame), m_frame(frame) {
    BuildFileMenu();
    BuildEditMenu();
}

// The id is stored twice: in the hash for Action(), and as the action's data for code that walks
// the menu's own list of actions.
QAction* CMainMenu::AddItem(QMenu* menu, int id, const QString& text, const QString& prompt) {
    QAction* action = menu->addAction(text);
    action->setStatusTip(prompt);
    action->setData(id);
    m_actions.insert(id, action);
    return action;
}

void CMainMenu::BuildFileMenu() {
    m_pFileMenu = m_frame.menuBar()->addMenu(tr("&File"));
    QAction* item =
        AddItem(m_pFileMenu, ID_FILE_NEW, tr("&New"), tr("Create a new document using the wizard"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    item = AddItem(m_pFileMenu, ID_FILE_OPEN, tr("&Open..."), tr("Open an existing document"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // The lifecycle is looked up at the moment of the trigger, so the connection made here stays
    // right when SetLifecycle later installs another one or null.
    connect(item, &QAction::triggered, this, [this] {
        if (m_pLifecycle != nullptr) m_pLifecycle->OnFileOpen();
    });
    item = AddItem(m_pFileMenu, ID_FILE_SAVE, tr("&Save"), tr("Save the active document"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(item, &QAction::triggered, this, [this] {
        if (m_pLifecycle != nullptr) m_pLifecycle->OnFileSave();
    });
    item = AddItem(m_pFileMenu, ID_FILE_SAVE_AS, tr("Save &As..."),
                   tr("Save the active setup with a new name"));
    connect(item, &QAction::triggered, this, [this] {
        if (m_pLifecycle != nullptr) m_pLifecycle->OnFileSaveAs();
    });
    m_pFileMenu->addSeparator();
    // Stands in for an empty list and is never enabled. It is hidden, not removed, while there are
    // recent files.
    m_pRecentPlaceholder =
        AddItem(m_pFileMenu, ID_FILE_MRU_FILE1, tr("Recent File"), tr("Open this document"));
    m_pRecentPlaceholder->setEnabled(false);
    // Kept as a member because RebuildRecentFiles inserts in front of it, which holds the recent
    // files above Exit.
    m_pRecentSeparator = m_pFileMenu->addSeparator();
    item = AddItem(m_pFileMenu, ID_APP_EXIT, tr("E&xit"),
                   tr("Quit the application; prompts to save documents"));
    connect(item, &QAction::triggered, &m_frame, &QMainWindow::close);
}

void CMainMenu::BuildEditMenu() {
    m_pEditMenu = m_frame.menuBar()->addMenu(tr("&Edit"));
    struct Item {
        int id;
        const char* text;
        const char* prompt;
        QList<QKeySequence> keys;
    };
    const Item items[] = {
        {ID_EDIT_UNDO,
         "&Undo",
         "Undo the last action",
         {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {ID_EDIT_CUT,
         "Cu&t",
         "Cut the selection and put it on the Clipboard",
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {ID_EDIT_COPY,
         "&Copy",
         "Copy the selection and put it on the Clipboard",
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {ID_EDIT_PASTE,
         "&Paste",
         "Insert Clipboard contents",
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
    };
    for (const Item& entry : items) {
        QAction* action = AddItem(m_pEditMenu, entry.id, tr(entry.text), tr(entry.prompt));
        action->setShortcuts(entry.keys);
        // Copied for the lambda, which outlives the local table and its entries.
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { RunEditCommand(id); });
        if (id == ID_EDIT_UNDO) m_pEditMenu->addSeparator();
    }
    // Shown: the items follow the rules. Closed: all on again, so a key reaches its handler,
    // which applies the same rule at that moment.
    connect(m_pEditMenu, &QMenu::aboutToShow, this, &CMainMenu::UpdateEditActions);
    connect(m_pEditMenu, &QMenu::aboutToHide, this, [this] {
        for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
            m_actions.value(id)->setEnabled(true);
        }
    });
}

void CMainMenu::SetForm(QWidget* form) {
    // Null for a widget of another class; the edit items are then greyed when the menu opens, and
    // their shortcuts do nothing.
    m_pForm = qobject_cast<CCvcconfigView*>(form);
}

void CMainMenu::SetLifecycle(CDocumentLifecycle* lifecycle) {
    // Without this the former lifecycle would go on triggering rebuilds. It is still used here, so
    // it must outlive the call that replaces it.
    if (m_pLifecycle != nullptr) disconnect(m_pLifecycle, nullptr, this, nullptr);
    m_pLifecycle = lifecycle;
    if (m_pLifecycle != nullptr) {
        connect(m_pLifecycle, &CDocumentLifecycle::recentFilesChanged, this,
                &CMainMenu::RebuildRecentFiles);
    }
    // Also needed for null: the old lifecycle's files leave the menu and the placeholder shows
    // again.
    RebuildRecentFiles();
}

void CMainMenu::UpdateEditActions() {
    m_actions.value(ID_EDIT_COPY)->setEnabled(m_pForm != nullptr && m_pForm->OnUpdateEditCopy());
    m_actions.value(ID_EDIT_CUT)->setEnabled(m_pForm != nullptr && m_pForm->OnUpdateEditCut());
    m_actions.value(ID_EDIT_PASTE)->setEnabled(m_pForm != nullptr && m_pForm->OnUpdateEditPaste());
    m_actions.value(ID_EDIT_UNDO)->setEnabled(m_pForm != nullptr && m_pForm->OnUpdateEditUndo());
    // The item says what it takes back: "Undo Typing", "Undo Number of Splitters".
    const QString what = m_pForm != nullptr ? m_pForm->EditUndoText() : QString();
    // The plain title is a case of its own so that no trailing blank is left when there is nothing
    // to name.
    m_actions.value(ID_EDIT_UNDO)->setText(what.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(what));
}

void CMainMenu::RunEditCommand(int id) {
    if (m_pForm == nullptr) return;
    switch (id) {
        case ID_EDIT_UNDO:
            m_pForm->OnEditUndo();
            break;
        case ID_EDIT_CUT:
            m_pForm->OnEditCut();
            break;
        case ID_EDIT_COPY:
            m_pForm->OnEditCopy();
            break;
        case ID_EDIT_PASTE:
            m_pForm->OnEditPaste();
            break;
        default:
            break;
    }
}

void CMainMenu::RebuildRecentFiles() {
    for (QAction* action : m_recentActions) {
        m_pFileMenu->removeAction(action);
        // Deferred, since a rebuild may be started from the trigger of one of these very actions,
        // which must not be destroyed while it is still emitting. Removing it from the menu takes
        // effect at once.
        action->deleteLater();
    }
    m_recentActions.clear();
    const QStringList files =
        m_pLifecycle != nullptr ? m_pLifecycle->RecentFiles().Files() : QStringList();
    m_pRecentPlaceholder->setVisible(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        // Each action carries its own copy of the path, so it does not depend on its index in a
        // list that may have changed since.
        const QString path = files[i];
        auto* action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)), m_pFileMenu);
        action->setStatusTip(tr("Open this document"));
        // The first file gets 57616, the second 57617. These actions are not entered in m_actions,
        // so Action(ID_FILE_MRU_FILE1) still returns the placeholder; use RecentFileActions() for
        // the files.
        action->setData(ID_FILE_MRU_FILE1 + i);
        connect(action, &QAction::triggered, this, [this, path] {
            if (m_pLifecycle != nullptr) m_pLifecycle->OpenRecentFile(path);
        });
        // Inserting before the same separator each time keeps the list's order: the first file
        // ends up on top.
        m_pFileMenu->insertAction(m_pRecentSeparator, action);
        m_recentActions.append(action);
    }
}

}  // namespace corvane
