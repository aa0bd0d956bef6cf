/*
 * Puts one action into both the File menu and the output list's context menu, so a single enabled
 * state serves the two. That state follows the row count as the list model signals changes. A
 * trigger asks for a path, then SaveText turns the whole list into UTF-8 bytes and hands them to
 * the atomic writer; an error text comes back for the message box.
 */
#include "shell/OutputCommands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cstdint>
#include <span>
#include <string>

#include "document/FileIo.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "form/OutputListView.h"
#include "installer_tools/HelpFileDialogs.h"
#include "shell/HelpContexts.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

constexpr int kFileSaveAsId = 57604;

QMenu* FileMenu(QMainWindow& frame) {
    for (QAction* top : frame.menuBar()->actions()) {
        // The mnemonic mark is removed first, so "&File" matches. Without a match a new File menu
        // is added at the end of the bar.
        if (top->menu() != nullptr && top->text().remove(QLatin1Char('&')) == QLatin1String("File"))
            return top->menu();
    }
    return frame.menuBar()->addMenu(QObject::tr("&File"));
}

}  // namespace

COutputCommands::COutputCommands(QMainWindow& frame, CCvcconfigView& form,
                                 IMessageBoxService& boxes)
    : QObject(&frame), m_frame(frame), m_form(form), m_boxes(boxes) {
    QMenu* file = FileMenu(frame);
    m_pSave = new QAction(tr("Save O&utput As..."), file);
    m_pSave->setData(ID_FILE_SAVE_OUTPUT_AS);
    m_pSave->setStatusTip(tr("Save the lines of the output list as a text file"));
    QAction* before = nullptr;
    const QList<QAction*> items = file->actions();
    // Stops one short of the end so that items[i + 1] exists. With Save As followed by a
    // separator, the new item goes before that separator. If Save As is last or absent, before
    // stays null and insertAction appends.
    for (int i = 0; i + 1 < items.size(); ++i) {
        if (items[i]->data().toInt() == kFileSaveAsId) before = items[i + 1];
    }
    file->insertAction(before, m_pSave);
    connect(m_pSave, &QAction::triggered, this, &COutputCommands::OnSaveOutputAs);
    m_form.OutputListView().SetExtraContextActions({m_pSave});

    const COutputListModel* lines = &m_form.OutputList();
    connect(lines, &QAbstractItemModel::rowsInserted, this, &COutputCommands::UpdateEnabled);
    connect(lines, &QAbstractItemModel::modelReset, this, &COutputCommands::UpdateEnabled);
    // The list may already hold lines that were added before the signals were connected.
    UpdateEnabled();
}

void COutputCommands::UpdateEnabled() {
    const bool any = m_form.OutputList().rowCount() > 0;
    if (m_pSave->isEnabled() != any) m_pSave->setEnabled(any);
}

bool COutputCommands::SaveText(const QString& path, QString* pError) const {
    const COutputListModel& lines = m_form.OutputList();
    // Must stay alive until the write returns, because the span below points into its buffer.
    const QByteArray text = lines.Text(0, lines.rowCount() - 1).toUtf8();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.constData());
    std::string error;
    if (!WriteFileAtomically(path.toLocal8Bit().toStdString(),
                             std::span(bytes, static_cast<std::size_t>(text.size())), error)) {
        if (pError != nullptr) *pError = QString::fromLocal8Bit(error.c_str());
        return false;
    }
    return true;
}

void COutputCommands::OnSaveOutputAs() {
    const QString path = GetSaveFileNameWithHelp(kOutputSaveDialogResource, &m_frame,
                                                 tr("Save Output As"), QStringLiteral("output.txt"),
                                                 tr("Text files (*.txt);;All files (*)"));
    // No file was chosen, so nothing is written and no box appears.
    if (path.isEmpty()) return;
    QString error;
    if (!SaveText(path, &error))
        m_boxes.MessageBox(error.toLatin1().toStdString(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace corvane
