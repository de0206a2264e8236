#pragma once

#include <string>

#include "document/display_record.h"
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
    // 1 when all 251 data lines were read; then the date line and up to three comments follow.
    int ImportDataFile(const std::string& path);
    // 1 only when the whole file replaced the one at path; the record names path either way.
    int SaveDataFile(const std::string& path);
    // Why the last save failed, as an errno value; 0 after a save that succeeded.
    int GetSaveError() const { return m_saveError; }
    // Stores the point of one line at m_pointCount; returns the new count.
    int ParseDataLine(const char* text);

    // Settings file: 14 lines, read all or nothing; nothing without a settings path.
    void LoadSettings();
    void SaveSettings();
    void ApplyDefaultSettings();
    // 0 for a run that must leave the settings file as it found it (the headless export).
    int m_saveSettingsOnClose = 1;
    // Why the last SaveSettings wrote no file (an errno value), or 0.
    int GetSettingsSaveError() const { return m_settingsSaveError; }

    void Serialize(CArchive& ar) override;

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
};
