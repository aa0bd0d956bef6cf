/*
 * Lists the places to look for the controller and turns the current row back into a
 * ConnectionChoice. Selectable rows carry a kind and a path as item data; Select compares these
 * and Choice reads them, so the wording of a row has no effect on the result. The row for another
 * port is the exception, taking its path from the edit field. Refresh rebuilds the rows from the
 * two port functions and restores the selection through Select, which needs the rows to exist.
 */
#include "installer_tools/ConnectionDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/PropertyPage.h"
#include "platform/SerialD2xx.h"
#include "shell/HelpContexts.h"

namespace corvane {

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;
// Lies outside the ConnectionChoice kinds, which run from 0 to 2, so Select's search cannot take
// this row for a listed port.
constexpr int kOtherKind = -1;  // the typed path

// Empty parts are left out together with their punctuation. A node /dev/ttyUSB0 with description
// Adapter and serial A1 gives "/dev/ttyUSB0  (Adapter, serial A1)"; a link or a problem adds an
// indented line each.
QString PortText(const PortListEntry& entry) {
    const SerialPortInfo& info = entry.info;
    QString text = QString::fromStdString(info.devnode);
    QStringList details;
    if (!info.description.empty()) details << QString::fromStdString(info.description);
    if (!info.serial.empty())
        details << QCoreApplication::translate("Connection", "serial %1")
                       .arg(QString::fromStdString(info.serial));
    if (!details.isEmpty())
        text += QStringLiteral("  (") + details.join(QStringLiteral(", ")) + ')';
    if (!info.byIdLink.empty())
        text += QStringLiteral("\n    ") + QString::fromStdString(info.byIdLink);
    if (!entry.problem.empty())
        text += QStringLiteral("\n    ") +
                QCoreApplication::translate("Connection", "Cannot be opened: %1")
                    .arg(QString::fromStdString(entry.problem));
    return text;
}

}  // namespace

CConnectionDialog::CConnectionDialog(const ConnectionChoice& current, PortDiscovery discover,
                                     PortProbe probe, QWidget* parent)
    : QDialog(parent), m_discover(std::move(discover)), m_probe(std::move(probe)) {
    setWindowTitle(tr("Connection"));
    setProperty(kHelpResourceProperty, kConnectionDialogResource);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Where to look for the Zone Controller:"), this));
    m_pList = new QListWidget(this);
    m_pList->setMinimumSize(520, 240);
    layout->addWidget(m_pList);
    m_pPath = new QLineEdit(this);
    m_pPath->setPlaceholderText(tr("Other port, e.g. %1").arg(QLatin1String(ExamplePortName())));
    layout->addWidget(m_pPath);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* refresh = buttons->addButton(tr("&Refresh"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(refresh, &QPushButton::clicked, this, &CConnectionDialog::Refresh);
    // Typing a path chooses it.
    connect(m_pPath, &QLineEdit::textEdited, this, [this] {
        if (m_pOther != nullptr) m_pList->setCurrentItem(m_pOther);
    });

    if (current.kind == ConnectionChoice::kPort) m_pPath->setText(current.path);
    // With no current row yet, Refresh settles on Automatic; the Select after it then puts the
    // caller's choice in place.
    Refresh();
    Select(current);
}

QListWidgetItem* CConnectionDialog::AddItem(const QString& text, const ConnectionChoice& choice,
                                            const QString& tip) {
    // Giving the list as parent both appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(text, m_pList);
    item->setData(kKindRole, static_cast<int>(choice.kind));
    item->setData(kPathRole, choice.path);
    if (!tip.isEmpty()) item->setToolTip(tip);
    return item;
}

void CConnectionDialog::Refresh() {
    // Has to be read before clear(), which deletes the items, the one m_pOther points to included;
    // that pointer is valid again only once it is set below.
    const ConnectionChoice selected = Choice();
    m_pList->clear();
    AddItem(ConnectionText({}), {},
            tr("The first FTDI serial port found, looked for again "
               "whenever the controller is not connected"));
    const std::vector<PortListEntry> ports = ListSerialPorts(m_discover, m_probe);
    for (const PortListEntry& entry : ports) {
        // What is stored and later compared is StablePath's result, not the text shown.
        QListWidgetItem* item =
            AddItem(PortText(entry),
                    {ConnectionChoice::kPort, QString::fromStdString(StablePath(entry.info))});
        // Greyed only: the item's flags stay as they are, so the port can still be chosen.
        if (!entry.problem.empty())
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    if (ports.empty()) {
        auto* none = new QListWidgetItem(tr("No FTDI serial port found"), m_pList);
        // The row cannot be selected. Having no data it would read as kind 0, like Automatic, but
        // Select meets the Automatic row first.
        none->setFlags(Qt::NoItemFlags);
    }
    AddItem(ConnectionText({ConnectionChoice::kSimulator, {}}), {ConnectionChoice::kSimulator, {}},
            tr("The built-in simulated Zone Controller, for trying the program"));
    m_pOther = AddItem(tr("Other port (type its path below)"), {ConnectionChoice::kPort, {}});
    // Replaces the port kind that AddItem stored, so that Choice knows to read the edit field.
    m_pOther->setData(kKindRole, kOtherKind);
    // A typed COM7 moves to its own row if that port is now listed, and otherwise stays under the
    // other port. A blank typed path has become Automatic by now.
    Select(selected);
}

void CConnectionDialog::Select(const ConnectionChoice& choice) {
    for (int row = 0; row < m_pList->count(); ++row) {
        QListWidgetItem* item = m_pList->item(row);
        if (item->data(kKindRole).toInt() == static_cast<int>(choice.kind) &&
            item->data(kPathRole).toString() == choice.path) {
            m_pList->setCurrentItem(item);
            return;
        }
    }
    // A path that is not (or no longer) in the list stays as typed.
    if (choice.kind == ConnectionChoice::kPort && m_pOther != nullptr) {
        m_pPath->setText(choice.path);
        m_pList->setCurrentItem(m_pOther);
        return;
    }
    // Reached when a choice that is not a port matches no row, such as Automatic with a path set;
    // row 0 is Automatic.
    m_pList->setCurrentRow(0);
}

// No current row and a blank typed path both give a default choice, which is Automatic. Spaces
// around a typed path are dropped, so " COM3 " gives COM3.
ConnectionChoice CConnectionDialog::Choice() const {
    const QListWidgetItem* item = m_pList->currentItem();
    if (item == nullptr) return {};
    const int kind = item->data(kKindRole).toInt();
    if (kind == kOtherKind) {
        const QString path = m_pPath->text().trimmed();
        return path.isEmpty() ? ConnectionChoice{}
                              : ConnectionChoice{ConnectionChoice::kPort, path};
    }
    return {static_cast<ConnectionChoice::Kind>(kind), item->data(kPathRole).toString()};
}

}  // namespace corvane
