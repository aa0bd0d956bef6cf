#include "dialogs/CommPropertyPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <algorithm>

#include "dialogs/WizardStage.h"
#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "log/LogFile.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "ui_BackgroundMusicPage.h"
#include "ui_DiagnosticsPage.h"

namespace corvane {

// ---- Background music ----------------------------------------------------------------------

CCommPropertyPage::CCommPropertyPage(CAppContext& services, CWizardStage* stage, QWidget* parent)
    : CPropertyPage(kDialogId, parent),
      m_ui(std::make_unique<Ui::BackgroundMusicPage>()),
      m_services(services),
      m_pStage(stage) {
    m_ui->setupUi(this);
    setWindowTitle(tr("Background Music Setup"));
    // Ten boxes a row, zone 1 at the top left; the last row holds 61 to 68.
    for (int i = 0; i < kBackgroundMusicZones; ++i) {
        auto* box = new QCheckBox(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), this);
        box->setObjectName(QStringLiteral("zone%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // Read out as "Zone 07", not a bare number.
        box->setAccessibleName(tr("Zone %1").arg(i + 1, 2, 10, QLatin1Char('0')));
        m_ui->zoneGrid->addWidget(box, i / kZoneBoxColumns, i % kZoneBoxColumns);
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(true); });
        m_zoneBoxes[i] = box;
    }
    connect(m_ui->buttonClearAll, &QPushButton::clicked, this, &CCommPropertyPage::OnClearAllZones);
    connect(m_ui->buttonSetAll, &QPushButton::clicked, this, &CCommPropertyPage::OnSetAllZones);
}

CCommPropertyPage::~CCommPropertyPage() = default;

QCheckBox* CCommPropertyPage::ZoneBox(int index) const {
    // Control relies on the null for an id that belongs to neither a button nor a zone box,
    // including ids below the first box.
    return index >= 0 && index < kBackgroundMusicZones ? m_zoneBoxes[index] : nullptr;
}

QWidget* CCommPropertyPage::Control(int id) const {
    if (id == IDC_CLEAR_ALL_ZONES) return m_ui->buttonClearAll;
    if (id == IDC_SET_ALL_ZONES) return m_ui->buttonSetAll;
    return ZoneBox(id - IDC_FIRST_ZONE_BOX);
}

QWidget* CCommPropertyPage::FirstFocus() const {
    // The first zone that can change; with none, the sheet's own buttons, never Clear All.
    for (QCheckBox* box : m_zoneBoxes) {
        if (box->isEnabled()) return box;
    }
    return nullptr;
}

bool CCommPropertyPage::IsWizardMode() const {
    // A page without a stage is never in wizard mode, so code behind this test may use m_pStage
    // without a null check.
    return m_pStage != nullptr && m_pStage->bWizardMode;
}

int CCommPropertyPage::ActiveZoneCount() const {
    // The document does not hold the wizard's class and splitters until Finish, so the count comes
    // from the stage: class 1 with 5 splitters gives (1 + 1) * 5 * 2 = 20.
    if (IsWizardMode()) return (m_pStage->nSetupClass + 1) * m_pStage->nSetupSplitters * 2;
    return m_services.GetActiveZoneCount();
}

bool CCommPropertyPage::UpdateData(bool save) {
    // Disabled boxes take part too: they keep and store their values.
    for (int i = 0; i < kBackgroundMusicZones; ++i) {
        if (save)
            m_pMusicFlags[i] = m_zoneBoxes[i]->isChecked() ? 1 : 0;
        else
            m_zoneBoxes[i]->setChecked(m_pMusicFlags[i] != 0);
    }
    return true;
}

// Fills the members only; UpdateData(false) has to follow for the boxes to show them. Without
// wizard mode and without a document the members keep the values they had.
void CCommPropertyPage::LoadFlags() {
    if (IsWizardMode()) {
        m_pMusicFlags = m_pStage->nSetupMusic;
        return;
    }
    if (const CCvcconfigDoc* doc = m_services.GetCurrentDoc()) {
        for (int i = 0; i < kBackgroundMusicZones; ++i)
            m_pMusicFlags[i] = doc->GetBackgroundMusic(i);
    }
}

// The cases are tried in order: no setup, some active zones, bad splitters, bad class. With both
// splitters and class wrong, the splitters are named first. A count of 20 with 5 splitters gives a
// text that begins "20 active zones: 5 splitters x ".
QString ActiveZonesText(int activeCount, int audioClass, int splitters, bool haveSetup) {
    if (!haveSetup)
        return CCommPropertyPage::tr("No setup is open, so there are no zones to choose.");
    // The name is looked up for the two known classes only; another value is shown as its number.
    const QString className = audioClass == CLASS_A || audioClass == CLASS_B
                                  ? QString::fromStdString(GetClassModeName(audioClass))
                                  : CCommPropertyPage::tr("audio class code %1").arg(audioClass);
    if (activeCount > 0) {
        const QString count = activeCount == 1
                                  ? CCommPropertyPage::tr("1 active zone")
                                  : CCommPropertyPage::tr("%1 active zones").arg(activeCount);
        const QString units = splitters == 1 ? CCommPropertyPage::tr("1 splitter")
                                             : CCommPropertyPage::tr("%1 splitters").arg(splitters);
        return count + QStringLiteral(": ") + units + QStringLiteral(" x ") + className;
    }
    // Every box is disabled: say what to put right, and where.
    if (splitters <= 0)
        return CCommPropertyPage::tr(
                   "No zone can be chosen: the setup has %1 splitters. Enter 1 to 17 splitters "
                   "on the main form first.")
            .arg(splitters);
    return CCommPropertyPage::tr(
               "No zone can be chosen: %1 is neither CLASS_A nor CLASS_B. Choose the audio class "
               "on the main form first.")
        .arg(className);
}

// In wizard mode the stage's values count as a setup even when no document is open, so the text
// describes what the wizard is about to create.
void CCommPropertyPage::ShowActiveZones(int activeCount) {
    int audioClass = 0;
    int splitters = 0;
    const CCvcconfigDoc* doc = m_services.GetCurrentDoc();
    if (IsWizardMode()) {
        audioClass = m_pStage->nSetupClass;
        splitters = m_pStage->nSetupSplitters;
    } else if (doc != nullptr) {
        audioClass = doc->GetAudioClass();
        splitters = doc->GetSplitterCount();
    }
    m_ui->labelCount->setText(
        ActiveZonesText(activeCount, audioClass, splitters, IsWizardMode() || doc != nullptr));
    // Only the wizard replaces a setup's class and splitters; alone the page changes the
    // music flags and nothing else.
    m_ui->labelWizardNote->setVisible(IsWizardMode());
}

// With a count of 20, indexes 20 to 67 are disabled, which are zones 21 to 68. A negative count is
// taken as 0 and disables every box; a count of 68 or more disables none.
void CCommPropertyPage::DisableInactive(int activeCount) {
    ShowActiveZones(activeCount);
    // Boxes below the count keep their state; only Back enables boxes again.
    for (int i = std::max(activeCount, 0); i < kBackgroundMusicZones; ++i)
        m_zoneBoxes[i]->setEnabled(false);
}

// DisableInactive only ever disables, so without this a user who goes back and raises the count
// from 20 to 40 would find zones 21 to 40 still disabled.
void CCommPropertyPage::EnableAllZones() {
    for (QCheckBox* box : m_zoneBoxes) box->setEnabled(true);
}

void CCommPropertyPage::OnInitDialog() {
    // Tab runs through the zones first and the two buttons last, so the first stop is zone
    // 01: a Space there toggles one zone, not Clear All's every zone. Set once the page is in
    // its sheet: an order set before is not kept when the page moves into the sheet's window.
    for (int i = 1; i < kBackgroundMusicZones; ++i) setTabOrder(m_zoneBoxes[i - 1], m_zoneBoxes[i]);
    setTabOrder(m_zoneBoxes[kBackgroundMusicZones - 1], m_ui->buttonClearAll);
    setTabOrder(m_ui->buttonClearAll, m_ui->buttonSetAll);
    // A new setup starts with every zone receiving music.
    if (m_pStage != nullptr) m_pStage->nSetupMusic.fill(1);
    LoadFlags();
    UpdateData(false);
    DisableInactive(ActiveZoneCount());
}

// The same steps as OnInitDialog but without the reset to 1, so choices staged by OnWizardBack are
// shown again when the page returns.
void CCommPropertyPage::OnSetActive() {
    LoadFlags();
    UpdateData(false);
    DisableInactive(ActiveZoneCount());
}

// Writes the member flags, not the boxes, so a caller that needs the boxes' current state has to
// run UpdateData(true) first, as OnWizardFinish does. Flags of inactive zones are stored too.
void CCommPropertyPage::StoreInDocument() {
    CCvcconfigDoc* doc = m_services.GetCurrentDoc();
    if (doc == nullptr) return;
    for (int i = 0; i < kBackgroundMusicZones; ++i) doc->SetBackgroundMusic(i, m_pMusicFlags[i]);
}

void CCommPropertyPage::OnOK() {
    StoreInDocument();
}

bool CCommPropertyPage::OnApply() {
    StoreInDocument();
    return CPropertyPage::OnApply();
}

void CCommPropertyPage::OnCancel() {
    // The stage outlives the cancelled wizard, so the mode has to end here; otherwise the page
    // would go on taking its values from the stage.
    if (m_pStage != nullptr) m_pStage->bWizardMode = false;
}

bool CCommPropertyPage::OnWizardBack() {
    UpdateData(true);
    // Staged so that the next OnSetActive, which reloads the members from the stage, does not lose
    // the user's choices.
    if (m_pStage != nullptr) m_pStage->nSetupMusic = m_pMusicFlags;
    EnableAllZones();
    return true;
}

bool CCommPropertyPage::OnWizardFinish() {
    UpdateData(true);
    if (m_pStage == nullptr) return true;
    // A new setup holds music only where it can be sent: the disabled boxes beyond its active
    // zones (checked from the start) are left unset.
    for (int i = std::max(ActiveZoneCount(), 0); i < kBackgroundMusicZones; ++i)
        m_pMusicFlags[i] = 0;
    m_pStage->bWizardMode = false;
    CCvcconfigDoc* doc = m_services.GetCurrentDoc();
    if (doc == nullptr) return true;
    // The refresh below reloads the form from the document: what was typed there since the
    // last save (names, ids, ids a check reset) goes into the document first.
    doc->StoreViewEdits();
    StoreInDocument();
    const std::string path = m_pStage->strSetupFolder + m_pStage->strSetupName + ".cvc";
    // Renamed only: the new setup reaches the disk when the user saves it.
    if (m_setPathName)
        m_setPathName(*doc, path);
    else
        doc->SetPathName(path);
    doc->SetAudioClass(m_pStage->nSetupClass);
    doc->SetSplitterCount(m_pStage->nSetupSplitters);
    doc->UpdateAllViews(nullptr);
    return true;
}

// Changes every flag, those of disabled zones included. setChecked does not emit clicked, so the
// page has to be marked as modified here.
void CCommPropertyPage::SetAllFlags(int value) {
    m_pMusicFlags.fill(value);
    UpdateData(false);
    SetModified(true);
}

void CCommPropertyPage::OnClearAllZones() {
    SetAllFlags(0);
}
void CCommPropertyPage::OnSetAllZones() {
    SetAllFlags(1);
}

// ---- Diagnostic traces ---------------------------------------------------------------------

struct CDiagnosticPropertyPage::TraceRow {
    // The number by which Control finds the row's box.
    int id;
    std::uint8_t functionCode;  // the trace bit is the code minus 8
    // Pointers to members let the constructor, UpdateData and the other methods run one loop over
    // the table instead of naming eight boxes and eight flags.
    int CDiagnosticPropertyPage::*member;
    QCheckBox* Ui::DiagnosticsPage::*box;
};

// A row's position is also its trace bit: it indexes m_traceBoxes and is passed to GetTraceFlag
// and SetTraceFlag. Moving a row would tie a box to another trace's remembered state.
const std::array<CDiagnosticPropertyPage::TraceRow, 8>& CDiagnosticPropertyPage::Traces() {
    // In the order the traces are examined and sent.
    static const std::array<TraceRow, 8> kTraces{{
        {1181, DBG_CODE_COM1, &CDiagnosticPropertyPage::m_bCom1, &Ui::DiagnosticsPage::checkCom1},
        {1182, DBG_CODE_COM2, &CDiagnosticPropertyPage::m_bCom2, &Ui::DiagnosticsPage::checkCom2},
        {1183, DBG_CODE_LED, &CDiagnosticPropertyPage::m_bLed, &Ui::DiagnosticsPage::checkLed},
        {1184, DBG_CODE_AUD, &CDiagnosticPropertyPage::m_bAudio, &Ui::DiagnosticsPage::checkAudio},
        {1189, DBG_CODE_LVL1, &CDiagnosticPropertyPage::m_bAppLevel1,
         &Ui::DiagnosticsPage::checkAppLevel1},
        {1190, DBG_CODE_LVL2, &CDiagnosticPropertyPage::m_bAppLevel2,
         &Ui::DiagnosticsPage::checkAppLevel2},
        {1191, DBG_CODE_USB, &CDiagnosticPropertyPage::m_bUsb, &Ui::DiagnosticsPage::checkUsb},
        {1192, DBG_CODE_DTMF, &CDiagnosticPropertyPage::m_bDtmf, &Ui::DiagnosticsPage::checkDtmf},
    }};
    return kTraces;
}

CDiagnosticPropertyPage::CDiagnosticPropertyPage(CAppContext& services, CLogFile& log,
                                                 QWidget* parent)
    : CPropertyPage(kDialogId, parent),
      m_ui(std::make_unique<Ui::DiagnosticsPage>()),
      m_services(services),
      m_log(log) {
    m_ui->setupUi(this);
    setWindowTitle(tr("Diagnostics Setup"));
    for (std::size_t bit = 0; bit < Traces().size(); ++bit) {
        m_traceBoxes[bit] = m_ui.get()->*Traces()[bit].box;
        connect(m_traceBoxes[bit], &QCheckBox::clicked, this, [this] { SetModified(true); });
    }
}

CDiagnosticPropertyPage::~CDiagnosticPropertyPage() = default;

QCheckBox* CDiagnosticPropertyPage::TraceBox(int bit) const {
    return bit >= 0 && bit < static_cast<int>(m_traceBoxes.size()) ? m_traceBoxes[bit] : nullptr;
}

QWidget* CDiagnosticPropertyPage::Control(int id) const {
    for (std::size_t bit = 0; bit < Traces().size(); ++bit) {
        if (Traces()[bit].id == id) return m_traceBoxes[bit];
    }
    return nullptr;
}

bool CDiagnosticPropertyPage::UpdateData(bool save) {
    for (std::size_t bit = 0; bit < Traces().size(); ++bit) {
        // A reference, so the assignment below reaches the page's own member.
        int& member = this->*Traces()[bit].member;
        if (save)
            member = m_traceBoxes[bit]->isChecked() ? 1 : 0;
        else
            m_traceBoxes[bit]->setChecked(member != 0);
    }
    return true;
}

// Loads the members from the document before UpdateData(false) shows them; without a document all
// traces show as off.
void CDiagnosticPropertyPage::OnInitDialog() {
    const CCvcconfigDoc* doc = m_services.GetCurrentDoc();
    for (std::size_t bit = 0; bit < Traces().size(); ++bit) {
        this->*Traces()[bit].member = doc != nullptr ? doc->GetTraceFlag(static_cast<int>(bit)) : 0;
        // Without a document there are no remembered states to show or to compare with.
        m_traceBoxes[bit]->setEnabled(doc != nullptr);
    }
    UpdateData(false);
}

void CDiagnosticPropertyPage::OnOK() {
    ApplyTraceChanges();
}

bool CDiagnosticPropertyPage::OnApply() {
    ApplyTraceChanges();
    return CPropertyPage::OnApply();
}

void CDiagnosticPropertyPage::ApplyTraceChanges() {
    UpdateData(true);
    CCvcconfigDoc* doc = m_services.GetCurrentDoc();
    if (doc == nullptr) return;
    for (std::size_t bit = 0; bit < Traces().size(); ++bit) {
        const TraceRow& trace = Traces()[bit];
        const int state = this->*trace.member != 0 ? 1 : 0;
        if (state == doc->GetTraceFlag(static_cast<int>(bit))) continue;
        const std::vector<std::uint8_t> payload = BuildTraceRequest(trace.functionCode, state != 0);
        m_log.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
        m_log.LogMsg("%s", FormatTraceText(trace.functionCode, state != 0).c_str());
        // The link reports a missing controller itself; the state is remembered either way,
        // so pressing OK again does not repeat the request.
        if (m_services.SendRequest(payload) != 0 && m_traceSent)
            m_traceSent(static_cast<int>(bit), state != 0);
        doc->SetTraceFlag(static_cast<int>(bit), state != 0);
    }
}

}  // namespace corvane
