#pragma once
// The setup document: one setup with its modified flag, path name and attached views.
// Plain C++; the Qt lifecycle (prompts, dialogs, recent files) sits on top of it.

#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane {

// A view refreshes itself from the document when told (the main form).
class IDocumentView {
  public:
    virtual ~IDocumentView() = default;
    virtual void OnUpdate() = 0;
    // Before something replaces part of the document and refreshes the views: a view that
    // holds edits not yet in the document puts them there, so the refresh does not lose them.
    virtual void StoreEditsInDocument() {}
};

class CCvcconfigDoc {
  public:
    CCvcconfigDoc() = default;
    virtual ~CCvcconfigDoc() = default;

    int GetBackgroundMusic(int index) const;
    void SetBackgroundMusic(int index, int value);  // sets modified
    int GetAudioClass() const;
    void SetAudioClass(int value);  // sets modified
    int GetSplitterCount() const;
    void SetSplitterCount(int value);                          // sets modified
    std::string GetZoneName(int zoneIndex) const;              // "" outside 0..8
    void SetZoneName(const std::string& name, int zoneIndex);  // sets modified only when it stores
    const ZoneComponents& GetZoneComponents(int zoneIndex) const;
    // Stores the low 8 bits; the modified flag is unchanged.
    void SetZoneComponent(int zoneIndex, int componentIndex, int value);
    int GetTraceFlag(int bit) const;
    void SetTraceFlag(int bit, bool on);  // flag unchanged

    int GetActiveZoneCount() const;  // from this document's class and splitters

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    std::string GetTitle() const;  // file name part of the path name; "" when untitled

    // The whole setup, for the file format and for restoring after a failed read.
    const CSetup& Setup() const { return m_setup; }
    void ReplaceSetup(const CSetup& setup) { m_setup = setup; }

    void AddView(IDocumentView* view);
    void RemoveView(IDocumentView* view);
    IDocumentView* GetFirstView() const;
    // Calls OnUpdate on every view but sender.
    void UpdateAllViews(IDocumentView* sender = nullptr);
    // Calls StoreEditsInDocument on every view.
    void StoreViewEdits();

  private:
    CSetup m_setup;
    bool m_bModified = false;
    std::string m_strPathName;
    std::vector<IDocumentView*> m_views;
};

}  // namespace corvane
