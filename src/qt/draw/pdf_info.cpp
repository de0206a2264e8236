// SPDX-License-Identifier: MIT
#include "qt/draw/pdf_info.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// A PDF text string: UTF-16 with its byte-order mark, in hexadecimal, which needs no escapes.
QByteArray HexText(const QString& text) {
    QByteArray out("<FEFF");
    for (const QChar c : text) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    out += '>';
    return out.toUpper();
}

// The byte after the line that begins at from with key, or -1.
qsizetype LineAfter(const QByteArray& text, const QByteArray& key, qsizetype from, qsizetype to) {
    const qsizetype at = text.indexOf(key, from);
    if (at < 0 || at >= to)
        return -1;
    const qsizetype end = text.indexOf('\n', at);
    return end < 0 || end >= to ? -1 : end + 1;
}

}  // namespace

QByteArray PdfDateOf(const std::string& dateText) {
    int year, month, day, hour, minute;
    char rest;
    // The form the program gives every measurement it dates; a date line of another form is
    // only drawn.
    if (std::sscanf(dateText.c_str(), "%d-%d-%d %d:%d%c", &year, &month, &day, &hour, &minute,
                    &rest) != 5 ||
        year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59)
        return QByteArray();
    // The date is the local time of the machine that dated it; its offset from UTC then, so
    // that a viewer elsewhere shows the same moment.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    std::tm normal = local;
    const bool known = std::mktime(&normal) != static_cast<std::time_t>(-1);
    // Zones lie within a day of UTC.
    const int offset = known ? static_cast<int>(normal.tm_gmtoff / 60 % (24 * 60)) : 0;
    char zone[16] = "Z";
    if (offset != 0)
        std::snprintf(zone, sizeof zone, "%c%02d'%02d'", offset < 0 ? '-' : '+',
                      std::abs(offset) / 60, std::abs(offset) % 60);
    char buf[48];
    std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d00%s", year, month, day, hour, minute,
                  zone);
    return QByteArray(buf);
}

PdfInfoDevice::PdfInfoDevice(QIODevice& out) : m_out(out) {
    open(QIODevice::WriteOnly);
}

bool PdfInfoDevice::Forward(const QByteArray& bytes) {
    if (!m_failed && !bytes.isEmpty() && m_out.write(bytes) != bytes.size())
        m_failed = true;
    return !m_failed;
}

qint64 PdfInfoDevice::writeData(const char* data, qint64 size) {
    if (m_holding) {
        m_held.append(data, static_cast<qsizetype>(size));
    } else if (!m_headDone) {
        m_head.append(data, static_cast<qsizetype>(size));
        // Qt's writer puts the information dictionary first, as object 1.
        if (m_head.indexOf("endobj\n") >= 0) {
            Rewrite();
            m_headDone = true;
            Forward(m_head);
            m_head.clear();
        }
    } else {
        Forward(QByteArray::fromRawData(data, static_cast<qsizetype>(size)));
    }
    return size;
}

void PdfInfoDevice::Rewrite() {
    const qsizetype begin = m_head.indexOf("1 0 obj\n<<\n");
    const qsizetype end = m_head.indexOf(">>\nendobj\n");
    if (begin < 0 || end < begin)
        return;
    m_infoEnd = end;
    QByteArray dict = m_head.mid(begin, end - begin);
    // Qt's moment of writing goes: the measurement's date stands there, or none.
    const qsizetype date = dict.indexOf("/CreationDate ");
    const qsizetype dateEnd = date < 0 ? -1 : LineAfter(dict, "/CreationDate ", date, dict.size());
    if (date >= 0 && dateEnd >= 0)
        dict.remove(date, dateEnd - date);
    if (!m_info.subject.isEmpty())
        dict += "/Subject " + HexText(m_info.subject) + "\n";
    if (!m_info.date.isEmpty())
        dict += "/CreationDate (" + m_info.date + ")\n";
    m_shift = dict.size() - (end - begin);
    m_head.replace(begin, end - begin, dict);
}

bool PdfInfoDevice::Finish() {
    if (!m_headDone) {
        Forward(m_head);
        m_head.clear();
        m_headDone = true;
    }
    QByteArray& tail = m_held;
    const qsizetype xref = tail.lastIndexOf("\nxref\n");
    if (m_shift != 0 && xref >= 0) {
        // The table: "0 N", then N entries of 20 bytes each, "OOOOOOOOOO GGGGG n \n".
        qsizetype at = tail.indexOf('\n', xref + 6);
        int first = 0, count = 0;
        if (at > 0 && std::sscanf(tail.constData() + xref + 6, "%d %d", &first, &count) == 2) {
            ++at;
            for (int i = 0; i < count && at + 20 <= tail.size(); ++i, at += 20) {
                if (tail[at + 17] != 'n')
                    continue;
                const qint64 offset = tail.mid(at, 10).toLongLong();
                if (offset < m_infoEnd)
                    continue;
                tail.replace(at, 10, QByteArray::number(offset + m_shift).rightJustified(10, '0'));
            }
        }
        const qsizetype start = tail.lastIndexOf("startxref\n");
        if (start >= 0) {
            const qsizetype numberAt = start + 10;
            qsizetype numberEnd = numberAt;
            while (numberEnd < tail.size() && tail[numberEnd] >= '0' && tail[numberEnd] <= '9')
                ++numberEnd;
            if (numberEnd > numberAt) {
                const qint64 old = tail.mid(numberAt, numberEnd - numberAt).toLongLong();
                tail.replace(numberAt, numberEnd - numberAt, QByteArray::number(old + m_shift));
            }
        }
    }
    Forward(tail);
    tail.clear();
    m_holding = false;
    return !m_failed;
}
