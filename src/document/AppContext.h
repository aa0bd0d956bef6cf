#pragma once
// What the reply handlers, the commands and the document's life work with, without widgets:
// the message boxes, the output lines, the current document and the sender, through which every
// request of both programs goes out. It sits below the protocol layer, so the document's
// lifecycle uses it without reaching up; replies reach their handlers through the protocol's
// CReplyRouter. The desktop application object owns one; so does each device command of the
// command-line tool.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane {

class CCvcconfigDoc;
class ILinkSender;
class IMessageBoxService;
class IOutputList;
enum class LineMark;

class CAppContext {
  public:
    explicit CAppContext(IMessageBoxService& messageBoxes, IOutputList* outputList = nullptr,
                         ILinkSender* link = nullptr);
    virtual ~CAppContext() = default;

    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    // Non-owning; null before the link exists and after it has been destroyed.
    ILinkSender* GetLink() const { return m_pLink; }
    void SetLink(ILinkSender* link) { m_pLink = link; }
    // Hands a built request to the link; 0 without a link (nothing is sent) or when the link
    // refused it (it says so itself).
    std::size_t SendRequest(const std::vector<std::uint8_t>& payload) const;

    // Non-owning; null while no document is open.
    CCvcconfigDoc* GetCurrentDoc() const { return m_pCurrentDoc; }
    void SetCurrentDoc(CCvcconfigDoc* doc) { m_pCurrentDoc = doc; }

    // (class + 1) x splitters x 2 of the current document, 0 without one. Not range-checked:
    // a damaged file may give a negative count, which callers treat as none.
    int GetActiveZoneCount() const;

    IMessageBoxService& MessageBoxes() const { return m_messageBoxes; }
    int MessageBox(const std::string& text, unsigned type) const;

    // Null means the main form is not available: handlers then drop their lines.
    IOutputList* GetOutputList() const { return m_pOutputList; }
    void SetOutputList(IOutputList* outputList) { m_pOutputList = outputList; }
    bool HasOutputList() const { return m_pOutputList != nullptr; }
    void AddOutputLine(const std::string& line) const;
    void AddOutputLine(const std::string& line, LineMark mark) const;

    // Called with the current document just before a configuration read from the controller
    // is written into it, so the setup as it stood can be kept (backups).
    using BeforeApplyConfig = std::function<void(const CCvcconfigDoc&)>;
    void SetBeforeApplyConfig(BeforeApplyConfig hook) { m_beforeApplyConfig = std::move(hook); }
    void NotifyBeforeApplyConfig(const CCvcconfigDoc& doc) const {
        if (m_beforeApplyConfig) m_beforeApplyConfig(doc);
    }

    // Called once a configuration from the controller has been written into the document:
    // inFull is false when applying it added an error line (the document then mixes the
    // controller's values with what was there).
    using AfterApplyConfig = std::function<void(bool inFull)>;
    void SetAfterApplyConfig(AfterApplyConfig hook) { m_afterApplyConfig = std::move(hook); }
    void NotifyAfterApplyConfig(bool inFull) const {
        if (m_afterApplyConfig) m_afterApplyConfig(inFull);
    }

  private:
    IMessageBoxService& m_messageBoxes;
    IOutputList* m_pOutputList;
    ILinkSender* m_pLink;
    CCvcconfigDoc* m_pCurrentDoc = nullptr;
    BeforeApplyConfig m_beforeApplyConfig;
    AfterApplyConfig m_afterApplyConfig;
};

}  // namespace corvane
