#pragma once
// The main form: the nine logical zones with their names and five component zone ids, the
// audio class, the number of splitters, the four command buttons and the output list. It is
// the working copy of the names and components; the document receives them when it is saved.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Setup.h"
#include "document/SetupRules.h"
#include "form/ControlIds.h"
#include "form/FormUndo.h"
#include "form/ZoneIdChecks.h"
#include "lifecycle/FormDocumentView.h"
#include "ui/OutputList.h"

class QLineEdit;
class QPushButton;

namespace Ui {
class CvcconfigView;
}

namespace corvane {

class CAppContext;
class CCvcconfigDoc;
class CDataExchange;
class COutputListModel;
class COutputListView;
class CUpDown;

// The component cell edited last (logical zone 91..99, component 1..5), kept by the change
// handlers for the duplicate check; not reset with a new document.
extern int g_nLastZone;
extern int g_nLastComponent;

class CCvcconfigView : public QWidget,
                       public IOutputList,
                       public IFormDocumentView,
                       private IZoneCheckForm {
    Q_OBJECT

  public:
    explicit CCvcconfigView(CAppContext& app, QWidget* parent = nullptr);
    ~CCvcconfigView() override;

    // The view's own document (the same object as the application's current document once
    // a file has been opened). Attaches the view to it.
    void SetDocument(CCvcconfigDoc* document);
    CCvcconfigDoc* GetDocument() const { return m_pDocument; }

    // IOutputList
    void AddOutputLine(const std::string& line) override;
    void AddMarkedOutputLine(const std::string& line, LineMark mark) override;
    // IDocumentView / IFormDocumentView
    void OnUpdate() override;
    void OnInitialUpdate() override;
    bool StoreFormInDocument() override;
    // The names and the component cells as typed, without prompts (a cell that holds no
    // number keeps the document's value); Clear Logical Zones and a configuration read
    // replace the components and refresh the form, so the names must be in the document.
    void StoreEditsInDocument() override;

    // Exchange with the controls; false when a store stopped at a bad control.
    bool UpdateData(bool saveAndValidate = true);

    // Commands.
    void OnSendConfig();
    // Who sends the configuration command that Send Configuration built (the program's safe
    // send); without one it goes straight to the link.
    using SendHandler = std::function<void(std::vector<std::uint8_t> command)>;
    void SetSendHandler(SendHandler handler) { m_sendHandler = std::move(handler); }
    // Who asks for the configuration once Get Configuration's question was answered Yes (the
    // program's, which names the zones from the installation record); without one the query
    // goes straight to the link.
    void SetGetHandler(std::function<void()> handler) { m_getHandler = std::move(handler); }
    void OnGetConfig();
    void OnClearAll();
    void OnClearOutput();
    void OnKillfocusNoSplit();
    void OnSelchangeAudioClass();
    void OnKillfocusComponent();

    // Edit commands on the focused edit field, and their enable rules. Undo takes back the
    // focused field's own editing first, else the form's last change.
    // Copy also copies the selected lines of the output list when it has the focus; the list's
    // lines cannot be cut.
    bool OnUpdateEditCopy() const;
    bool OnUpdateEditCut() const;
    bool OnUpdateEditPaste() const;
    bool OnUpdateEditUndo() const;
    // What Undo takes back: "Typing" (the field's own), "Number of Splitters", ...; empty
    // when nothing.
    QString EditUndoText() const;
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditUndo();

    // The widget behind a control id of the form, or null.
    QWidget* Control(int id) const { return m_controls.Get(id); }
    QLineEdit* ComponentCell(int zoneIndex, int componentIndex) const;
    COutputListModel& OutputList() const { return *m_pOutputModel; }
    COutputListView& OutputListView() const;

    // The members as the last exchange left them.
    int Splitters() const override { return m_nSplitters; }
    int AudioClassMember() const { return m_nAudioClass; }
    int Component(int index) const override {
        return m_Components[static_cast<std::size_t>(index)];
    }
    // Why the last key or paste was not taken as it came (shown at the field), or empty.
    const QString& LastRefusal() const { return m_strLastRefusal; }
    const std::string& ZoneNameText(int zoneIndex) const {
        return m_ZoneNameText[static_cast<std::size_t>(zoneIndex)];
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildComponentCells();
    void RegisterControls();
    void ConnectSignals();
    void DoDataExchange(CDataExchange& dx);
    void SetComponentSpinRange(int upper);
    void FillAudioClassList();
    void OnChangeComponent(int zoneIndex, int componentIndex);
    void OnChangeNameField();
    void ShowRefusal(QLineEdit* field, const QString& reason);
    // A button press whose focus move raised a check's box is refused, with a line saying
    // so (the box took the release; the button would stay down and its command not run).
    void RefuseNextPress(QPushButton* button);
    bool RefusePress(QObject* watched, const QEvent* event);
    // The form's undo history.
    FormSnapshot TakeSnapshot() const;
    void ApplySnapshot(const FormSnapshot& state);
    void RecordChange(const std::string& description);
    bool FieldUndoAvailable() const;
    bool OutputListFocused() const;

    // IZoneCheckForm
    bool StoreFromControls() override { return UpdateData(true); }
    int SelectedAudioClass() const override;
    void ResetComponent(int zoneIndex, int componentIndex) override;
    void FocusComponent(int zoneIndex, int componentIndex) override;
    void FocusAudioClass() override;
    void FocusSplitters() override;

    CAppContext& m_app;
    std::unique_ptr<Ui::CvcconfigView> m_ui;
    CControlMap m_controls;
    COutputListModel* m_pOutputModel;
    CCvcconfigDoc* m_pDocument = nullptr;
    std::array<QLineEdit*, kComponentCells> m_pCells{};
    std::array<CUpDown*, kComponentCells> m_pCellSpins{};
    QList<QPushButton*> m_commandButtons;  // the four buttons of the form
    QPointer<QPushButton> m_pRefusedPress;
    QString m_strLastRefusal;

    int m_nSplitters = 0;
    int m_nAudioClass = -1;
    std::array<std::string, kLogicalZones> m_ZoneNameText;
    std::array<int, kComponentCells> m_Components{};
    bool m_bFillAudioClassList = true;  // the list gets its items once, when the form is built
    // Focus moves made by a check or a failed store must not start the checks again.
    int m_nCheckDepth = 0;
    CFormUndo m_undo;
    SendHandler m_sendHandler;
    std::function<void()> m_getHandler;
    bool m_bOwnRefresh = false;  // Clear Logical Zones refreshes the form as one of its changes
};

}  // namespace corvane
