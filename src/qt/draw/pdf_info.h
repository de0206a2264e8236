// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// What a PDF says about itself beyond what Qt's writer can be told (its title and creator): the
// subject and the creation date, written into the document information that Qt writes first,
// the offsets of every later object moved by as much. The date is the measurement's, never the
// moment of the export, so the same input gives the same bytes.
struct PdfInfo {
    QString subject;
    // "D:YYYYMMDDHHmmSS" with the offset from UTC, or empty for no date.
    QByteArray date;
};

// The PDF date of a date text in the program's form ("2003-7-5  9:05"), a local time of the
// time zone of the run; empty for any other.
QByteArray PdfDateOf(const std::string& dateText);

// A device between Qt's PDF writer and out that puts info into the PDF going through it.
// Hold() before the writer ends its file, Finish() after: the cross-reference table at the end is
// then written with the moved offsets.
class PdfInfoDevice : public QIODevice {
public:
    explicit PdfInfoDevice(QIODevice& out);
    void SetInfo(const PdfInfo& info) { m_info = info; }
    void Hold() { m_holding = true; }
    // false when a write to out failed.
    bool Finish();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool Forward(const QByteArray& bytes);
    // The information dictionary with the subject and the date in place of Qt's time.
    void Rewrite();

    QIODevice& m_out;
    PdfInfo m_info;
    bool m_headDone = false;
    bool m_holding = false;
    bool m_failed = false;
    QByteArray m_head;     // until the information dictionary has gone by
    QByteArray m_held;     // from Hold() on
    qint64 m_infoEnd = 0;  // where that dictionary ended in the file Qt wrote
    qint64 m_shift = 0;    // how much later the objects after it stand now
};
