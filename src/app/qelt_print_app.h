#pragma once

#include "framework/win_app.h"

class CQeltPrintApp : public CWinApp {
public:
    CQeltPrintApp();

    int InitInstance() override;
    void OnAppAbout();

protected:
    const CmdTable* GetCommandTable() const override;
};

// The program's one application object.
extern CQeltPrintApp theApp;
