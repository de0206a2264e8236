// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/file_watch.h"

// Finds each complete new measurement in the QELT output file, for every run that watches it.
// The driver (the window's event loop, or a plain loop without a window) waits until Fd() is
// readable or TimeoutMs() has passed, then calls Step; when Ready() it imports the file and says
// what came of it with Taken or NotTaken.
//
// A change counts once the file has kept its stamp (size, times, which file) for the settling
// time, and only when its 251 data lines are all there, as an import wants them: a file caught
// half written is passed over, and the next change tries again. Where the folder's events say
// that a writer closed the file or renamed it into place, the file is read at once and, when it
// holds a complete measurement, taken without the settling wait; the poll, and a writer that
// keeps the file open, still wait for it. A measurement with the same 251 lines as the last one
// taken is no new one. The file is read only as far as an import reads, and only once a writer
// is done with it or it has settled.
class MeasurementWatch {
public:
    enum { kSettleMs = 500, kPollMs = 1000, kRetryMs = 250 };

    MeasurementWatch(std::string path, int settleMs = kSettleMs, int pollMs = kPollMs);
    MeasurementWatch(const MeasurementWatch&) = delete;
    MeasurementWatch& operator=(const MeasurementWatch&) = delete;

    // Starts watching at monotonic time now (milliseconds).
    void Start(std::int64_t now);
    // The 251 lines that count as taken already: those the run began with.
    void SetTaken(const std::vector<std::string>& lines) { m_taken = lines; }
    // Start, with the measurement now in the file (if any) counting as taken: only the next
    // ones are new.
    void StartFromWhatIsThere(std::int64_t now);

    int Fd() const { return m_source.Fd(); }
    int Polling() const { return m_source.Polling() ? 1 : 0; }
    // How long the driver may wait at most before the next Step; -1: until Fd() is readable.
    int TimeoutMs(std::int64_t now) const;
    // Takes the waiting events and looks at the file as far as the clock says it is due.
    void Step(std::int64_t now);
    // Looks at the file as after a change of it: a complete measurement there now that is not
    // the one taken is ready once it has settled (a window that moves to another file).
    void LookNow(std::int64_t now) { Changed(now); }

    // A new measurement waits to be taken; its lines as the watch read them.
    int Ready() const { return m_ready ? 1 : 0; }
    const std::vector<std::string>& ReadyLines() const { return m_readyLines; }
    // The measurement was imported with these 251 lines (read again by the import, they may
    // be those of a later rewrite); a rewrite with the same lines is passed over from now on.
    void Taken(const std::vector<std::string>& lines);
    // The import found no complete measurement after all: the next change tries again.
    void NotTaken() { m_ready = false; }
    // A Ready measurement that the driver cannot take yet (the user is busy) stays ready; the
    // driver looks again after kRetryMs.

    // Why the file, settled, holds no measurement an import would take ("data line 121 is
    // missing or empty"), once for each such settled state; empty otherwise. The driver says it,
    // and the watch waits for the next change.
    std::string TakeRefusal();

    const std::string& Path() const { return m_path; }

private:
    void Changed(std::int64_t now);
    void Check();
    // The writer is done with the file: take it now when it is complete.
    void CheckAtOnce();

    std::string m_path;
    int m_settleMs;
    int m_pollMs;
    FileChangeSource m_source;
    bool m_settling = false;
    std::int64_t m_since = 0;  // the start of the stamp's current quiet time
    FileStamp m_stamp;         // the stamp at the start of it
    std::int64_t m_nextPoll = -1;
    FileStamp m_polled;  // while polling: the stamp at the last poll
    bool m_ready = false;
    std::vector<std::string> m_readyLines;
    std::vector<std::string> m_taken;
    std::string m_refusal;
};

// The 251 data lines of a complete measurement at path, read as an import reads them; 0,
// with lines empty, when the import would fail, and why in why when it is given.
int ReadMeasurementLines(const std::string& path, std::vector<std::string>& lines,
                         std::string* why = nullptr);

// The file a run without FILE takes new data from, as the settings name it (read, never
// written).
std::string ConfiguredNewDataPath();

// The settling time of a run: kSettleMs, or QELT_WATCH_SETTLE_MS from the environment (the
// tests' soak shortens it).
int WatchSettleMs();
