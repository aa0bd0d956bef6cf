#pragma once
// What the serial backends (the tty one, the COM one) share: device n's port name, and the
// table of open ports behind their handles.
//
// Handles are numbers, never reused, standing for a small entry that owns one open port. Every
// call looks its handle up under the table's lock, lets go of it, and works on the port under
// the entry's own lock; so a call racing a close either finishes before the close or fails
// with FT_INVALID_HANDLE, and never touches a port the system has closed (and may have given
// to someone else). The table's lock is never held while a port's is taken, and no port's
// lock while the table's is.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/D2xx.h"
#include "platform/SerialPortDiscovery.h"

namespace corvane {

// Device deviceNumber's port name: given, when there is one, as device 0; else the
// deviceNumber-th port that discover (which may be empty) finds. FT_DEVICE_NOT_FOUND with
// NoPortProblem() in *problem when there is no such device.
FT_STATUS FindPortName(int deviceNumber, const std::string& given,
                       const std::function<std::vector<SerialPortInfo>()>& discover,
                       std::string* name, std::string* problem);

// What opening one port gave: the port when status is FT_OK, else the reason it did not open.
template <typename Port>
struct PortOpening {
    FT_STATUS status = FT_OK;
    Port port{};
    std::string problem;
};

// Port: what one open port is to its backend (a descriptor, a handle and what goes with it).
// Safe to call from any thread.
template <typename Port>
class CPortTable {
  public:
    // Gives the system's port back; called once per port, under its entry's lock.
    using Closer = void (*)(Port& port);

    explicit CPortTable(Closer close) : m_close(close) {}
    // Closes the ports still open.
    ~CPortTable() {
        std::map<std::uintptr_t, std::shared_ptr<Entry>> entries;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            entries.swap(m_entries);
        }
        for (auto& [id, entry] : entries) CloseEntry(*entry);
    }

    CPortTable(const CPortTable&) = delete;
    CPortTable& operator=(const CPortTable&) = delete;

    // Opens device deviceNumber (named as FindPortName says) through open(name), which gives
    // a PortOpening<Port>. A port that opens goes in under a new handle and clears the open
    // problem; a failure to name or open one becomes the open problem.
    template <typename OpenFn>
    FT_STATUS Open(int deviceNumber, const std::string& given,
                   const std::function<std::vector<SerialPortInfo>()>& discover, FT_HANDLE* handle,
                   OpenFn&& open) {
        if (handle == nullptr) return FT_INVALID_PARAMETER;
        std::string name, problem;
        const FT_STATUS found = FindPortName(deviceNumber, given, discover, &name, &problem);
        if (found != FT_OK) return Refuse(found, std::move(problem));
        PortOpening<Port> opened = open(name);
        if (opened.status != FT_OK) return Refuse(opened.status, std::move(opened.problem));
        *handle = Add(std::move(opened.port));
        return FT_OK;
    }

    std::string OpenProblem() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_strOpenProblem;
    }

    // Runs op(port) under the port's lock and returns what it returns; FT_INVALID_HANDLE for a
    // handle never given or already closed.
    template <typename Op>
    FT_STATUS With(FT_HANDLE handle, Op&& op) const {
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            auto found = m_entries.find(reinterpret_cast<std::uintptr_t>(handle));
            if (found == m_entries.end()) return FT_INVALID_HANDLE;
            entry = found->second;
        }
        std::lock_guard<std::mutex> entryGuard(entry->lock);
        if (!entry->open) return FT_INVALID_HANDLE;  // closed while we looked it up
        return op(entry->port);
    }

    // Takes the handle out of the table, then closes its port once a call in progress on
    // another thread has finished with it. FT_INVALID_HANDLE for a handle not in the table.
    FT_STATUS Close(FT_HANDLE handle) {
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            auto found = m_entries.find(reinterpret_cast<std::uintptr_t>(handle));
            if (found == m_entries.end()) return FT_INVALID_HANDLE;
            entry = std::move(found->second);
            m_entries.erase(found);
        }
        CloseEntry(*entry);
        return FT_OK;
    }

  private:
    // Keeps a port just opened under a handle never given before, and clears the open
    // problem.
    FT_HANDLE Add(Port port) {
        auto entry = std::make_shared<Entry>();
        entry->port = std::move(port);
        std::lock_guard<std::mutex> guard(m_lock);
        const std::uintptr_t id = m_nNextId++;
        m_entries.emplace(id, std::move(entry));
        m_strOpenProblem.clear();
        return reinterpret_cast<FT_HANDLE>(id);
    }

    // Keeps why the last open failed, for OpenProblem; returns status.
    FT_STATUS Refuse(FT_STATUS status, std::string problem) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_strOpenProblem = std::move(problem);
        return status;
    }

    struct Entry {
        // Guards open and port; held for each call on the port.
        std::mutex lock;
        bool open = true;  // false once closed
        Port port{};
    };

    void CloseEntry(Entry& entry) const {
        std::lock_guard<std::mutex> entryGuard(entry.lock);
        m_close(entry.port);
        entry.open = false;
    }

    const Closer m_close;
    mutable std::mutex m_lock;  // guards m_entries, m_nNextId and m_strOpenProblem
    std::map<std::uintptr_t, std::shared_ptr<Entry>> m_entries;
    std::uintptr_t m_nNextId = 1;
    std::string m_strOpenProblem;
};

}  // namespace corvane
