#pragma once
// Background music counts only on the zones the installation drives: (class + 1) x splitters
// x 2 of the 68. A setup file keeps every flag it holds, but a flag beyond the active zones is
// never sent, so it is not counted, compared or shown as a music zone; where one is set the
// tools say so.

#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane {

// The setup's active zones among the 68 flags: 0 to 68.
int ActiveMusicZoneCount(const CSetup& setup);

// The zones (1..68) with music that count: set and active.
std::vector<int> ActiveMusicZones(const CSetup& setup);
// The zones (1..68) whose flag is set beyond the active zones.
std::vector<int> InactiveMusicZones(const CSetup& setup);

// "1, 3 and 5 to 9": zone numbers in increasing order, runs of three or more joined.
std::string ZoneListText(const std::vector<int>& zones);

// Empty when no inactive flag is set; else, for example, "background music is set on zones
// 17 to 68, beyond the 16 active zones: kept in the file, never sent".
std::string InactiveMusicNote(const CSetup& setup);

}  // namespace corvane
