#pragma once
// File > Save Output As... and the output list's context menu: the lines of the output list,
// as they show, written to a text file (UTF-8, one line each) through the safe writer. The
// item is on while the list holds lines.

#include <QObject>
#include <QString>

class QAction;
class QMainWindow;

namespace corvane {

class CCvcconfigView;
class IMessageBoxService;

inline constexpr int ID_FILE_SAVE_OUTPUT_AS = 33031;

class COutputCommands : public QObject {
    Q_OBJECT

  public:
    // Adds the item to the frame's File menu after Save As, and to the list's context menu.
    COutputCommands(QMainWindow& frame, CCvcconfigView& form, IMessageBoxService& boxes);

    QAction* SaveAction() const { return m_pSave; }
    bool SaveText(const QString& path, QString* pError) const;
    // Asks for the file; a write refused is told in a box and changes nothing on disk.
    void OnSaveOutputAs();

  private:
    void UpdateEnabled();

    QMainWindow& m_frame;
    CCvcconfigView& m_form;
    IMessageBoxService& m_boxes;
    QAction* m_pSave = nullptr;
};

}  // namespace corvane
