// SPDX-License-Identifier: MIT
#include "app/import_check.h"

#include <unistd.h>

#include "document/qelt_print_doc.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "os/program_options.h"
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
    } else if (::access(input.path.c_str(), F_OK) != 0) {
        why = "no such file";
    } else {
        // One byte tells whether it can be read, whatever its size. The import stops at the
        // first missing or empty line; the lines before it were stored.
        FileImage image;
        why = !ReadFileHead(input.path, 1, image)
                  ? "cannot be read"
                  : "data line " + std::to_string(doc.GetPointCount() + 1) + " is missing or empty";
    }
    // An empty name is shown as one, so the line still says which input it is about.
    return (input.path.empty() ? std::string("''") : PrintableName(input.path)) + ": " + why +
           (input.configured ? " (the QELT output file of the settings)" : "");
}
