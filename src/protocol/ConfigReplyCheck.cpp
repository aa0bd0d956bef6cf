/*
 * Checks the groups and music numbers of a configuration reply without touching a document, and
 * returns the faults as readable sentences. One pass over the groups counts how often each logical
 * zone is named; the counts then yield the repeated and the missing zones, and a last pass judges
 * the music bytes. ApplyConfigResp writes only when the list is empty and relies on that for its
 * indexes.
 */
#include "protocol/ConfigReplyCheck.h"

#include <cstdint>

#include "document/Setup.h"

namespace corvane {

namespace {

constexpr std::size_t kFirstGroupByte = 7;
constexpr std::size_t kGroupSize = 6;
constexpr std::size_t kFixedPart = 61;  // bytes 0..60; background music follows

// Joins the zones whose count equals wanted; listed returns how many there are, which MissingZones
// needs to choose singular or plural.
std::string ZoneList(const int (&counts)[kLogicalZones], int wanted, int& listed) {
    std::string zones;
    listed = 0;
    for (int z = 0; z < kLogicalZones; ++z) {
        if (counts[z] != wanted) continue;
        if (listed++ > 0) zones += ", ";
        zones += std::to_string(kFirstLogicalZone + z);
    }
    return zones;
}

std::string MissingZones(const int (&counts)[kLogicalZones], bool cutShort) {
    int listed = 0;
    const std::string zones = ZoneList(counts, 0, listed);
    if (listed == 0) return {};
    const std::string tail =
        (listed == 1 ? " " : "s ") + zones + (listed == 1 ? " was" : " were") + " not received.";
    return cutShort ? "The reply was cut short: logical zone" + tail : "Logical zone" + tail;
}

std::string Times(int count) {
    return count == 2 ? "twice" : std::to_string(count) + " times";
}

}  // namespace

bool ConfigComponentValid(std::uint8_t id) {
    return id <= 68 || (id >= 71 && id <= 87);
}

std::vector<std::string> ConfigReplyProblems(Payload payload) {
    std::vector<std::string> problems;
    // Groups sit at fixed places; a wrong group byte is passed over by a whole group, so
    // the scan stays in step with the layout and never reads into the background music.
    const std::size_t groupsEnd = std::min(payload.size(), kFixedPart);
    int counts[kLogicalZones] = {};
    for (std::size_t at = kFirstGroupByte; at + kGroupSize <= groupsEnd; at += kGroupSize) {
        const std::uint8_t b = payload[at];
        if (b < kFirstLogicalZone || b >= kFirstLogicalZone + kLogicalZones) {
            problems.push_back("Expected logical zone ID, received: " + std::to_string(b));
            // The components of a group with an unknown zone are not judged, as there is no zone
            // to report them under.
            continue;
        }
        ++counts[b - kFirstLogicalZone];
        for (int comp = 0; comp < kComponentsPerZone; ++comp) {
            const std::uint8_t v = payload[at + 1 + static_cast<std::size_t>(comp)];
            if (ConfigComponentValid(v)) continue;
            problems.push_back("Logical zone " + std::to_string(b) + ", component " +
                               std::to_string(comp + 1) + ": invalid zone ID " + std::to_string(v) +
                               " received.");
        }
    }
    for (int z = 0; z < kLogicalZones; ++z) {
        if (counts[z] > 1) {
            problems.push_back("Logical zone " + std::to_string(kFirstLogicalZone + z) +
                               " was received " + Times(counts[z]) + ".");
        }
    }
    // Nine places hold nine zones, so a repeated zone or a bad group byte always leaves another
    // zone out, and such a reply gets a further line here.
    const std::string missing = MissingZones(counts, payload.size() < kFixedPart);
    if (!missing.empty()) problems.push_back(missing);

    // Duplicates pass, since setting the same music zone twice changes nothing. Zero is refused
    // because ApplyConfigResp subtracts 1 to get an index.
    for (std::size_t at = kFixedPart; at < payload.size(); ++at) {
        const std::uint8_t b = payload[at];
        if (b < 1 || b > kBackgroundMusicZones) {
            problems.push_back("Received an invalid Background music zone " + std::to_string(b) +
                               ".");
        }
    }
    return problems;
}

}  // namespace corvane
