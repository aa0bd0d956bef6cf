#pragma once
// The file name dialogs of File > Open and Save As, behind an interface so the lifecycle can
// be driven without a dialog on screen.

#include <QString>

class QWidget;

namespace corvane {

inline constexpr const char* kSetupFileFilter = "Corvane Files (*.cvc)";
inline constexpr const char* kSetupFileExtension = ".cvc";

class IFileDialogs {
  public:
    virtual ~IFileDialogs() = default;
    // The chosen file, or an empty string when the user cancelled.
    virtual QString GetOpenFileName(QWidget* parent) = 0;
    virtual QString GetSaveFileName(QWidget* parent, const QString& suggested) = 0;
};

// Qt's file dialogs, filtered for setup files, with ".cvc" added to a name typed without one.
class CQtFileDialogs : public IFileDialogs {
  public:
    QString GetOpenFileName(QWidget* parent) override;
    QString GetSaveFileName(QWidget* parent, const QString& suggested) override;
};

}  // namespace corvane
