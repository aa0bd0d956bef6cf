#include "form/CvcconfigView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <limits>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "form/DataExchange.h"
#include "form/FieldValidators.h"
#include "form/OutputListModel.h"
#include "form/OutputListView.h"
#include "form/UpDown.h"
#include "log/LogFile.h"
#include "log/LogText.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "ui/MessageBox.h"
#include "ui_CvcconfigView.h"

namespace corvane {

// The cell edited last, as a zone number from 91 and a component number from 1, not as indexes.
// OnChangeComponent sets both and OnKillfocusComponent hands them to the duplicate check.
int g_nLastZone = kFirstLogicalZone;
int g_nLastComponent = 1;

namespace {

constexpr int kRefusalShownMs = 8000;
constexpr int kGridFirstRow = 1;   // row 0 holds the headings
constexpr int kGridFirstCell = 2;  // columns 0 and 1 hold the name and the row label
constexpr const char* kGetConfigQuestion =
    "Executing this command will overwrite your current configuration. Do you wish to proceed?";

// The cells' arrows reach 70 + splitters, and never leave the byte a component holds; a
// file may hold any splitter count, so the sum is taken wide.
int ComponentSpinUpper(int splitters) {
    const long long upper = static_cast<long long>(splitters) + kExtraZoneIdBase;
    return static_cast<int>(std::clamp(upper, 0LL, static_cast<long long>(kZoneIdMax)));
}

// The cells lie in one flat array, zone after zone: zone index 2, component index 3 is entry 5 * 2
// + 3 = 13. The widgets, the up-downs and the component values share this order.
std::size_t CellIndex(int zoneIndex, int componentIndex) {
    return static_cast<std::size_t>(kComponentsPerZone * zoneIndex + componentIndex);
}

// Null when nothing has the focus or when another kind of widget has it, so callers must test the
// result.
QLineEdit* FocusedEdit() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

// Focus that leaves because another window or a popup took over is not the user leaving the
// field: the field gets it back unchanged.
bool IsLeavingField(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

// Sees whether a box came up over the window while it lives (the window is then blocked).
class CBoxWatch : public QObject {
  public:
    explicit CBoxWatch(QWidget* window) : m_pWindow(window) { m_pWindow->installEventFilter(this); }
    ~CBoxWatch() override { m_pWindow->removeEventFilter(this); }
    CBoxWatch(const CBoxWatch&) = delete;
    CBoxWatch& operator=(const CBoxWatch&) = delete;
    bool BoxShown() const { return m_bShown; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_pWindow && event->type() == QEvent::WindowBlocked) m_bShown = true;
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* m_pWindow;
    bool m_bShown = false;
};

}  // namespace

CCvcconfigView::CCvcconfigView(CAppContext& app, QWidget* parent)
    : QWidget(parent),
      m_app(app),
      m_ui(std::make_unique<Ui::CvcconfigView>()),
      m_pOutputModel(new COutputListModel(this)) {
    m_ui->setupUi(this);
    m_ui->outputList->setModel(m_pOutputModel);
    BuildComponentCells();
    RegisterControls();
    ConnectSignals();

    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    m_ui->splittersEdit->setValidator(digits);
    // Names are stored as 8-bit characters: the others are left out as they come, and the
    // field says which.
    for (int z = 0; z < kLogicalZones; ++z) {
        if (auto* name = m_controls.Find<QLineEdit>(GetNameCtrlId(z))) {
            auto* validator = new CNameValidator(name);
            connect(validator, &CNameValidator::refused, this,
                    [this, name](const QString& reason) { ShowRefusal(name, reason); });
            name->setValidator(validator);
            name->setMaxLength(std::numeric_limits<int>::max());  // no length limit
            name->installEventFilter(this);  // leaving it is a step of the form's undo
        }
    }
    m_ui->splittersUpDown->SetBuddy(m_ui->splittersEdit);
    const int fieldWidth = m_ui->splittersEdit->fontMetrics().horizontalAdvance("00000") + 12;
    m_ui->splittersEdit->setFixedWidth(fieldWidth);
    SetComponentSpinRange(kExtraZoneIdBase);
    m_ui->splittersUpDown->SetRange(0, kSplittersMax);
    // Its two items from the start, so it is never an empty list; nothing selected yet.
    FillAudioClassList();
    // A wheel turned over the list while scrolling past it must not change the class.
    m_ui->audioClassCombo->setFocusPolicy(Qt::StrongFocus);
    m_ui->audioClassCombo->installEventFilter(this);
}

CCvcconfigView::~CCvcconfigView() {
    // The document keeps a list of its views, so this one has to leave it before it is destroyed.
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

void CCvcconfigView::BuildComponentCells() {
    const int cellWidth = fontMetrics().horizontalAdvance("0000") + 12;
    // The grid keeps its width in a wide window, so its buttons stay beside it: the room
    // left over goes right of the buttons.
    const int nameWidth = fontMetrics().averageCharWidth() * 32;
    QWidget* previous = nullptr;
    for (int z = 0; z < kLogicalZones; ++z) {
        auto* name = findChild<QLineEdit*>(QStringLiteral("nameEdit%1").arg(GetNameCtrlId(z)));
        if (name != nullptr) {
            name->setMinimumWidth(nameWidth);
            name->setSizePolicy(QSizePolicy::Preferred, name->sizePolicy().verticalPolicy());
        }
        if (previous != nullptr && name != nullptr) setTabOrder(previous, name);
        if (name != nullptr) previous = name;
        for (int c = 0; c < kComponentsPerZone; ++c) {
            const int id = GetComponentCtrlId(z, c);
            auto* cell = new QLineEdit(this);
            cell->setObjectName(QStringLiteral("cell%1").arg(id));
            cell->setAccessibleName(tr("Logical zone %1, component %2").arg(91 + z).arg(c + 1));
            // Not a length limit: that would cut a paste short without a word.
            auto* validator = new CZoneIdValidator(cell);
            connect(validator, &CZoneIdValidator::refused, this,
                    [this, cell](const QString& reason) { ShowRefusal(cell, reason); });
            cell->setValidator(validator);
            cell->setFixedWidth(cellWidth);
            cell->setAlignment(Qt::AlignRight);
            cell->installEventFilter(this);
            auto* spin = new CUpDown(this);
            spin->setObjectName(QStringLiteral("spin%1").arg(id + 1));
            spin->SetBuddy(cell);
            auto* pair = new QHBoxLayout;
            pair->setSpacing(0);
            pair->addWidget(cell, 1);
            pair->addWidget(spin);
            m_ui->zoneGridLayout->addLayout(pair, kGridFirstRow + z, kGridFirstCell + c);
            m_pCells[CellIndex(z, c)] = cell;
            m_pCellSpins[CellIndex(z, c)] = spin;
            if (previous != nullptr) setTabOrder(previous, cell);
            previous = cell;
        }
    }
    // Extra height goes below the last row, so the rows keep to the headings.
    m_ui->zoneGridLayout->setRowStretch(kGridFirstRow + kLogicalZones, 1);
    m_ui->zoneGridLayout->setColumnStretch(0, 3);
    for (int c = 0; c < kComponentsPerZone; ++c) {
        m_ui->zoneGridLayout->setColumnStretch(kGridFirstCell + c, 1);
    }
    setTabOrder(previous, m_ui->clearAllButton);
    setTabOrder(m_ui->clearAllButton, m_ui->getConfigButton);
    setTabOrder(m_ui->getConfigButton, m_ui->sendConfigButton);
    setTabOrder(m_ui->sendConfigButton, m_ui->audioClassCombo);
    setTabOrder(m_ui->audioClassCombo, m_ui->splittersEdit);
    setTabOrder(m_ui->splittersEdit, m_ui->clearOutputButton);
    setTabOrder(m_ui->clearOutputButton, m_ui->outputList);
}

void CCvcconfigView::RegisterControls() {
    m_controls.Add(IDC_SEND_CONFIG, m_ui->sendConfigButton);
    m_controls.Add(IDC_GET_CONFIG, m_ui->getConfigButton);
    m_controls.Add(IDC_CLEAR_ALL, m_ui->clearAllButton);
    m_controls.Add(IDC_OUTPUT_LIST, m_ui->outputList);
    m_controls.Add(IDC_CLEAR_OUTPUT, m_ui->clearOutputButton);
    m_controls.Add(IDC_AUDIO_CLASS, m_ui->audioClassCombo);
    m_controls.Add(IDC_NO_SPLIT, m_ui->splittersEdit);
    m_controls.Add(IDC_NO_SPLIT_SPIN, m_ui->splittersUpDown);
    for (int z = 0; z < kLogicalZones; ++z) {
        const int nameId = GetNameCtrlId(z);
        // If no such edit exists, a null pointer is entered. Find then gives null, which is why
        // its callers test the result.
        m_controls.Add(nameId, findChild<QLineEdit*>(QStringLiteral("nameEdit%1").arg(nameId)));
        for (int c = 0; c < kComponentsPerZone; ++c) {
            const int id = GetComponentCtrlId(z, c);
            m_controls.Add(id, m_pCells[CellIndex(z, c)]);
            m_controls.Add(id + 1, m_pCellSpins[CellIndex(z, c)]);
        }
    }
    // The cells got this filter when they were built; the splitter field needs it too, for its
    // check on leaving.
    m_ui->splittersEdit->installEventFilter(this);
}

void CCvcconfigView::ConnectSignals() {
    // Enter on a focused button presses it, as Space does; outside a dialog a push button
    // takes Enter only when it is an auto-default one.
    m_commandButtons = {m_ui->sendConfigButton, m_ui->getConfigButton, m_ui->clearAllButton,
                        m_ui->clearOutputButton};
    for (QPushButton* button : m_commandButtons) {
        button->setAutoDefault(true);
        button->installEventFilter(this);
    }
    connect(m_ui->sendConfigButton, &QPushButton::clicked, this, &CCvcconfigView::OnSendConfig);
    connect(m_ui->getConfigButton, &QPushButton::clicked, this, &CCvcconfigView::OnGetConfig);
    connect(m_ui->clearAllButton, &QPushButton::clicked, this, &CCvcconfigView::OnClearAll);
    connect(m_ui->clearOutputButton, &QPushButton::clicked, this, &CCvcconfigView::OnClearOutput);
    // Program writes block the combo's signals, so this is the user's choice only.
    connect(m_ui->audioClassCombo, &QComboBox::currentIndexChanged, this,
            &CCvcconfigView::OnSelchangeAudioClass);
    for (int z = 0; z < kLogicalZones; ++z) {
        if (auto* name = m_controls.Find<QLineEdit>(GetNameCtrlId(z))) {
            connect(name, &QLineEdit::textChanged, this, &CCvcconfigView::OnChangeNameField);
        }
        for (int c = 0; c < kComponentsPerZone; ++c) {
            connect(m_pCells[CellIndex(z, c)], &QLineEdit::textChanged, this,
                    [this, z, c] { OnChangeComponent(z, c); });
        }
    }
    connect(m_ui->splittersEdit, &QLineEdit::textChanged, this, &CCvcconfigView::OnChangeNameField);
}

// Leaves the old document before joining the new one, so the view is never listed in two. Null
// detaches it, and setting the same document again does nothing.
void CCvcconfigView::SetDocument(CCvcconfigDoc* document) {
    if (m_pDocument == document) return;
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
    m_pDocument = document;
    if (m_pDocument != nullptr) m_pDocument->AddView(this);
}

QLineEdit* CCvcconfigView::ComponentCell(int zoneIndex, int componentIndex) const {
    return m_pCells[CellIndex(zoneIndex, componentIndex)];
}

// True moves the widgets' contents into the members, false shows the members in the widgets. The
// result is false when the exchange failed.
bool CCvcconfigView::UpdateData(bool saveAndValidate) {
    CDataExchange dx(m_controls, m_app.MessageBoxes(), saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

// One list of fields serves both directions, so a new field is added once.
void CCvcconfigView::DoDataExchange(CDataExchange& dx) {
    // The list box and the class list are bound by their ids in the control table.
    dx.Text(IDC_NO_SPLIT, m_nSplitters);
    // Tests the number that the line before has just exchanged, so it must stay behind it.
    dx.MinMaxInt(IDC_NO_SPLIT, m_nSplitters, kSplittersMin, kSplittersMax);
    dx.CBIndex(IDC_AUDIO_CLASS, m_nAudioClass);
    for (int z = 0; z < kLogicalZones; ++z) {
        dx.Text(GetNameCtrlId(z), m_ZoneNameText[static_cast<std::size_t>(z)]);
    }
    for (int z = 0; z < kLogicalZones; ++z) {
        for (int c = 0; c < kComponentsPerZone; ++c) {
            dx.Text(GetComponentCtrlId(z, c), m_Components[CellIndex(z, c)]);
        }
    }
}

void CCvcconfigView::OnUpdate() {
    CCvcconfigDoc* doc = m_app.GetCurrentDoc();
    if (doc == nullptr) return;
    for (int z = 0; z < kLogicalZones; ++z) {
        m_ZoneNameText[static_cast<std::size_t>(z)] = doc->GetZoneName(z);
        const ZoneComponents& components = doc->GetZoneComponents(z);
        for (int c = 0; c < kComponentsPerZone; ++c) {
            m_Components[CellIndex(z, c)] = components[static_cast<std::size_t>(c)];
        }
    }
    m_nSplitters = doc->GetSplitterCount();
    SetComponentSpinRange(ComponentSpinUpper(m_nSplitters));
    m_nAudioClass = doc->GetAudioClass();
    FillAudioClassList();
    UpdateData(false);
    // A setup opened, made or read replaces what the form showed: its history starts again.
    // A refresh that leaves the form as it was (the music page's) keeps it.
    if (!m_bOwnRefresh && !(TakeSnapshot() == m_undo.Current())) m_undo.Reset(TakeSnapshot());
}

void CCvcconfigView::OnInitialUpdate() {
    UpdateData(false);
    OnUpdate();
    updateGeometry();
    m_ui->splittersUpDown->SetRange(0, kSplittersMax);
    UpdateData(false);
    m_undo.Reset(TakeSnapshot());
}

// The result tells whether the exchange succeeded, but the members go to the document either way.
// Without a document the widgets are still read and checked.
bool CCvcconfigView::StoreFormInDocument() {
    const bool complete = UpdateData(true);
    CCvcconfigDoc* doc = m_pDocument;
    if (doc == nullptr) return complete;
    doc->SetSplitterCount(m_nSplitters);
    for (int z = 0; z < kLogicalZones; ++z) {
        doc->SetZoneName(m_ZoneNameText[static_cast<std::size_t>(z)], z);
    }
    for (int z = 0; z < kLogicalZones; ++z) {
        for (int c = 0; c < kComponentsPerZone; ++c) {
            // A component is one byte, so higher bits are dropped: 300 would be stored as 44.
            doc->SetZoneComponent(z, c, m_Components[CellIndex(z, c)] & 0xFF);
        }
    }
    doc->SetAudioClass(m_nAudioClass);
    return complete;
}

// Reads names and cells directly instead of through UpdateData, so one unreadable field does not
// hold up the others. The splitter count and the class are left alone.
void CCvcconfigView::StoreEditsInDocument() {
    CCvcconfigDoc* doc = m_pDocument;
    if (doc == nullptr) return;
    for (int z = 0; z < kLogicalZones; ++z) {
        std::string& name = m_ZoneNameText[static_cast<std::size_t>(z)];
        if (const auto* edit = m_controls.Find<QLineEdit>(GetNameCtrlId(z)))
            name = edit->text().toLatin1().toStdString();
        if (doc->GetZoneName(z) != name) doc->SetZoneName(name, z);
        for (int c = 0; c < kComponentsPerZone; ++c) {
            int value = 0;
            // A cell without a readable number, such as an empty one, is skipped, and both the
            // member and the document keep their earlier value.
            if (!CDataExchange::ParseInteger(ComponentCell(z, c)->text().toStdString(), &value))
                continue;
            m_Components[CellIndex(z, c)] = value;
            doc->SetZoneComponent(z, c, value & 0xFF);
        }
    }
}

void CCvcconfigView::SetComponentSpinRange(int upper) {
    for (CUpDown* spin : m_pCellSpins) spin->SetRange(0, upper);
}

void CCvcconfigView::FillAudioClassList() {
    // Both the constructor and each OnUpdate call this; the flag makes sure the two items are
    // added once.
    if (!m_bFillAudioClassList) return;
    QComboBox* combo = m_ui->audioClassCombo;
    // Adding the first item to an empty combo box selects it and signals a change. The signal is
    // already connected when the constructor fills the list, so without the blocker the class
    // handler and its checks would run.
    const QSignalBlocker blocker(combo);
    // The position in the list serves as the class number elsewhere, so class A has to be first
    // and class B second.
    combo->addItem(QString::fromStdString(GetClassModeName(CLASS_A)));
    combo->addItem(QString::fromStdString(GetClassModeName(CLASS_B)));
    combo->setCurrentIndex(-1);  // filling selects nothing; the exchange sets the selection
    m_bFillAudioClassList = false;
}

// Remembers the cell at the time of the edit, because the check runs later, when the focus leaves.
void CCvcconfigView::OnChangeComponent(int zoneIndex, int componentIndex) {
    if (m_pDocument != nullptr) m_pDocument->SetModifiedFlag(true);
    g_nLastZone = kFirstLogicalZone + zoneIndex;
    g_nLastComponent = componentIndex + 1;
}

void CCvcconfigView::ShowRefusal(QLineEdit* field, const QString& reason) {
    // Only for what the user typed or pasted; the program's own writes say nothing.
    if (!field->hasFocus()) return;
    m_strLastRefusal = reason;
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), reason, field, QRect(),
                       kRefusalShownMs);
}

void CCvcconfigView::OnChangeNameField() {
    if (m_pDocument != nullptr) m_pDocument->SetModifiedFlag(true);
}

COutputListView& CCvcconfigView::OutputListView() const {
    return *m_ui->outputList;
}

void CCvcconfigView::AddOutputLine(const std::string& line) {
    AddMarkedOutputLine(line, LineMark::kNone);
}

void CCvcconfigView::AddMarkedOutputLine(const std::string& line, LineMark mark) {
    m_pOutputModel->Append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())),
                           mark);
    g_LogFile.LogMsg("%s", LoggableText(line).c_str());
}

bool CCvcconfigView::eventFilter(QObject* watched, QEvent* event) {
    if (RefusePress(watched, event)) return true;
    if (event->type() == QEvent::ShortcutOverride) {
        // A field with nothing of its own to undo leaves Ctrl+Z to Edit > Undo, which takes
        // back the form's last change.
        const auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit != nullptr && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo) &&
            !edit->isUndoAvailable()) {
            event->ignore();
            return true;
        }
    }
    if (watched == m_ui->audioClassCombo && event->type() == QEvent::Wheel) {
        if (m_ui->audioClassCombo->hasFocus()) return QWidget::eventFilter(watched, event);
        event->ignore();
        return true;
    }
    if (event->type() != QEvent::FocusOut || m_nCheckDepth != 0 ||
        !IsLeavingField(static_cast<QFocusEvent*>(event))) {
        return QWidget::eventFilter(watched, event);
    }
    const int id = m_controls.IdOf(qobject_cast<QWidget*>(watched));
    for (int z = 0; z < kLogicalZones; ++z) {
        if (id != GetNameCtrlId(z)) continue;
        RecordChange("Name of Logical Zone " + std::to_string(kFirstLogicalZone + z));
        return QWidget::eventFilter(watched, event);
    }
    if (id != IDC_NO_SPLIT && !ComponentFromCtrlId(id, nullptr, nullptr)) {
        return QWidget::eventFilter(watched, event);
    }
    // A press on one of the form's buttons moves the focus before the button gets the press;
    // a check's box then takes the release in its own loop, and the button would go down
    // after the box and stay down, its command never run.
    auto* pressed = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason
                        ? qobject_cast<QPushButton*>(QApplication::focusWidget())
                        : nullptr;
    if (pressed != nullptr && !m_commandButtons.contains(pressed)) pressed = nullptr;
    CBoxWatch watch(window());
    // The field finishes losing the focus first (it drops its selection then), so that a
    // check that puts the focus back leaves it with its text selected.
    watched->event(event);
    if (id == IDC_NO_SPLIT) {
        OnKillfocusNoSplit();
    } else {
        OnKillfocusComponent();
    }
    if (pressed != nullptr && watch.BoxShown()) RefuseNextPress(pressed);
    return true;
}

void CCvcconfigView::RefuseNextPress(QPushButton* button) {
    // The press comes next in the same event, before anything queued; a press that does not
    // come (the focus moved by other means) must not cost the user's next click.
    m_pRefusedPress = button;
    QTimer::singleShot(0, this, [this] { m_pRefusedPress = nullptr; });
}

bool CCvcconfigView::RefusePress(QObject* watched, const QEvent* event) {
    if (m_pRefusedPress == nullptr || watched != m_pRefusedPress ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick))
        return false;
    const QString command = m_pRefusedPress->text().remove(QLatin1Char('&'));
    m_pRefusedPress = nullptr;
    // Only the left button runs the command; another one is the user's own business.
    if (static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    // The user has read a box and the form has changed since the press: the command waits
    // for a press made with the form in view.
    AddOutputLine(tr("%1 was not done: leaving the field ran its check first. Look at the "
                     "form, then press %1 again.")
                      .arg(command)
                      .toStdString());
    return true;
}

// --- checks --------------------------------------------------------------------------------

int CCvcconfigView::SelectedAudioClass() const {
    // Read from the widget and not from m_nAudioClass, so it is current even before an exchange.
    // It is -1 while nothing is selected.
    return m_ui->audioClassCombo->currentIndex();
}

void CCvcconfigView::ResetComponent(int zoneIndex, int componentIndex) {
    // Only this cell is written: a store that stopped early must not have its later fields
    // overwritten with the members it did not reach.
    m_Components[CellIndex(zoneIndex, componentIndex)] = 0;
    QLineEdit* cell = ComponentCell(zoneIndex, componentIndex);
    // Without the blocker, writing the 0 would count as an edit: OnChangeComponent would mark the
    // document and make this the last edited cell.
    const QSignalBlocker blocker(cell);
    cell->setText(QStringLiteral("0"));
}

void CCvcconfigView::FocusComponent(int zoneIndex, int componentIndex) {
    QLineEdit* cell = ComponentCell(zoneIndex, componentIndex);
    cell->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the next digit typed replaces the old value.
    cell->selectAll();
}

void CCvcconfigView::FocusAudioClass() {
    m_ui->audioClassCombo->setFocus(Qt::OtherFocusReason);
}

void CCvcconfigView::FocusSplitters() {
    m_ui->splittersEdit->setFocus(Qt::OtherFocusReason);
    m_ui->splittersEdit->selectAll();
}

void CCvcconfigView::OnKillfocusComponent() {
    ++m_nCheckDepth;
    const std::size_t edited = CellIndex(g_nLastZone - kFirstLogicalZone, g_nLastComponent - 1);
    const bool typed = edited < m_pCells.size() &&
                       m_pCells[edited]->text().toStdString() != m_undo.Current().cells[edited];
    CheckZoneIdRange(*this, m_app.MessageBoxes());
    CheckLastEditDuplicate(*this, m_app.MessageBoxes(), g_nLastZone, g_nLastComponent);
    --m_nCheckDepth;
    // The typing and the resets its checks made are one step.
    RecordChange(typed ? "Logical Zone " + std::to_string(g_nLastZone) + ", Component " +
                             std::to_string(g_nLastComponent)
                       : std::string("Zone ID Resets"));
}

// --- commands ------------------------------------------------------------------------------

void CCvcconfigView::OnSendConfig() {
    ++m_nCheckDepth;
    const int activeZones = m_app.GetActiveZoneCount();
    // A setup that breaks a rule is never sent: the first problem is shown where it is.
    if (CheckSetupBeforeSend(*this, m_app.MessageBoxes())) {
        ConfigCommandValues values;
        values.audioClassIndex = SelectedAudioClass();
        values.splitters = m_nSplitters;
        values.components = m_Components;
        SetBackgroundMusicFrom(values, m_app.GetCurrentDoc(), activeZones);
        std::vector<std::uint8_t> payload = BuildConfigCommand(values);
        if (m_sendHandler) {
            m_sendHandler(std::move(payload));
        } else {
            m_app.SendRequest(payload);
        }
    }
    --m_nCheckDepth;
    RecordChange("Zone ID Reset");  // the check's reset of the cell it stopped at
    g_LogFile.LogMsg("OnSendConfig");
}

void CCvcconfigView::OnGetConfig() {
    const int answer = m_app.MessageBoxes().MessageBoxTitled(
        kGetConfigQuestion, MB_YESNO | MB_ICONEXCLAMATION, "Warning");
    if (answer == IDYES) {
        if (m_getHandler) {
            m_getHandler();
        } else {
            m_app.SendRequest(BuildConfigQuery());
        }
    }
    g_LogFile.LogMsg("OnGetConfig");
}

void CCvcconfigView::OnClearAll() {
    if (CCvcconfigDoc* doc = m_pDocument) {
        StoreEditsInDocument();  // the refresh below reloads the names from the document
        for (int z = 0; z < kLogicalZones; ++z) {
            for (int c = 0; c < kComponentsPerZone; ++c) doc->SetZoneComponent(z, c, 0);
        }
        doc->SetModifiedFlag(true);
        m_bOwnRefresh = true;
        doc->UpdateAllViews(nullptr);
        m_bOwnRefresh = false;
        RecordChange("Clear Logical Zones");
    }
    g_LogFile.LogMsg("OnClearAll");
}

void CCvcconfigView::OnClearOutput() {
    m_pOutputModel->Clear();
}

void CCvcconfigView::OnKillfocusNoSplit() {
    ++m_nCheckDepth;
    UpdateData(true);
    if (CCvcconfigDoc* doc = m_app.GetCurrentDoc()) doc->SetSplitterCount(m_nSplitters);
    if (IsSplitterCountValid(m_nSplitters)) {
        CheckZoneIdRange(*this, m_app.MessageBoxes());
    }
    --m_nCheckDepth;
    RecordChange("Number of Splitters");  // with the ids the range check reset
    g_LogFile.LogMsg("OnKillfocusNoSplit");
}

void CCvcconfigView::OnSelchangeAudioClass() {
    ++m_nCheckDepth;
    CheckZoneIdRange(*this, m_app.MessageBoxes());
    if (CCvcconfigDoc* doc = m_app.GetCurrentDoc()) doc->SetAudioClass(SelectedAudioClass());
    --m_nCheckDepth;
    RecordChange("Class of Operation");
}

// --- edit commands -------------------------------------------------------------------------

bool CCvcconfigView::OutputListFocused() const {
    return QApplication::focusWidget() == m_ui->outputList;
}

bool CCvcconfigView::OnUpdateEditCopy() const {
    if (OutputListFocused()) return m_ui->outputList->HasSelectedLines();
    const QLineEdit* edit = FocusedEdit();
    return edit != nullptr && edit->hasSelectedText();
}

bool CCvcconfigView::OnUpdateEditCut() const {
    const QLineEdit* edit = FocusedEdit();
    return edit != nullptr && edit->hasSelectedText();
}

bool CCvcconfigView::OnUpdateEditPaste() const {
    const QLineEdit* edit = FocusedEdit();
    if (edit == nullptr || edit->isReadOnly()) return false;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime != nullptr && mime->hasText();
}

bool CCvcconfigView::FieldUndoAvailable() const {
    const QLineEdit* edit = FocusedEdit();
    return edit != nullptr && !edit->isReadOnly() && edit->isUndoAvailable();
}

bool CCvcconfigView::OnUpdateEditUndo() const {
    return FieldUndoAvailable() || m_undo.CanUndo();
}

QString CCvcconfigView::EditUndoText() const {
    if (FieldUndoAvailable()) return tr("Typing");
    return QString::fromStdString(m_undo.NextDescription());
}

void CCvcconfigView::OnEditCopy() {
    if (!OnUpdateEditCopy()) return;
    if (OutputListFocused()) {
        m_ui->outputList->CopySelection();
    } else {
        FocusedEdit()->copy();
    }
}

void CCvcconfigView::OnEditCut() {
    if (OnUpdateEditCut()) FocusedEdit()->cut();
}

void CCvcconfigView::OnEditPaste() {
    if (OnUpdateEditPaste()) FocusedEdit()->paste();
}

void CCvcconfigView::OnEditUndo() {
    if (FieldUndoAvailable()) {
        FocusedEdit()->undo();
    } else if (m_undo.CanUndo()) {
        ApplySnapshot(m_undo.Undo());
    }
}

// --- the form's undo history ---------------------------------------------------------------

FormSnapshot CCvcconfigView::TakeSnapshot() const {
    FormSnapshot state;
    state.splitters = m_ui->splittersEdit->text().toStdString();
    state.audioClass = m_ui->audioClassCombo->currentIndex();
    for (int z = 0; z < kLogicalZones; ++z) {
        if (const auto* name = m_controls.Find<QLineEdit>(GetNameCtrlId(z)))
            state.names[static_cast<std::size_t>(z)] = name->text().toLatin1().toStdString();
    }
    for (std::size_t i = 0; i < m_pCells.size(); ++i)
        state.cells[i] = m_pCells[i]->text().toStdString();
    return state;
}

void CCvcconfigView::ApplySnapshot(const FormSnapshot& state) {
    // The program's writes: no change handler runs, and the members follow the fields.
    const auto put = [](QLineEdit* edit, const QString& text) {
        if (edit == nullptr || edit->text() == text) return;
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    };
    put(m_ui->splittersEdit, QString::fromStdString(state.splitters));
    CDataExchange::ParseInteger(state.splitters, &m_nSplitters);
    {
        const QSignalBlocker blocker(m_ui->audioClassCombo);
        m_ui->audioClassCombo->setCurrentIndex(state.audioClass);
    }
    m_nAudioClass = state.audioClass;
    for (int z = 0; z < kLogicalZones; ++z) {
        const auto index = static_cast<std::size_t>(z);
        put(m_controls.Find<QLineEdit>(GetNameCtrlId(z)), QString::fromLatin1(state.names[index]));
        m_ZoneNameText[index] = state.names[index];
    }
    for (std::size_t i = 0; i < m_pCells.size(); ++i) {
        put(m_pCells[i], QString::fromStdString(state.cells[i]));
        int value = 0;
        if (CDataExchange::ParseInteger(state.cells[i], &value)) m_Components[i] = value;
    }
    SetComponentSpinRange(ComponentSpinUpper(m_nSplitters));
    // The splitters and the class reach the document at once, as when they were changed.
    if (CCvcconfigDoc* doc = m_pDocument) {
        if (doc->GetSplitterCount() != m_nSplitters) doc->SetSplitterCount(m_nSplitters);
        if (doc->GetAudioClass() != m_nAudioClass && m_nAudioClass >= 0)
            doc->SetAudioClass(m_nAudioClass);
        doc->SetModifiedFlag(true);
    }
}

void CCvcconfigView::RecordChange(const std::string& description) {
    m_undo.Record(TakeSnapshot(), description);
}

}  // namespace corvane
