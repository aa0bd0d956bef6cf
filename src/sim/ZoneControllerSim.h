#pragma once
// The simulated Zone Controller: a byte-in, byte-out peer with no clock and no threads.
// Bytes from the program go in through Receive; the controller decodes them with its own
// frame codec, answers each good request, and leaves its answer as chunks for the transport
// (pseudo-terminal server or in-process device) to take. Each chunk is meant to be one
// write; the transport paces them (wire timing, the gap between pieces of a split frame) and
// carries out the unplug a chunk may ask for. Not thread-safe: the transport serialises.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/Setup.h"
#include "link/FrameCodec.h"
#include "sim/SimFaults.h"
#include "sim/SimReplies.h"
#include "sim/SimUnits.h"

namespace corvane {

struct SimSettings {
    // The header byte of every reply frame; non-zero so that its echo is visible.
    std::uint8_t headerByte = 0x01;
    SimUnits units = DefaultUnits();
    SimFaults faults;
    // Where the accepted configuration is kept between runs (empty: memory only); a file
    // there that is not one of the simulator's stores is left alone.
    std::string configFile;
    // What the configuration query carries before the controller was ever programmed.
    std::uint8_t factoryClass = 0xFF;
    std::uint8_t factorySplitters = 0;
    // Refuse a configuration whose class or splitter count differs from the installation.
    bool checkInstallation = false;
};

struct SimChunk {
    std::vector<std::uint8_t> bytes;
    bool separate = false;     // keep apart in time from the chunk before (split frames)
    bool unplugAfter = false;  // the line goes once these bytes are out
};

struct SimEvent {
    enum Kind { kRequest, kBadFrame, kReply };
    Kind kind = kRequest;
    std::uint8_t header = 0;    // header byte of the frame
    std::size_t wireBytes = 0;  // bytes on the wire from ESC STX to the last CRC byte
    SimPayload payload;         // empty for a bad frame
};

class CZoneControllerSim {
  public:
    explicit CZoneControllerSim(SimSettings settings);

    // Bytes as they come off the wire, in any pieces.
    void Receive(const std::uint8_t* data, std::size_t length);
    // The chunks produced since the last call, oldest first.
    std::vector<SimChunk> TakeOutput();

    // The transport tells the controller the line is back (after an unplug).
    void OnPlugged();

    // Called for every frame received and every reply sent (tracing, tests).
    void SetObserver(std::function<void(const SimEvent&)> observer);

    bool IsProgrammed() const { return m_bProgrammed; }
    const CSetup& StoredConfig() const { return m_stored; }
    const SimSettings& Settings() const { return m_settings; }
    // A problem with the configuration file (loading at start, saving after a store);
    // empty when there was none. The simulator goes on without the file.
    const std::string& FileProblem() const { return m_strFileProblem; }

  private:
    void HandleRequest(const std::uint8_t* payload, std::size_t length);
    void HandleConfigCommand(const std::uint8_t* payload, std::size_t length);
    void HandleQuery(std::uint8_t functionCode);
    void HandleTrace(const std::uint8_t* payload, std::size_t length);
    std::uint8_t CheckInstallation(const CSetup& config) const;
    void Store(CSetup config);
    void Reply(const SimPayload& payload);
    void Emit(std::vector<std::uint8_t> bytes, bool separate);
    void Notify(SimEvent::Kind kind, std::uint8_t header, std::size_t wireBytes,
                SimPayload payload);

    SimSettings m_settings;
    CFrameCodec m_codec;

    bool m_bProgrammed = false;
    CSetup m_stored;
    std::string m_strFileProblem;

    int m_nBadCrcLeft = 0;
    std::uint64_t m_nBytesSincePlug = 0;
    bool m_bUnplugArmed = false;
    bool m_bLineCut = false;  // after a byte-count unplug, nothing more goes out until re-plug

    std::vector<SimChunk> m_output;
    std::function<void(const SimEvent&)> m_observer;
};

}  // namespace corvane
