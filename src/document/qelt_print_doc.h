// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "document/display_record.h"
#include "document/file_encoding.h"
#include "document/reference.h"
#include "framework/document.h"

// The one measurement document: 251 points with their raw lines, the date text and the display
// and annotation record.
class CQeltPrintDoc : public CDocument {
public:
    enum { kPointCount = 251, kLineSlots = 255, kTableSize = 300 };

    CQeltPrintDoc();  // derives the program folder and the settings path, loads the settings
    ~CQeltPrintDoc() override;  // saves the settings

    static const char* RuntimeClassName() { return "CQeltPrintDoc"; }

    // Record exchange with the view; both copy the whole record.
    void CopyCurrentRecord(DisplayRecord& out) const;
    void TakeRecord(DisplayRecord record);

    int IsDataValid() const { return m_dataValid; }
    void GetDateText(std::string& out) const;

    // Drawing accessors.
    int ComputeScaleTop() const;
    void GetStartFreqLabel(std::string& out) const;
    void GetMidFreqLabel(std::string& out) const;
    void GetEndFreqLabel(std::string& out) const;
    void GetHzPerDivLabel(std::string& out) const;
    void ResetTraceCursor();
    double NextTraceLevel();

    // Data files.
    // Imports the file at the data path as new data: no file name, dated now, no comments.
    int OnNewDocument() override;
    // For the whole run, new data comes from path instead of the data path of the settings
    // (a watched FILE); empty gives the settings' file back. The settings keep their own path.
    static void SetNewDataSource(const std::string& path);
    // The watched FILE that stands in for the settings' data path this run, or empty.
    static const std::string& NewDataSource();
    // The file that the next OnNewDocument reads.
    std::string NewDataPath() const;
    // Told when the settings make NewDataPath another file (a watching window follows it).
    static void SetNewDataPathListener(std::function<void()> listener);
    // The display settings as their dialog confirmed them, which showed NewDataPath() as the
    // data path (shownPath). Left as shown, the settings keep their own path, so a watched FILE
    // is never written there unasked; changed, the new path is the settings' and this run's.
    void TakeSettings(DisplayRecord record, const std::string& shownPath);
    // 1 when all 251 data lines were read; then the date line and up to three comments follow.
    int ImportDataFile(const std::string& path);
    // 1 only when the whole file replaced the one at path; the record names path either way.
    int SaveDataFile(const std::string& path);
    // Why the last save failed, as an errno value; 0 after a save that succeeded.
    int GetSaveError() const { return m_saveError; }
    // How the data file last read or saved holds its text; new data are UTF-8. A save writes
    // the file back so, in code page 932 too, unless a comment holds a character that code page
    // cannot: then the whole file is UTF-8, and this says so until the next save.
    FileEncoding GetFileEncoding() const { return m_fileEncoding; }
    int SavedInUtf8Instead() const { return m_savedInUtf8Instead; }
    // Stores the point of one line at m_pointCount; returns the new count.
    int ParseDataLine(const char* text);
    // Whether the file at path would import, without touching the document: 1, or 0 with the
    // reason, an errno value of the reading or else the number of the first data line missing.
    // A pipe, a device or any other file that is no regular one is refused without blocking.
    static int CheckDataFile(const std::string& path, int& error, int& missingLine);

    // Comments typed in the view stay there until a save hands them over; the view tells the
    // document of them here, so that they are never dropped unasked.
    void NoteTypedComments(const DisplayRecord& record);
    // 1 while there are valid data whose comments, as typed, differ from what the last import,
    // open or successful save left.
    int CommentsUnsaved() const;
    // Before the data go (a close, an import, an open, a drop): with unsaved comments, asks
    // whether to save them first (はい saves as the save command does), or where nobody can be
    // asked writes them to a recovery file. 0 when the command must stop.
    int SaveModified() override;
    // The question SaveModified asks, with the file that はい writes, or that a chooser follows.
    std::string UnsavedQuestion() const;
    // Writes the measurement with the typed comments to a new data file in the user's state
    // folder, named by the moment, never over another file, or where that folder cannot take
    // it in the next recovery place (os/user_state.h); 1 with its path, else 0 with path naming
    // the state folder, errno why, and tried (when given) each place with its reason.
    int WriteRecoveryFile(std::string& path, std::string* tried = nullptr);
    // Where nobody can be asked: the unsaved comments to a recovery file, said on standard
    // error. 1 when nothing was left unsaved.
    int KeepUnsavedComments();

    // Settings file: 14 lines, read all or nothing; nothing without a settings path.
    void LoadSettings();
    void SaveSettings();
    void ApplyDefaultSettings();
    // 0 for a run that must leave the settings file as it found it (the headless export).
    int m_saveSettingsOnClose = 1;
    // Why the last SaveSettings wrote no file (an errno value), or 0.
    int GetSettingsSaveError() const { return m_settingsSaveError; }
    // A run ended by the termination watchdog (os/termination_watchdog.h) gets its settings
    // from the watchdog's thread, as the record stood after the document's last operation;
    // whichever comes first, that or the close, writes them, and only once.
    static void WriteSettingsAsLastWords(void* doc);

    void Serialize(CArchive& ar) override;

    // The measurement to compare with, or null; a document starts with the run's.
    const ReferenceTrace* GetReference() const { return m_reference.get(); }
    void SetReference(std::shared_ptr<const ReferenceTrace> reference);
    // 1 with the verdict when there are valid data and a reference to judge them by.
    int GetVerdict(Verdict& out) const;

    // Read access for the program's own layers and tests.
    const std::string& GetLine(int i) const { return m_lines[i]; }
    double GetLevel(int k) const { return m_levels[k]; }
    double GetFreq(int k) const { return m_freqs[k]; }
    int GetPointCount() const { return m_pointCount; }
    int GetTraceIndex() const { return m_traceIndex; }
    const std::string& GetExeDir() const { return m_exeDir; }
    const std::string& GetIniPath() const { return m_iniPath; }
    // The folder that the default data path and working folder name.
    const std::string& GetDefaultDir() const { return m_defaultDir; }
    const DisplayRecord& Current() const { return m_current; }

    // The date text of a moment, "%d-%d-%d  %d:%02d".
    static std::string FormatDateText(int year, int month, int day, int hour, int minute);
    // Derives the program folder and the settings path from a command line.
    static void DerivePaths(const std::string& commandLine, std::string& exeDir,
                            std::string& iniPath);

private:
    // The current record's comments are what the user has now, and nothing of them is unsaved.
    void SetSavedComments();
    void WriteSettings(const DisplayRecord& record);
    // The record for the watchdog, copied after every operation that changes it.
    void KeepForLastWords();

    std::string m_lines[kLineSlots];
    std::string m_dateText;
    DisplayRecord m_current;
    std::string m_exeDir;
    std::string m_iniPath;
    std::string m_defaultDir;
    int m_settingsInUserConfig = 0;  // the folder of m_iniPath is made at the first save
    int m_settingsSaveError = 0;
    int m_dataValid;
    int m_traceIndex;
    int m_pointCount;
    double m_levels[kTableSize];
    double m_freqs[kTableSize];
    int m_saveError = 0;
    FileEncoding m_fileEncoding = FileEncoding::kUtf8;
    int m_savedInUtf8Instead = 0;
    // Code page 932: the data lines as the file holds them, and the date line and the comments
    // as the file holds them and as they read, so that what is unchanged goes back as it came.
    std::vector<std::string> m_lineBytes;
    std::string m_tailBytes[4];
    std::string m_tailText[4];
    // The settings file's, as loaded: the data path, the title and the working folder likewise.
    FileEncoding m_settingsEncoding = FileEncoding::kUtf8;
    std::string m_settingsBytes[3];
    std::string m_settingsText[3];
    std::string m_savedComments[3];  // as the last import, open or successful save left them
    std::string m_typedComments[3];  // as the view holds them
    std::mutex m_lastWordsLock;
    DisplayRecord m_lastWordsRecord;  // under m_lastWordsLock
    std::atomic<bool> m_settingsWritten{false};
    int m_lastWordsSlot = -1;
    std::shared_ptr<const ReferenceTrace> m_reference = RunReference();
};
