#pragma once
// The activity log: time-stamped lines that both threads write, collected in memory and
// appended to a dated text file in batches (at most one file access per 15 s of logging).

#include <cstdarg>
#include <ctime>
#include <functional>
#include <list>
#include <mutex>
#include <string>

namespace corvane {

class IMessageBoxService;

class CLogFile {
public:
    using Clock = std::function<std::time_t()>;

    // initialFolder is where the start-up file "logstartup.txt" goes until StartLog names
    // the dated file; clock gives the current time (tests inject their own).
    explicit CLogFile(std::string initialFolder, Clock clock = &CLogFile::SystemClock);
    virtual ~CLogFile();

    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Names the dated file in folder (empty: keep the current folder) and writes its header.
    bool StartLog(const std::string& folder);

    // printf-style. A complete text must go through LogMsg("%s", text).
    virtual void LogMsg(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogMsgV(const char* format, va_list args);

    void FlushPending();
    bool IsFlushDue(std::time_t now) const;
    static std::string GetLastErrorText(const std::string& prefix);

    // Where failure boxes go; null: failures stay silent. Boxes are shown after the lock has
    // been released, so no thread waits for the user while holding the log.
    void SetMessageBoxService(IMessageBoxService* service);

    std::string LogPath() const;  // folder + name of the file lines go to now
    std::size_t PendingCount() const;

    static std::time_t SystemClock();

private:
    // ... implementation-defined
};

// The process-wide log, constructed before the application and destroyed after it.
CLogFile& LogFile();
#define g_LogFile (::corvane::LogFile())

}  // namespace corvane
