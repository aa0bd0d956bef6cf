// The units read from the three system information replies, each status reading judged by
// the health rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/UnitReadings.h"

namespace corvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the five-byte head the readers expect and appends the records unchanged, so a test can
// pass cut or empty records on purpose.
Bytes Reply(std::uint8_t code, std::uint8_t status, const Bytes& records) {
    Bytes payload = {0x00, 0xFD, 6, code, status};
    payload.insert(payload.end(), records.begin(), records.end());
    return payload;
}

// One eight-byte serial record whose numbers both fit in their low byte: Serial(102, 2) reads
// "102-KS-2". Passing 0 for either number gives an invalid serial.
Bytes Serial(std::uint8_t first, std::uint8_t last) {
    return {first, 0, 0, 0, 'K', 'S', last, 0};
}

// A controller on 02.07 with n splitters on 01.04, all reachable and normal.
UnitsReading Healthy(int n) {
    // Unit 0 in a firmware record is the controller, so 0, 2, 7 gives its version 02.07.
    Bytes versions = {0, 2, 7};
    Bytes states;
    Bytes serials;
    for (int unit = 1; unit <= n; ++unit) {
        // The byte lists refuse a narrowing int. With 100 added below for the serial, n may go up
        // to 155 before the number wraps.
        const auto u = static_cast<std::uint8_t>(unit);
        versions.insert(versions.end(), {u, 1, 4});
        states.insert(states.end(), {0, 0, 0, 0});
        const Bytes serial = Serial(static_cast<std::uint8_t>(100 + unit), u);
        serials.insert(serials.end(), serial.begin(), serial.end());
    }
    // All three replies go into the same reading. Firmware records name their unit; status and
    // serial records are matched by position, so the loop must append them in unit order.
    UnitsReading reading;
    ReadFirmwareReply(Reply(1, 0, versions), reading);
    ReadStatusReply(Reply(3, 0, states), reading);
    ReadSerialsReply(Reply(4, 0, serials), reading);
    return reading;
}

TEST(UnitReadingsTest, RepliesFillOneRecordPerUnit) {
    const UnitsReading reading = Healthy(2);
    EXPECT_EQ(reading.controllerFirmware, "02.07");
    ASSERT_EQ(reading.splitters.size(), 2u);
    const SplitterReading& second = reading.splitters[1];
    EXPECT_EQ(second.unit, 2);
    EXPECT_EQ(second.firmware, "01.04");
    EXPECT_EQ(second.serial, "102-KS-2");
    EXPECT_EQ(second.reachable, true);
    // Two contacts, two ports, four zones and two expansion fields. Checking the first and last
    // names pins the order at both ends.
    ASSERT_EQ(second.fields.size(), 10u);
    EXPECT_EQ(second.fields[0].name, "Alarm Contact In");
    EXPECT_EQ(second.fields[9].name, "Expansion Out");
    for (const UnitField& field : second.fields) EXPECT_FALSE(field.fault) << field.name;
}

TEST(UnitReadingsTest, FaultsAreMarkedAndCutRecordsReadNoFurther) {
    UnitsReading reading;
    // Unit 1: alarm in TROUBLE (1), RS485 out TROUBLE (3 << 6); zone 2 MINOR SHORT, zone 4
    // MAJOR SHORT; expansion out OPEN. Unit 2 unreachable. Unit 3 cut after three bytes.
    ReadStatusReply(Reply(3, 0, {0, 0xC1, 0xC4, 0x08, 1, 0, 0, 0, 0, 0x02, 0x00}), reading);
    ASSERT_EQ(reading.splitters.size(), 3u);
    // Collecting each faulty field also proves that no other field is marked. 0xC4 holds, from
    // zone 1 to zone 4, the codes 0, 1, 0, 3, hence the two zone faults.
    std::vector<std::string> faults;
    for (const UnitField& field : reading.splitters[0].fields)
        if (field.fault) faults.push_back(field.name + "=" + field.value);
    EXPECT_EQ(faults, (std::vector<std::string>{"Alarm Contact In=TROUBLE",
                                                "RS485 Out Port=TROUBLE", "Zone 2=MINOR SHORT",
                                                "Zone 4=MAJOR SHORT", "Expansion Out=OPEN"}));
    EXPECT_EQ(reading.splitters[1].reachable, false);
    // An unreachable unit keeps its place without fields, so index + 1 remains the unit number for
    // those after it.
    EXPECT_TRUE(reading.splitters[1].fields.empty());
    ASSERT_EQ(reading.splitters[2].fields.size(), 4u);  // the contacts and ports only
    // An alarm raised is a remark: the unit works.
    EXPECT_EQ(reading.splitters[2].fields[0].value, "ACTIVE");
    EXPECT_FALSE(reading.splitters[2].fields[0].fault);
    EXPECT_TRUE(reading.splitters[2].fields[0].remark);
}

// Each reply fails in its own way. Refused firmware is noted as answered but leaves no version,
// status 2 sets the no-splitters flag, and a serial whose first number is 0 is flagged invalid
// with no text kept.
TEST(UnitReadingsTest, RefusalsAndNoSplitters) {
    UnitsReading reading;
    ReadFirmwareReply(Reply(1, 5, {0, 2, 7}), reading);
    ReadStatusReply(Reply(3, 2, {}), reading);
    ReadSerialsReply(Reply(4, 0, {0, 0, 0, 0, 'K', 'S', 9, 0}), reading);
    EXPECT_TRUE(reading.firmwareAnswered);
    EXPECT_FALSE(reading.controllerFirmware);
    EXPECT_TRUE(reading.noSplittersDetected);
    // The single splitter comes from the serial record; the other two replies add none.
    ASSERT_EQ(reading.splitters.size(), 1u);
    EXPECT_TRUE(reading.splitters[0].serialInvalid);
    EXPECT_FALSE(reading.splitters[0].serial);
}

}  // namespace
}  // namespace corvane
