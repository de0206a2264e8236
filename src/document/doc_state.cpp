#include "document/qelt_print_doc.h"
#include "platform/cmdline.h"
#include "platform/settings_place.h"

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
}

CQeltPrintDoc::~CQeltPrintDoc() {
    // First, while the record is still whole.
    if (m_saveSettingsOnClose)
        SaveSettings();
}

void CQeltPrintDoc::CopyCurrentRecord(DisplayRecord& out) const {
    out = m_current;
}

void CQeltPrintDoc::TakeRecord(DisplayRecord record) {
    m_current = record;
}

void CQeltPrintDoc::GetDateText(std::string& out) const {
    out = m_dateText;
}

// The data reach files only as data files and the settings file, never through an archive.
void CQeltPrintDoc::Serialize(CArchive&) {}
