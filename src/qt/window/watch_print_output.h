// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "app/watch_loop.h"

class CSingleDocTemplate;

// The print of one measurement that a watching print run took, still to be made. The run's one
// document holds the newest measurement; a print that waited behind a failed one, or is tried
// again after a later one came, first brings its own 251 lines back into the document (as new
// data, read from a private copy that goes at once), so that each page shows its own
// measurement.
class WatchPrintOutput : public WatchOutput {
public:
    // watched: the file the run watches, the document's source of new data again afterwards.
    WatchPrintOutput(CSingleDocTemplate* docTemplate, std::string watched,
                     std::vector<std::string> lines);
    int Put(std::string& why) override;

private:
    // The document holds these lines, brought back when it held others; 0 when they cannot be.
    int HoldLines(std::string& why);

    CSingleDocTemplate* m_template;
    std::string m_watched;
    std::vector<std::string> m_lines;
};
