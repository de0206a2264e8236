// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The files the program is made of, which no save may write over.

// The window module's file for the program file at programPath: beside it (the build tree, or
// a copy of the program with its module), or where an installed tree keeps it; empty when
// programPath names no folder.
std::string WindowModulePathOf(const std::string& programPath);
// The running program's window module.
std::string WindowModulePath();
