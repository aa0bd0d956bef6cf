#pragma once
// The two pages that edit the current document from a sheet: background music (the wizard's
// last page, or alone under Zone Setup > Background Music) and the diagnostic traces.

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/PropertyPage.h"
#include "document/Setup.h"

class QCheckBox;

namespace Ui {
class BackgroundMusicPage;
class DiagnosticsPage;
}  // namespace Ui

namespace corvane {

class CAppContext;
class CCvcconfigDoc;
class CLogFile;
struct CWizardStage;

inline constexpr int IDC_FIRST_ZONE_BOX = 1104;  // 1104 + i shows zone i + 1
inline constexpr int IDC_CLEAR_ALL_ZONES = 1062;
inline constexpr int IDC_SET_ALL_ZONES = 1173;
inline constexpr int kZoneBoxColumns = 10;

// "12 active zones: 3 splitters x CLASS_B", or where no zone is active why not.
QString ActiveZonesText(int activeCount, int audioClass, int splitters, bool haveSetup);

// Gives a document its new path name, entering it in the recent-file list as well.
using PathNameSetter = std::function<void(CCvcconfigDoc& doc, const std::string& path)>;

class CCommPropertyPage : public CPropertyPage {
    Q_OBJECT

  public:
    static constexpr unsigned kDialogId = 103;

    // stage: the wizard's, or null for the page shown alone.
    explicit CCommPropertyPage(CAppContext& services, CWizardStage* stage = nullptr,
                               QWidget* parent = nullptr);
    ~CCommPropertyPage() override;

    // How Finish names the document; without one only the document's own path name changes.
    void SetPathNameSetter(PathNameSetter setter) { m_setPathName = std::move(setter); }

    bool UpdateData(bool save) override;
    bool OnApply() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnWizardBack() override;
    bool OnWizardFinish() override;

    void StoreInDocument();
    void OnClearAllZones();
    void OnSetAllZones();

    const std::array<int, kBackgroundMusicZones>& MusicFlags() const { return m_pMusicFlags; }
    QCheckBox* ZoneBox(int index) const;
    QWidget* Control(int id) const;
    QWidget* FirstFocus() const override;

  protected:
    void OnInitDialog() override;
    void OnSetActive() override;

  private:
    bool IsWizardMode() const;
    int ActiveZoneCount() const;
    void LoadFlags();  // from the stage in the wizard, from the document alone
    void DisableInactive(int activeCount);
    void ShowActiveZones(int activeCount);
    void EnableAllZones();
    void SetAllFlags(int value);

    std::unique_ptr<Ui::BackgroundMusicPage> m_ui;
    CAppContext& m_services;
    CWizardStage* m_pStage;
    PathNameSetter m_setPathName;
    std::array<int, kBackgroundMusicZones> m_pMusicFlags{};
    std::array<QCheckBox*, kBackgroundMusicZones> m_zoneBoxes{};
};

class CDiagnosticPropertyPage : public CPropertyPage {
    Q_OBJECT

  public:
    static constexpr unsigned kDialogId = 104;

    // log: where the trace requests are recorded (the activity log in the program).
    CDiagnosticPropertyPage(CAppContext& services, CLogFile& log, QWidget* parent = nullptr);
    ~CDiagnosticPropertyPage() override;

    bool UpdateData(bool save) override;
    bool OnApply() override;
    void OnOK() override;

    // One request per box that differs from the document's trace bit, in the traces' order.
    void ApplyTraceChanges();
    // Told of each request that went out (bit 0..7, the state asked for), so it can be kept
    // for the installation: the controller cannot be asked which traces are on.
    using TraceSent = std::function<void(int bit, bool on)>;
    void SetTraceSentHandler(TraceSent handler) { m_traceSent = std::move(handler); }

    QCheckBox* TraceBox(int bit) const;
    QWidget* Control(int id) const;

  protected:
    void OnInitDialog() override;

  private:
    struct TraceRow;
    static const std::array<TraceRow, 8>& Traces();

    std::unique_ptr<Ui::DiagnosticsPage> m_ui;
    CAppContext& m_services;
    CLogFile& m_log;
    TraceSent m_traceSent;
    std::array<QCheckBox*, 8> m_traceBoxes{};
    // One per trace, exchanged with its box.
    int m_bCom1 = 0;
    int m_bCom2 = 0;
    int m_bLed = 0;
    int m_bAudio = 0;
    int m_bAppLevel1 = 0;
    int m_bAppLevel2 = 0;
    int m_bUsb = 0;
    int m_bDtmf = 0;
};

}  // namespace corvane
