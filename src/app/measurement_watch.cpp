// SPDX-License-Identifier: MIT
#include "app/measurement_watch.h"

#include <errno.h>

#include <cstdlib>
#include <utility>

#include "document/qelt_print_doc.h"
#include "document/text_file.h"
#include "os/file.h"

int ReadMeasurementLines(const std::string& path, std::vector<std::string>& lines,
                         std::string* why) {
    lines.clear();
    CTextFile file;
    // The same bounded read as the import's: the data lines, the date line and the comments.
    if (!file.Open(path, CTextFile::modeRead, CQeltPrintDoc::kLineSlots)) {
        if (why)
            *why = "cannot be read: " + FileErrorText(file.GetError() ? file.GetError() : EIO);
        return 0;
    }
    std::string line;
    for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) {
        // The import's own rule: a missing or empty line, or one beginning with a 0 byte.
        if (file.ReadLine(line) <= 0 || line.empty()) {
            lines.clear();
            if (why)
                *why = "data line " + std::to_string(i + 1) + " is missing or empty";
            return 0;
        }
        lines.push_back(line);
    }
    return 1;
}

int WatchSettleMs() {
    const char* text = std::getenv("QELT_WATCH_SETTLE_MS");
    if (!text || !*text)
        return MeasurementWatch::kSettleMs;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    if (*end != '\0' || ms < 0 || ms > 60000)
        return MeasurementWatch::kSettleMs;
    return static_cast<int>(ms);
}

MeasurementWatch::MeasurementWatch(std::string path, int settleMs, int pollMs)
    : m_path(std::move(path)), m_settleMs(settleMs), m_pollMs(pollMs) {}

void MeasurementWatch::Start(std::int64_t now) {
    m_source.Open(m_path);
    m_polled = StampOf(m_path);
    m_nextPoll = now + m_pollMs;
    m_settling = false;
    m_ready = false;
}

int MeasurementWatch::TimeoutMs(std::int64_t now) const {
    std::int64_t wait = -1;
    const auto atMost = [&wait, now](std::int64_t at) {
        const std::int64_t in = at > now ? at - now : 0;
        if (wait < 0 || in < wait)
            wait = in;
    };
    if (m_settling)
        atMost(m_since + m_settleMs);
    if (m_source.Polling())
        atMost(m_nextPoll);
    if (m_ready)
        atMost(now + kRetryMs);
    return static_cast<int>(wait);
}

void MeasurementWatch::Step(std::int64_t now) {
    if (!m_source.Polling()) {
        if (m_source.TakeEvents()) {
            Changed(now);
            if (m_source.WriterDone())
                CheckAtOnce();
        }
        // The folder went: from here on the file is polled, starting from what it is now.
        if (m_source.Polling())
            m_nextPoll = now + m_pollMs;
    } else if (now >= m_nextPoll) {
        m_nextPoll = now + m_pollMs;
        const FileStamp stamp = StampOf(m_path);
        if (stamp != m_polled) {
            m_polled = stamp;
            Changed(now);
        }
    }
    if (!m_settling || now - m_since < m_settleMs)
        return;
    const FileStamp stamp = StampOf(m_path);
    if (stamp != m_stamp) {
        // Still being written: the quiet time starts again.
        m_stamp = stamp;
        m_since = now;
        return;
    }
    m_settling = false;
    Check();
}

void MeasurementWatch::Changed(std::int64_t now) {
    m_refusal.clear();
    // A measurement that waited to be taken is outdated by the change; the settled file counts.
    m_ready = false;
    m_settling = true;
    m_since = now;
    m_stamp = StampOf(m_path);
}

void MeasurementWatch::Check() {
    if (!m_stamp.exists)
        return;
    std::vector<std::string> lines;
    std::string why;
    if (!ReadMeasurementLines(m_path, lines, &why)) {
        m_refusal = why;
        return;
    }
    if (lines == m_taken)
        return;
    m_readyLines = std::move(lines);
    m_ready = true;
}

void MeasurementWatch::CheckAtOnce() {
    std::vector<std::string> lines;
    // Not complete yet (a writer that writes in pieces, closing between them): the settling
    // decides, as for any other change.
    if (!m_stamp.exists || !ReadMeasurementLines(m_path, lines))
        return;
    m_settling = false;
    if (lines == m_taken)
        return;
    m_readyLines = std::move(lines);
    m_ready = true;
}

std::string MeasurementWatch::TakeRefusal() {
    std::string why;
    why.swap(m_refusal);
    return why;
}

void MeasurementWatch::Taken(const std::vector<std::string>& lines) {
    m_taken = lines;
    m_ready = false;
}

void MeasurementWatch::StartFromWhatIsThere(std::int64_t now) {
    Start(now);
    std::vector<std::string> present;
    if (ReadMeasurementLines(m_path, present))
        SetTaken(present);
}

std::string ConfiguredNewDataPath() {
    CQeltPrintDoc settings;
    settings.m_saveSettingsOnClose = 0;
    return settings.NewDataPath();
}
