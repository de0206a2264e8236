// SPDX-License-Identifier: MIT
#include <cstring>

#include "document/qelt_print_doc.h"
#include "framework/ui.h"
#include "os/cmdline.h"
#include "os/file.h"
#include "os/settings_place.h"
#include "os/termination_watchdog.h"

namespace {

const char kSettingsNotSavedText[] = "設定を保存できませんでした: ";
const char kSettingsNotSavedCaption[] = "QeltPrint";

}  // namespace

CQeltPrintDoc::CQeltPrintDoc()
    : m_lines(),
      m_dateText(),
      m_current(),
      m_exeDir(),
      m_iniPath(),
      m_defaultDir(),
      m_dataValid(0),
      m_traceIndex(0),
      m_pointCount(0),
      m_levels(),
      m_freqs() {
    DerivePaths(GetProcessCommandLine(), m_exeDir, m_iniPath);
    const SettingsPlace place =
        ChooseSettingsPlace(m_exeDir, m_iniPath, ProcessSettingsSurroundings());
    m_iniPath = place.iniPath;
    m_defaultDir = place.defaultFolder;
    m_settingsInUserConfig = place.userConfig;
    LoadSettings();
    KeepForLastWords();
    m_lastWordsSlot = AddLastWords(&CQeltPrintDoc::WriteSettingsAsLastWords, this);
}

CQeltPrintDoc::~CQeltPrintDoc() {
    // Waits for the watchdog's own write, should it have begun.
    RemoveLastWords(m_lastWordsSlot);
    // First, while the record is still whole.
    if (!m_saveSettingsOnClose || m_settingsWritten.exchange(true))
        return;
    SaveSettings();
    // The values of this run are lost: the user is told which file and why, where there is a
    // desktop to tell it on.
    UiHost* host = GetUiHost();
    if (m_settingsSaveError && host)
        host->MessageBox(
            kSettingsNotSavedText + m_iniPath + " (" + FileErrorText(m_settingsSaveError) + ")",
            kSettingsNotSavedCaption, MB_OK | MB_ICONWARNING);
}

void CQeltPrintDoc::CopyCurrentRecord(DisplayRecord& out) const {
    out = m_current;
}

void CQeltPrintDoc::TakeRecord(DisplayRecord record) {
    m_current = record;
    NoteTypedComments(m_current);
    KeepForLastWords();
}

void CQeltPrintDoc::KeepForLastWords() {
    std::lock_guard<std::mutex> lock(m_lastWordsLock);
    m_lastWordsRecord = m_current;
}

// The main thread may be anywhere, so only the copy is read, under its own lock.
void CQeltPrintDoc::WriteSettingsAsLastWords(void* context) {
    CQeltPrintDoc& doc = *static_cast<CQeltPrintDoc*>(context);
    if (!doc.m_saveSettingsOnClose || doc.m_settingsWritten.exchange(true))
        return;
    std::lock_guard<std::mutex> lock(doc.m_lastWordsLock);
    doc.WriteSettings(doc.m_lastWordsRecord);
}

void CQeltPrintDoc::GetDateText(std::string& out) const {
    out = m_dateText;
}

// The data reach files only as data files and the settings file, never through an archive.
void CQeltPrintDoc::Serialize(CArchive&) {}
