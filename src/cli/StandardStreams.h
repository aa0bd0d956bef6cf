#pragma once
// Standard output and standard error of corvane, written straight to their descriptors: a
// reader that went away (the write fails with EPIPE) or a quit request while a write waits on a
// reader that takes nothing (a stopped pager) fails the stream, which the run reports as a
// failed write, instead of killing the program or holding it for good.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <streambuf>
#include <vector>

namespace corvane::cli {

class CDescriptorBuffer : public std::streambuf {
  public:
    // quitRequested says whether a write cut short by a signal ends the stream (true) or goes
    // on; bufferSize 0 writes every piece at once.
    CDescriptorBuffer(int fd, std::function<bool()> quitRequested, std::size_t bufferSize);
    ~CDescriptorBuffer() override;

    CDescriptorBuffer(const CDescriptorBuffer&) = delete;
    CDescriptorBuffer& operator=(const CDescriptorBuffer&) = delete;

    bool Failed() const { return m_bFailed; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

  private:
    bool WriteOut(const char* data, std::size_t size);
    bool FlushBuffer();

    int m_fd;
    std::function<bool()> m_quitRequested;
    std::vector<char> m_buffer;
    bool m_bFailed = false;  // once a write failed, nothing more is written
};

// Puts std::cout and std::cerr on such buffers for its lifetime (std::cerr unbuffered, as it is).
class CStandardStreams {
  public:
    explicit CStandardStreams(std::function<bool()> quitRequested);
    ~CStandardStreams();

    CStandardStreams(const CStandardStreams&) = delete;
    CStandardStreams& operator=(const CStandardStreams&) = delete;

  private:
    CDescriptorBuffer m_out;
    CDescriptorBuffer m_err;
    std::streambuf* m_pOldOut;
    std::streambuf* m_pOldErr;
};

}  // namespace corvane::cli
