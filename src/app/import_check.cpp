// SPDX-License-Identifier: MIT
#include "app/import_check.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "document/qelt_print_doc.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "os/program_options.h"
#include "os/stream_input.h"
#include "text/printable_name.h"

int ImportRunInput(CQeltPrintDoc& doc, const RunInput& input) {
    if (!input.configured)
        return doc.ImportDataFile(input.path);
    doc.OnNewDocument();
    return doc.IsDataValid();
}

std::string ImportFailureText(const RunInput& input, const CQeltPrintDoc& doc) {
    std::string why;
    if (IsPathTooLong(input.path)) {
        why = "the name is too long";
    } else if (!TakenStream(input.path) && ::access(input.path.c_str(), F_OK) != 0 &&
               (errno == ENOENT || errno == ENOTDIR || input.path.empty())) {
        why = "no such file";
    } else {
        // One byte tells whether it can be read, whatever its size, and if not, why: a file that
        // is there but cannot be read is no missing one. The import stops at the first missing
        // or empty line; the lines before it were stored.
        FileImage image;
        if (ReadFileHead(input.path, 1, image))
            why = "data line " + std::to_string(doc.GetPointCount() + 1) + " is missing or empty";
        else
            why = "unreadable: " +
                  FileErrorText(errno == EINVAL || errno == 0 ? kNotRegularFile : errno);
    }
    // An empty name is shown as one, so the line still says which input it is about.
    return (input.path.empty() ? std::string("''") : PrintableName(input.path)) + ": " + why +
           (input.configured ? " (the QELT output file of the settings)" : "");
}
