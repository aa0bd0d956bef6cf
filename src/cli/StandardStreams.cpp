/*
 * Replaces the buffers of std::cout and std::cerr with ones that write to descriptors 1 and 2.
 * Output passes through WriteOut, whose first failure is kept in m_bFailed and refuses later
 * writes. Buffered bytes are flushed before larger pieces go out directly, which keeps the order.
 */
#include "cli/StandardStreams.h"

#include <cerrno>
#include <iostream>

#include "platform/AppendFile.h"

namespace corvane::cli {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
constexpr std::size_t kOutputBuffer = 4096;

}  // namespace

CDescriptorBuffer::CDescriptorBuffer(int fd, std::function<bool()> quitRequested,
                                     std::size_t bufferSize)
    : m_fd(fd), m_quitRequested(std::move(quitRequested)), m_buffer(bufferSize) {
    // With size 0 no put area is set, so there is never room and each piece goes straight to
    // WriteOut.
    if (!m_buffer.empty()) setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

CDescriptorBuffer::~CDescriptorBuffer() {
    FlushBuffer();
}

CDescriptorBuffer::int_type CDescriptorBuffer::overflow(int_type c) {
    if (!FlushBuffer()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    if (m_buffer.empty()) return WriteOut(&byte, 1) ? c : traits_type::eof();
    *pptr() = byte;
    pbump(1);
    return c;
}

std::streamsize CDescriptorBuffer::xsputn(const char* data, std::streamsize size) {
    if (size <= 0) return 0;
    const auto count = static_cast<std::size_t>(size);
    // With 4000 of 4096 bytes held, a piece of 96 still fits; one of 200 flushes the buffer and is
    // then written directly.
    if (count <= static_cast<std::size_t>(epptr() - pptr())) {
        traits_type::copy(pptr(), data, count);
        pbump(static_cast<int>(count));
        return size;
    }
    if (!FlushBuffer() || !WriteOut(data, count)) return 0;
    return size;
}

int CDescriptorBuffer::sync() {
    return FlushBuffer() ? 0 : -1;
}

bool CDescriptorBuffer::FlushBuffer() {
    // With nothing waiting, an earlier failure is still reported.
    if (pbase() == pptr()) return !m_bFailed;
    const bool ok = WriteOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Emptied after a failure as well, so bytes already partly written are not sent twice.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return ok;
}

bool CDescriptorBuffer::WriteOut(const char* data, std::size_t size) {
    while (size > 0 && !m_bFailed) {
        const long written = WriteToFile(m_fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            // Cut short by a quit request: the rest would wait on the same reader again.
            if (size > 0 && m_quitRequested && m_quitRequested()) m_bFailed = true;
            continue;
        }
        // A signal without a quit request just repeats the write with the same bytes.
        if (written < 0 && errno == EINTR && !(m_quitRequested && m_quitRequested())) continue;
        m_bFailed = true;  // EPIPE, a full disk, or a quit request while waiting on the reader
    }
    return !m_bFailed;
}

CStandardStreams::CStandardStreams(std::function<bool()> quitRequested)
    : m_out(kStandardOutput, quitRequested, kOutputBuffer),
      m_err(kStandardError, quitRequested, 0),
      m_pOldOut(std::cout.rdbuf(&m_out)),
      m_pOldErr(std::cerr.rdbuf(&m_err)) {}

CStandardStreams::~CStandardStreams() {
    // Flushed while std::cout still uses m_out; the old buffers must return before m_out and m_err
    // are destroyed, or the streams would keep dangling pointers.
    std::cout.flush();
    std::cout.rdbuf(m_pOldOut);
    std::cerr.rdbuf(m_pOldErr);
}

}  // namespace corvane::cli
