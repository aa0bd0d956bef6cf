#pragma once
// Qt's file dialogs for the commands that ask for a file of their own (Compare With, Export
// PDF, the traffic monitor's Save), each naming the help topic F1 opens in it. The file
// dialogs of File > Open and Save As are the lifecycle's; F1 there finds its topic by the
// dialog's mode (CDialogHelpKey).

#include <QString>

class QWidget;

namespace corvane {

// The chosen file, or an empty string when the user cancelled.
QString GetOpenFileNameWithHelp(unsigned helpResource, QWidget* parent, const QString& caption,
                                const QString& filter);
QString GetSaveFileNameWithHelp(unsigned helpResource, QWidget* parent, const QString& caption,
                                const QString& suggested, const QString& filter);

}  // namespace corvane
