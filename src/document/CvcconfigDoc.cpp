/*
 * Gives access to single values of the setup held in memory and passes store and refresh requests
 * on to the attached views. A bad index raises no error: getters answer with zero or empty values
 * and setters return without storing. The setters for music, class, splitters and zone names raise
 * the modified flag, while those for zone components and trace bits leave it alone. Views are kept
 * as plain pointers in the order they were added and are never deleted here, so a view must be
 * removed before it is destroyed.
 */
#include "document/CvcconfigDoc.h"

#include <algorithm>
#include <cstdint>

namespace corvane {

namespace {

// The caller respects the index ranges; these checks only keep a stray index from reaching
// memory outside the members.
bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

constexpr int kTraceBitCount = 8;

}  // namespace

int CCvcconfigDoc::GetBackgroundMusic(int index) const {
    return InRange(index, m_setup.backgroundMusic.size()) ? m_setup.backgroundMusic[index] : 0;
}

void CCvcconfigDoc::SetBackgroundMusic(int index, int value) {
    if (!InRange(index, m_setup.backgroundMusic.size())) return;
    // Raised even when value equals the stored one; nothing here compares the two.
    SetModifiedFlag(true);
    m_setup.backgroundMusic[index] = value;
}

int CCvcconfigDoc::GetAudioClass() const {
    return InRange(kSettingAudioClass, m_setup.settings.size())
               ? m_setup.settings[kSettingAudioClass]
               : 0;
}

void CCvcconfigDoc::SetAudioClass(int value) {
    if (!InRange(kSettingAudioClass, m_setup.settings.size())) return;
    SetModifiedFlag(true);
    m_setup.settings[kSettingAudioClass] = value;
}

int CCvcconfigDoc::GetSplitterCount() const {
    return InRange(kSettingSplitters, m_setup.settings.size()) ? m_setup.settings[kSettingSplitters]
                                                               : 0;
}

void CCvcconfigDoc::SetSplitterCount(int value) {
    if (!InRange(kSettingSplitters, m_setup.settings.size())) return;
    SetModifiedFlag(true);
    m_setup.settings[kSettingSplitters] = value;
}

std::string CCvcconfigDoc::GetZoneName(int zoneIndex) const {
    // Two limits apply: the nine logical zones, then the real size of the list. Index 9 gives ""
    // even if the list has an entry there.
    if (zoneIndex < 0 || zoneIndex >= kLogicalZones) return {};
    if (!InRange(zoneIndex, m_setup.zoneNames.size())) return {};
    return m_setup.zoneNames[zoneIndex];
}

void CCvcconfigDoc::SetZoneName(const std::string& name, int zoneIndex) {
    // Entries 9..23 are reserved: only the nine logical zones are named through here.
    if (zoneIndex < 0 || zoneIndex >= kLogicalZones) return;
    if (!InRange(zoneIndex, m_setup.zoneNames.size())) return;
    SetModifiedFlag(true);
    m_setup.zoneNames[zoneIndex] = name;
}

const ZoneComponents& CCvcconfigDoc::GetZoneComponents(int zoneIndex) const {
    // Static, because the caller gets a reference and it must stay valid after the return.
    static const ZoneComponents kEmpty{};
    return InRange(zoneIndex, m_setup.zoneComponents.size()) ? m_setup.zoneComponents[zoneIndex]
                                                             : kEmpty;
}

void CCvcconfigDoc::SetZoneComponent(int zoneIndex, int componentIndex, int value) {
    if (!InRange(zoneIndex, m_setup.zoneComponents.size())) return;
    // Both indexes are checked before the store. A negative value is cut to its low byte too, so
    // -1 is stored as 255.
    if (!InRange(componentIndex, kComponentsPerZone)) return;
    // A zone id is one byte: keep the low 8 bits (300 becomes 44).
    m_setup.zoneComponents[zoneIndex][componentIndex] =
        static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

int CCvcconfigDoc::GetTraceFlag(int bit) const {
    if (bit < 0 || bit >= kTraceBitCount) return 0;
    if (!InRange(kSettingTraceFlags, m_setup.settings.size())) return 0;
    const auto flags = static_cast<std::uint32_t>(m_setup.settings[kSettingTraceFlags]);
    // With flags 5 (binary 101), bits 0 and 2 give 1 and bit 1 gives 0.
    return static_cast<int>((flags >> bit) & 1u);
}

void CCvcconfigDoc::SetTraceFlag(int bit, bool on) {
    // Bits 8..31 belong to no trace and are never changed.
    if (bit < 0 || bit >= kTraceBitCount) return;
    if (!InRange(kSettingTraceFlags, m_setup.settings.size())) return;
    auto flags = static_cast<std::uint32_t>(m_setup.settings[kSettingTraceFlags]);
    const std::uint32_t mask = 1u << bit;
    // The mask has one bit set, so the others keep their state: flags 5 with bit 1 switched on
    // becomes 7, and with bit 0 switched off becomes 4.
    flags = on ? (flags | mask) : (flags & ~mask);
    m_setup.settings[kSettingTraceFlags] = static_cast<std::int32_t>(flags);
}

int CCvcconfigDoc::GetActiveZoneCount() const {
    // Worked out on each call and not stored, so it is right at once after a setter or
    // ReplaceSetup.
    return ActiveZoneCount(GetAudioClass(), GetSplitterCount());
}

std::string CCvcconfigDoc::GetTitle() const {
    const std::size_t slash = m_strPathName.find_last_of('/');
    return slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1);
}

void CCvcconfigDoc::AddView(IDocumentView* view) {
    if (view == nullptr) return;
    // A view is listed once, so it gets one call per refresh however often it is added.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CCvcconfigDoc::RemoveView(IDocumentView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

IDocumentView* CCvcconfigDoc::GetFirstView() const {
    // The lifecycle casts this view to the form, so the form has to be added first; with another
    // kind of view in front, a save would not store the form.
    return m_views.empty() ? nullptr : m_views.front();
}

void CCvcconfigDoc::StoreViewEdits() {
    // Looping over a copy keeps the iterators valid if a view adds or removes one during its call.
    const std::vector<IDocumentView*> views = m_views;
    for (IDocumentView* view : views) view->StoreEditsInDocument();
}

void CCvcconfigDoc::UpdateAllViews(IDocumentView* sender) {
    // Copy first: a view may detach itself while it refreshes.
    const std::vector<IDocumentView*> views = m_views;
    // A view removed during the loop is still in the copy and still gets its call, so it must stay
    // alive until the loop ends.
    for (IDocumentView* view : views) {
        if (view != sender) view->OnUpdate();
    }
}

}  // namespace corvane
