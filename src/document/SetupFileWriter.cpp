// Writing a setup as .cvc bytes (the reading side is in SetupFileFormat.cpp).
#include "document/SetupFileFormat.h"

namespace corvane {

namespace {

// Appends whole groups: byte-by-byte push_back through uint8_t aliases the vector's own
// pointers and makes writing several times slower.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF),
                                   static_cast<std::uint8_t>(value >> 8)};
    out.insert(out.end(), bytes, bytes + 2);
}

// Low byte first, matching the order the reader's U32 puts together: 0x01020304 goes out as 04 03
// 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
        static_cast<std::uint8_t>((value >> 16) & 0xFF), static_cast<std::uint8_t>(value >> 24)};
    out.insert(out.end(), bytes, bytes + 4);
}

// Writes the elements only; the caller puts the count in front.
void PutInts(std::vector<std::uint8_t>& out, const std::vector<std::int32_t>& values) {
    const std::size_t at = out.size();
    out.resize(at + 4 * values.size());
    // Taken after the resize, which may move the buffer and would leave an earlier pointer
    // dangling.
    std::uint8_t* p = out.data() + at;
    for (std::int32_t value : values) {
        // Shifting the unsigned value keeps the two's complement bits, so -1 becomes FF FF FF FF
        // and reads back as -1.
        const auto v = static_cast<std::uint32_t>(value);
        p[0] = static_cast<std::uint8_t>(v & 0xFF);
        p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
        p[3] = static_cast<std::uint8_t>(v >> 24);
        p += 4;
    }
}

// A count of 68 is 44 00 in the short form and FF FF 44 00 00 00 in the long one. 0xFFFF itself
// can't be short, because the reader takes it as the mark of a 32-bit count.
void PutCount(std::vector<std::uint8_t>& out, std::size_t count, bool longForm) {
    if (!longForm && count < 0xFFFF) {
        PutU16(out, static_cast<std::uint16_t>(count));
        return;
    }
    PutU16(out, 0xFFFF);
    PutU32(out, static_cast<std::uint32_t>(count));
}

// The form must already be known to hold the length, since the casts drop high bits silently;
// PutName makes sure of that. A length of 300 as Word is FF 2C 01.
void PutLength(std::vector<std::uint8_t>& out, LengthForm form, std::uint32_t length) {
    switch (form) {
        case LengthForm::Byte:
            out.push_back(static_cast<std::uint8_t>(length));
            break;
        case LengthForm::Word:
            out.push_back(0xFF);
            PutU16(out, static_cast<std::uint16_t>(length));
            break;
        case LengthForm::Dword:
            out.push_back(0xFF);
            PutU16(out, 0xFFFF);
            PutU32(out, length);
            break;
    }
}

// Stored units are used only while they still convert to the current name, so an edited name drops
// them and goes out as 8-bit characters with the shortest prefix. Three units in the Byte form
// give FF FE FF 03 and then six bytes.
void PutName(std::vector<std::uint8_t>& out, const std::string& name, const NameLayout* layout) {
    if (layout != nullptr && layout->wide && WideUnitsToName(layout->units) == name &&
        LengthFormHolds(layout->form, true, layout->units.size())) {
        out.push_back(0xFF);
        PutU16(out, 0xFFFE);
        PutLength(out, layout->form, static_cast<std::uint32_t>(layout->units.size()));
        for (std::uint16_t unit : layout->units) PutU16(out, unit);
        return;
    }
    LengthForm form = ShortestLengthForm(name.size());
    // A remembered narrow prefix survives an edit as long as it can carry the new length; a Byte
    // prefix gives way to Word at 255 characters.
    if (layout != nullptr && !layout->wide && LengthFormHolds(layout->form, false, name.size())) {
        form = layout->form;
    }
    PutLength(out, form, static_cast<std::uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

}  // namespace

std::vector<std::uint8_t> SerializeSetup(const CSetup& setup, const SetupFileLayout* layout) {
    const SetupFileLayout canonical;
    const SetupFileLayout& lay = layout != nullptr ? *layout : canonical;
    std::vector<std::uint8_t> out;
    // With short counts and empty names the four blocks take 274 + 26 + 98 + 63 = 461 bytes, which
    // leaves 51 for name characters before the buffer has to grow.
    out.reserve(512 + lay.trailing.size());

    PutCount(out, setup.backgroundMusic.size(), lay.longCounts[kCountBackgroundMusicField]);
    PutInts(out, setup.backgroundMusic);

    PutCount(out, setup.zoneNames.size(), lay.longCounts[kCountZoneNamesField]);
    for (std::size_t i = 0; i < setup.zoneNames.size(); ++i) {
        // A null pointer stands for the default form, both for a name without an entry and for an
        // index past the layout's array.
        const NameLayout* nameLayout =
            i < lay.names.size() && lay.names[i] ? &*lay.names[i] : nullptr;
        PutName(out, setup.zoneNames[i], nameLayout);
    }

    PutCount(out, setup.settings.size(), lay.longCounts[kCountSettingsField]);
    PutInts(out, setup.settings);

    for (int z = 0; z < kLogicalZones; ++z) {
        PutCount(out, kComponentsPerZone, lay.longCounts[kCountFirstComponentsField + z]);
        out.insert(out.end(), setup.zoneComponents[z].begin(), setup.zoneComponents[z].end());
    }
    out.insert(out.end(), lay.trailing.begin(), lay.trailing.end());
    return out;
}

}  // namespace corvane
