#pragma once
// Help > About: the program's name and version, four lines about it, the copyright line and
// a button that copies the version text. Shown modally by the
// application's About command; closed by OK, Esc or the close box.

#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;

namespace Ui {
class AboutBox;
}

namespace corvane {

class CAboutDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kDialogId = 100;

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // "RK7 Corvane Programmer Version 1.0.0.0"
    static QString VersionLine();
    // The four lines under it.
    static QString DetailsText();

    // What Copy Version puts on the clipboard: the version line and the Qt in use.
    static QString CopyText();

    QString ShownVersionLine() const;
    QString ShownCopyright() const;
    QPushButton* CopyButton() const;
    QString ShownDetails() const;

  private:
    std::unique_ptr<Ui::AboutBox> m_ui;
};

}  // namespace corvane
