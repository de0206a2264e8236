// SPDX-License-Identifier: MIT
#pragma once

#include "framework/win_app.h"

class CQeltPrintApp : public CWinApp {
public:
    CQeltPrintApp();

    int InitInstance() override;
    // The document template of the program, as InitInstance adds it; for a run that makes its
    // documents itself (the watching print run).
    void AddQeltDocTemplate();
    void OnAppAbout();
    // The desktop went away and the run ends now, with no window left to close and nobody to
    // ask: the unsaved comments go to a recovery file and the settings to their file, each said
    // on standard error, and the document's end writes nothing more.
    void SaveWithoutDesktop();

protected:
    const CmdTable* GetCommandTable() const override;
};

// The program's one application object.
extern CQeltPrintApp theApp;
