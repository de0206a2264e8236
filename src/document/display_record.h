// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "draw/types.h"

// The display and annotation record: a plain value, copied member by member.
struct DisplayRecord {
    COLORREF colors[5] = {0, 0, 0, 0, 0};  // 0 outer frame, 1 grid, 2 data line; 3, 4 stored only
    int widths[5] = {0, 0, 0, 0, 0};
    std::string dataPath;  // the QELT output file
    std::string title;     // print title
    std::string workDir;   // folder in which the file choosers open
    std::string fileName;  // saved data file last read or written; empty for new data
    std::string comment1;
    std::string comment2;
    std::string comment3;
    int hasFileName = 0;  // 1 when fileName names a file that was read or written
};
