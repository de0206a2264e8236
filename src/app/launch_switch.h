#pragma once

#include <string>

// 1 when the command line carries the tool-window switch "-D" or "-d" after the quoted program
// path, else 0.
int ReadLaunchSwitch(const std::string& commandLine);
