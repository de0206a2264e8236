// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The lines a watching run writes on standard output (a picture's name, a print done) are a
// report, not the job: a reader that goes away (`| head -1`) must not end the run. The
// broken-pipe signal is ignored from here on, so a write to a closed pipe fails instead.
void IgnoreBrokenPipe();

// Writes line and a line end to standard output, flushed at once. When standard output cannot
// take it, says so once on standard error and writes nothing more there; the run goes on.
void WriteReportLine(const std::string& line);
