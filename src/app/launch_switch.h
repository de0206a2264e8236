// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "framework/win_app.h"

// 1 when the command line carries the tool-window switch "-D" or "-d" after the quoted program
// path, else 0.
int ReadLaunchSwitch(const std::string& commandLine);

// The framework's reading of the command line that leaves the launch switch to the frame: the
// arguments that make up the switch ("-D", or "-" and "D", or one quoted "- D") name no file.
class CQeltCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const std::string& param, int flag, int last) override;
};
