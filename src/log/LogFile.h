#pragma once
// The activity log: time-stamped lines that both threads write, collected in memory and
// appended to a dated text file in batches (at most one file access per 15 s of logging).
// At most kMaxPending lines wait: past that, while the file cannot be written, the oldest go
// and are counted, and the file gets a line saying how many once it can be written again.

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <string>

namespace corvane {

class IMessageBoxService;

class CLogFile {
  public:
    using Clock = std::function<std::time_t()>;

    static constexpr std::size_t kMaxPending = 10'000;

    // What did not reach the file so far.
    struct Losses {
        std::uint64_t dropped = 0;  // lines that went while kMaxPending others waited
        std::size_t waiting = 0;    // lines queued that the last flush could not write
        std::string problem;        // why the last flush failed; empty once one succeeded
        std::uint64_t Lines() const { return dropped + waiting; }
    };

    // initialFolder is where the start-up file "logstartup.txt" goes until StartLog names
    // the dated file; clock gives the current time (tests inject their own).
    explicit CLogFile(std::string initialFolder, Clock clock = &CLogFile::SystemClock);
    virtual ~CLogFile();

    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Names the dated file in folder (empty: keep the current folder) and writes its header.
    // A program other than the desktop one names itself and its command line in opener,
    // which follows the file name in the header as " by OPENER".
    bool StartLog(const std::string& folder, const std::string& opener = {});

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
    Losses LostSoFar() const;

    // For a run that keeps no log: every line from now on is dropped uncounted, and the disk is
    // never touched.
    void KeepNothing();

    static std::time_t SystemClock();

  protected:
    // Writes up to size bytes to the open log file; returns the count written or -1 with
    // errno set. The one place the log touches the disk, so a test can make it fail.
    virtual long WriteSome(int fd, const char* data, std::size_t size);

  private:
    class CLockScope;

    bool ReopenForAppend();
    bool CloseFile();
    bool WriteAll(const std::string& bytes, std::size_t* pWritten);
    void FlushLocked();
    void QueueLine(std::time_t now, const std::string& message);
    void QueueBox(std::string text);
    bool WriteLine(std::string& line, long long* pLength, int* pError);
    std::string DiskLine(std::time_t now, const std::string& message) const;

    Clock m_clock;
    std::list<std::string> m_pPending;  // lines waiting, oldest first, already in disk form
    std::string m_strLogFolder;         // without a trailing slash
    std::string m_strLogName;           // with its leading slash
    std::time_t m_timeLastFlush;
    std::string m_strSeparator{" : "};
    mutable std::recursive_mutex m_pLock;
    int m_nFile = -1;                       // open only for the moment of writing
    bool m_bFlushing = false;               // a flush never starts another one
    int m_nLockDepth = 0;                   // nesting of CLockScope on the holding thread
    std::list<std::string> m_listBoxes;     // failure texts to show once the lock is released
    std::set<std::string> m_setShownBoxes;  // failure texts shown since the last good flush
    std::string m_strOpenProblem;           // why the last ReopenForAppend failed
    std::string m_strProblem;               // why the last flush failed; empty after a good one
    std::uint64_t m_nDropped = 0;           // lines dropped since the start
    std::uint64_t m_nDroppedUntold = 0;     // of those, not yet told in the file
    bool m_bKeepNothing = false;
    IMessageBoxService* m_pMessageBox = nullptr;
};

// The process-wide log, constructed before the application and destroyed after it.
CLogFile& LogFile();
#define g_LogFile (::corvane::LogFile())

}  // namespace corvane
