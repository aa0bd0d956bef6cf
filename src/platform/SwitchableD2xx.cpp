/*
 * Gives out its own handle numbers, each mapped to the backend that opened it, that backend's
 * handle and the generation at the time. Switch replaces the backend and raises the generation,
 * which makes earlier handles stale in one step without visiting them. Device calls go through
 * Forward, which uses Find to check the generation and then calls the backend with the inner
 * handle. FT_Close skips that check, so a stale handle can still release its port.
 */
#include "platform/SwitchableD2xx.h"

namespace corvane {

// Unique ownership becomes shared here, because each open handle also keeps a reference to the
// backend it came from.
CSwitchableD2xx::CSwitchableD2xx(std::unique_ptr<ID2xx> backend) : m_pBackend(std::move(backend)) {}

void CSwitchableD2xx::Switch(std::unique_ptr<ID2xx> backend) {
    // Declared outside the locked block so that, if this is the last reference, the backend's
    // destructor runs after m_lock is released.
    std::shared_ptr<ID2xx> old;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        old = std::move(m_pBackend);
        m_pBackend = std::move(backend);
        // Raised under the same lock as the swap, so FT_Open can never read the new backend with
        // the old generation.
        ++m_nGeneration;
    }
    // A wait on the old backend would go on to its time-out; its handle is no longer ours.
    if (old) old->FT_WakeWaiter();
    // old goes here unless a handle still holds it.
}

std::uint64_t CSwitchableD2xx::Generation() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nGeneration;
}

CSwitchableD2xx::Opened CSwitchableD2xx::Find(FT_HANDLE handle) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_handles.find(reinterpret_cast<std::uintptr_t>(handle));
    // A stale entry is reported like an unknown one but stays in the map, where Forward can tell
    // the two apart and FT_Close can find it.
    if (it == m_handles.end() || it->second.generation != m_nGeneration) return {};
    return it->second;
}

template <typename Call>
FT_STATUS CSwitchableD2xx::Forward(FT_HANDLE handle, Call call) const {
    // This copy holds a reference, so the backend outlives the call below even if Switch or
    // FT_Close runs on another thread meanwhile.
    const Opened opened = Find(handle);
    if (!opened.backend) {
        std::lock_guard<std::mutex> guard(m_lock);
        // A handle from before a switch: the device it named is no longer ours to use.
        return m_handles.count(reinterpret_cast<std::uintptr_t>(handle)) != 0 ? FT_IO_ERROR
                                                                              : FT_INVALID_HANDLE;
    }
    return call(*opened.backend, opened.inner);
}

FT_STATUS CSwitchableD2xx::FT_Open(int deviceNumber, FT_HANDLE* handle) {
    std::shared_ptr<ID2xx> backend;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        backend = m_pBackend;
        // Read together with the backend, before the open. If a switch from generation 3 to 4
        // happens while the port opens, the handle is stored with 3 and its next call fails with
        // FT_IO_ERROR; reading the number afterwards would pass the old backend off as current.
        generation = m_nGeneration;
    }
    if (!backend) return FT_DEVICE_NOT_FOUND;
    FT_HANDLE inner = nullptr;
    const FT_STATUS status = backend->FT_Open(deviceNumber, &inner);
    if (status != FT_OK) return status;
    std::lock_guard<std::mutex> guard(m_lock);
    // Numbers start at 1 and are not reused, so no handle is null, and equal inner handles from
    // two backends stay distinct.
    const std::uintptr_t id = m_nNextId++;
    m_handles.emplace(id, Opened{std::move(backend), inner, generation});
    *handle = reinterpret_cast<FT_HANDLE>(id);
    return FT_OK;
}

FT_STATUS CSwitchableD2xx::FT_Close(FT_HANDLE handle) {
    // The entry leaves the map before the device call, so of two closes racing on one handle only
    // one reaches the backend. The local copy then holds the reference, and its release on return
    // may destroy a replaced backend.
    Opened opened;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_handles.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == m_handles.end()) return FT_INVALID_HANDLE;
        opened = std::move(it->second);
        m_handles.erase(it);
    }
    // Closed on whichever backend opened it, old or current.
    return opened.backend->FT_Close(opened.inner);
}

FT_STATUS CSwitchableD2xx::FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t count,
                                   std::uint32_t* bytesRead) {
    // Capturing by reference is fine here because Forward runs the lambda before it returns; h is
    // the backend's own handle, not the caller's.
    return Forward(handle,
                   [&](ID2xx& d, FT_HANDLE h) { return d.FT_Read(h, buffer, count, bytesRead); });
}

FT_STATUS CSwitchableD2xx::FT_Write(FT_HANDLE handle, const void* buffer, std::uint32_t count,
                                    std::uint32_t* bytesWritten) {
    return Forward(
        handle, [&](ID2xx& d, FT_HANDLE h) { return d.FT_Write(h, buffer, count, bytesWritten); });
}

FT_STATUS CSwitchableD2xx::FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes,
                                        std::uint32_t* txBytes, std::uint32_t* eventStatus) {
    return Forward(handle, [&](ID2xx& d, FT_HANDLE h) {
        return d.FT_GetStatus(h, rxBytes, txBytes, eventStatus);
    });
}

FT_STATUS CSwitchableD2xx::FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) {
    return Forward(handle, [&](ID2xx& d, FT_HANDLE h) { return d.FT_SetBaudRate(h, baudRate); });
}

FT_STATUS CSwitchableD2xx::FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                                     std::uint8_t stopBits, std::uint8_t parity) {
    return Forward(handle, [&](ID2xx& d, FT_HANDLE h) {
        return d.FT_SetDataCharacteristics(h, wordLength, stopBits, parity);
    });
}

FT_STATUS CSwitchableD2xx::FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl,
                                             std::uint8_t xon, std::uint8_t xoff) {
    return Forward(handle, [&](ID2xx& d, FT_HANDLE h) {
        return d.FT_SetFlowControl(h, flowControl, xon, xoff);
    });
}

FT_STATUS CSwitchableD2xx::FT_SetDtr(FT_HANDLE handle) {
    return Forward(handle, [](ID2xx& d, FT_HANDLE h) { return d.FT_SetDtr(h); });
}

FT_STATUS CSwitchableD2xx::FT_ClrDtr(FT_HANDLE handle) {
    return Forward(handle, [](ID2xx& d, FT_HANDLE h) { return d.FT_ClrDtr(h); });
}

FT_STATUS CSwitchableD2xx::FT_EE_UASize(FT_HANDLE handle, std::uint32_t* size) {
    return Forward(handle, [&](ID2xx& d, FT_HANDLE h) { return d.FT_EE_UASize(h, size); });
}

FT_STATUS CSwitchableD2xx::FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) {
    // The wait runs without m_lock, so Switch and FT_WakeWaiter can take the lock and reach the
    // backend while a thread waits.
    return Forward(handle, [&](ID2xx& d, FT_HANDLE h) { return d.FT_WaitForEvent(h, timeoutMs); });
}

void CSwitchableD2xx::FT_WakeWaiter() {
    std::shared_ptr<ID2xx> backend;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        backend = m_pBackend;
    }
    // Called on a copied pointer after unlocking, so a switch at this moment cannot destroy the
    // backend during the call.
    if (backend) backend->FT_WakeWaiter();
}

std::string CSwitchableD2xx::OpenProblem() const {
    std::shared_ptr<ID2xx> backend;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        backend = m_pBackend;
    }
    // The text comes from the current backend, so after a switch the old backend's last failure is
    // no longer reported.
    return backend ? backend->OpenProblem() : std::string("no device chosen");
}

}  // namespace corvane
