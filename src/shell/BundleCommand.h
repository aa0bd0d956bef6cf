#pragma once
// Help > Save Support Bundle...: the support bundle (document/SupportBundle) of the desktop
// program, with the open setup (its file, and the form's setup beside it when that holds
// changes not saved), written where the user chooses through the safe writer.

#include <QObject>
#include <QString>
#include <QStringList>

class QMainWindow;
class QMenu;

namespace corvane {

class CCvcconfigDoc;
class CCvcconfigView;
class IMessageBoxService;

inline constexpr int ID_HELP_SUPPORT_BUNDLE = 33041;

class CBundleCommand : public QObject {
    Q_OBJECT

  public:
    // Adds the item to the Help menu, before About.
    CBundleCommand(QMainWindow& frame, QMenu& helpMenu, CCvcconfigDoc& doc, CCvcconfigView& form,
                   IMessageBoxService& boxes);

    // Writes the bundle to path; false with a reason. listing gets the names inside.
    bool SaveBundle(const QString& path, QString* pError, QStringList* listing = nullptr);
    void OnSaveSupportBundle();

  private:
    QMainWindow& m_frame;
    CCvcconfigDoc& m_doc;
    CCvcconfigView& m_form;
    IMessageBoxService& m_boxes;
};

}  // namespace corvane
