#pragma once
// The answers to the three system information queries read into values (firmware, status,
// serial numbers per unit) for the commissioning report, each status reading judged by the
// health rule (protocol/HealthVerdict). Read as their handlers read them: status-0 records
// only, nothing beyond the payload.

#include "document/CommissioningReport.h"
#include "protocol/Payload.h"

namespace corvane {

// Each marks its query answered and adds what the reply says to reading.
void ReadFirmwareReply(Payload reply, UnitsReading& reading);
void ReadStatusReply(Payload reply, UnitsReading& reading);
void ReadSerialsReply(Payload reply, UnitsReading& reading);

// The record of a unit, added (units in order) when not there yet.
SplitterReading& SplitterOf(UnitsReading& reading, int unit);

}  // namespace corvane
