// Reading .cvc bytes into a setup and its layout, and the helpers both directions share
// (the writing side is in SetupFileWriter.cpp).
#include "document/SetupFileFormat.h"

#include <string>

namespace corvane {

namespace {

// File order of the blocks and their fixed sizes.
std::string BlockName(int countField) {
    switch (countField) {
        case kCountBackgroundMusicField:
            return "background music block";
        case kCountZoneNamesField:
            return "zone names block";
        case kCountSettingsField:
            return "settings block";
        default:
            return "components block of logical zone " +
                   std::to_string(kFirstLogicalZone + countField - kCountFirstComponentsField);
    }
}

std::uint32_t ExpectedCount(int countField) {
    switch (countField) {
        case kCountBackgroundMusicField:
            return kBackgroundMusicZones;
        case kCountZoneNamesField:
            return kZoneNameCount;
        case kCountSettingsField:
            return kSettingsCount;
        default:
            return kComponentsPerZone;
    }
}

std::string Of(const char* what, std::uint32_t index, std::uint32_t count) {
    return std::string(what) + " " + std::to_string(index + 1) + " of " + std::to_string(count);
}

// Reads little-endian values from the bytes; every read is checked against what is left.
class CReader {
  public:
    explicit CReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Left() const { return m_bytes.size() - m_pos; }
    std::span<const std::uint8_t> Rest() const { return m_bytes.subspan(m_pos); }

    bool U8(std::uint8_t& value) {
        if (Left() < 1) return false;
        value = m_bytes[m_pos++];
        return true;
    }
    bool U16(std::uint16_t& value) {
        if (Left() < 2) return false;
        value = static_cast<std::uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool U32(std::uint32_t& value) {
        if (Left() < 4) return false;
        value = static_cast<std::uint32_t>(m_bytes[m_pos]) |
                static_cast<std::uint32_t>(m_bytes[m_pos + 1]) << 8 |
                static_cast<std::uint32_t>(m_bytes[m_pos + 2]) << 16 |
                static_cast<std::uint32_t>(m_bytes[m_pos + 3]) << 24;
        m_pos += 4;
        return true;
    }
    std::span<const std::uint8_t> Take(std::size_t n) {
        auto part = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return part;
    }

  private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

class CParser {
  public:
    CParser(std::span<const std::uint8_t> bytes, std::string_view fileName)
        : m_in(bytes), m_fileName(fileName) {}

    bool Parse(CSetup& setup, SetupFileLayout& layout) {
        if (m_in.Left() == 0) return Fail("the file is empty, not a setup file");
        // Block 1: background music flags.
        if (!Count(kCountBackgroundMusicField, layout)) return false;
        for (std::uint32_t i = 0; i < kBackgroundMusicZones; ++i) {
            if (!Int(setup.backgroundMusic[i], kCountBackgroundMusicField, "flag", i)) return false;
        }
        // Block 2: zone names.
        if (!Count(kCountZoneNamesField, layout)) return false;
        for (std::uint32_t i = 0; i < kZoneNameCount; ++i) {
            if (!Name(i, setup.zoneNames[i], layout.names[i])) return false;
        }
        // Block 3: settings.
        if (!Count(kCountSettingsField, layout)) return false;
        for (std::uint32_t i = 0; i < kSettingsCount; ++i) {
            if (!Int(setup.settings[i], kCountSettingsField, "setting", i)) return false;
        }
        // Block 4: nine component arrays.
        for (int z = 0; z < kLogicalZones; ++z) {
            const int field = kCountFirstComponentsField + z;
            if (!Count(field, layout)) return false;
            for (std::uint32_t c = 0; c < kComponentsPerZone; ++c) {
                if (!m_in.U8(setup.zoneComponents[z][c])) {
                    return CutShort(field, Of("component", c, kComponentsPerZone));
                }
            }
        }
        // Whatever follows is not part of the setup; keep it only to write it back.
        const auto rest = m_in.Rest();
        layout.trailing.assign(rest.begin(), rest.end());
        return true;
    }

    const std::string& Error() const { return m_error; }

  private:
    bool Fail(const std::string& text) {
        m_error = std::string(m_fileName) + ": " + text;
        return false;
    }
    bool CutShort(int field, const std::string& where) {
        return Fail("the file ends inside the " + BlockName(field) + " (" + where + ")");
    }

    bool Count(int field, SetupFileLayout& layout) {
        std::uint16_t shortCount = 0;
        if (!m_in.U16(shortCount)) {
            return Fail("the file ends inside the count of the " + BlockName(field));
        }
        std::uint32_t count = shortCount;
        if (shortCount == 0xFFFF) {
            if (!m_in.U32(count)) {
                return Fail("the file ends inside the count of the " + BlockName(field));
            }
            layout.longCounts[field] = true;
        }
        // Every operation relies on the fixed sizes, so any other count is refused here,
        // before a single entry is read (a claim of 4 billion entries fails at once).
        if (count != ExpectedCount(field)) {
            return Fail("invalid format: the " + BlockName(field) + " has " +
                        std::to_string(count) + " entries where a setup file has " +
                        std::to_string(ExpectedCount(field)));
        }
        return true;
    }

    bool Int(std::int32_t& value, int field, const char* what, std::uint32_t index) {
        std::uint32_t raw = 0;
        if (!m_in.U32(raw)) return CutShort(field, Of(what, index, ExpectedCount(field)));
        value = static_cast<std::int32_t>(raw);
        return true;
    }

    // A length in its three forms; first is the byte already read. Returns false when cut.
    bool Length(std::uint8_t first, bool wide, std::uint32_t& length, LengthForm& form) {
        if (first < 0xFF) {
            length = first;
            form = LengthForm::Byte;
            return true;
        }
        std::uint16_t word = 0;
        if (!m_in.U16(word)) return false;
        // After FF FE FF the length is read again; only there is 0xFFFE a plain length.
        if (word < 0xFFFF && (wide || word != 0xFFFE)) {
            length = word;
            form = LengthForm::Word;
            return true;
        }
        form = LengthForm::Dword;
        return m_in.U32(length);
    }

    bool Name(std::uint32_t index, std::string& name, std::optional<NameLayout>& layout) {
        const auto where = [&] { return Of("name", index, kZoneNameCount); };
        const auto cutPrefix = [&] {
            return CutShort(kCountZoneNamesField, "length of " + where());
        };
        std::uint8_t first = 0;
        std::uint16_t word = 0;
        if (!m_in.U8(first)) return cutPrefix();
        bool wide = false;
        std::uint32_t length = 0;
        LengthForm form = LengthForm::Byte;
        if (first == 0xFF) {
            // Peek the 16-bit value: 0xFFFE marks a string of 16-bit units.
            CReader probe = m_in;
            if (!probe.U16(word)) return cutPrefix();
            if (word == 0xFFFE) {
                m_in = probe;
                wide = true;
                if (!m_in.U8(first)) return cutPrefix();
            }
        }
        if (!Length(first, wide, length, form)) return cutPrefix();

        // Check the claim against what is left before allocating anything for it.
        const std::uint64_t needed = static_cast<std::uint64_t>(length) * (wide ? 2 : 1);
        if (needed > m_in.Left()) {
            return CutShort(kCountZoneNamesField,
                            where() + ": " + std::to_string(length) +
                                (wide ? " 16-bit characters" : " characters") + " claimed, " +
                                std::to_string(m_in.Left()) +
                                (m_in.Left() == 1 ? " byte left" : " bytes left"));
        }
        const auto chars = m_in.Take(static_cast<std::size_t>(needed));
        if (!wide) {
            name.assign(chars.begin(), chars.end());
            // A prefix longer than needed is remembered so it can be written again.
            if (form != ShortestLengthForm(length)) layout = NameLayout{form, false, {}};
            return true;
        }
        NameLayout wideLayout{form, true, {}};
        wideLayout.units.resize(length);
        for (std::size_t u = 0; u < length; ++u) {
            wideLayout.units[u] =
                static_cast<std::uint16_t>(chars[2 * u] | (chars[2 * u + 1] << 8));
        }
        name = WideUnitsToName(wideLayout.units);
        layout = std::move(wideLayout);
        return true;
    }

    CReader m_in;
    std::string_view m_fileName;
    std::string m_error;
};

}  // namespace

bool SetupFileLayout::IsCanonical() const {
    return *this == SetupFileLayout{};
}

bool ParseSetup(std::span<const std::uint8_t> bytes, std::string_view fileName, CSetup& setup,
                std::string& error, SetupFileLayout* layout) {
    // Parse into temporaries: the caller's setup changes only when the whole file is good.
    CSetup parsed;
    SetupFileLayout parsedLayout;
    CParser parser(bytes, fileName);
    if (!parser.Parse(parsed, parsedLayout)) {
        error = parser.Error();
        return false;
    }
    setup = std::move(parsed);
    if (layout != nullptr) *layout = std::move(parsedLayout);
    return true;
}

std::string_view LengthFormName(LengthForm form) {
    switch (form) {
        case LengthForm::Byte:
            return "byte";
        case LengthForm::Word:
            return "word";
        case LengthForm::Dword:
            return "dword";
    }
    return "";
}

std::optional<LengthForm> LengthFormFromName(std::string_view name) {
    for (LengthForm form : {LengthForm::Byte, LengthForm::Word, LengthForm::Dword}) {
        if (LengthFormName(form) == name) return form;
    }
    return std::nullopt;
}

bool LengthFormHolds(LengthForm form, bool wide, std::uint64_t length) {
    switch (form) {
        case LengthForm::Byte:
            return length <= 0xFE;  // FF introduces the longer forms
        case LengthForm::Word:
            // Narrow: FFFE would read as the 16-bit marker. Wide: only FFFF is reserved.
            return length <= (wide ? 0xFFFEu : 0xFFFDu);
        case LengthForm::Dword:
            return length <= 0xFFFFFFFFu;
    }
    return false;
}

LengthForm ShortestLengthForm(std::uint64_t length) {
    if (LengthFormHolds(LengthForm::Byte, false, length)) return LengthForm::Byte;
    if (LengthFormHolds(LengthForm::Word, false, length)) return LengthForm::Word;
    return LengthForm::Dword;
}

std::string WideUnitsToName(const std::vector<std::uint16_t>& units) {
    std::string name;
    name.reserve(units.size());
    for (std::uint16_t unit : units) {
        name.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    }
    return name;
}

}  // namespace corvane
