// SPDX-License-Identifier: MIT
#include "app/reference_run.h"

#include "app/import_check.h"
#include "document/qelt_print_doc.h"
#include "text/printable_name.h"

// Turns a measurement file into the trace that documents are compared with, and words the outcome
// of the comparison. LoadReference copies frequencies and levels point by point out of a temporary
// document, and sets out only on success. TakeRunReference reads the tolerance first and sets the
// run's reference once both steps succeed. SayVerdict and VerdictSuffix ask a document for its
// verdict and add nothing when it has none.
int LoadReference(const std::string& path, const Tolerance& tolerance,
                  std::shared_ptr<const ReferenceTrace>& out, std::string& why) {
    // A document of its own does the import, so the reference is read exactly as a measurement
    // is; it leaves the settings as they are.
    CQeltPrintDoc doc;
    doc.m_saveSettingsOnClose = 0;
    const RunInput input = {path, false};
    if (!ImportRunInput(doc, input)) {
        why = ImportFailureText(input, doc);
        return 0;
    }
    auto ref = std::make_shared<ReferenceTrace>();
    ref->path = path;
    ref->tolerance = tolerance;
    for (int k = 0; k < ReferenceTrace::kPointCount; ++k) {
        ref->freqs[k] = doc.GetFreq(k);
        ref->levels[k] = doc.GetLevel(k);
    }
    out = std::move(ref);
    return 1;
}

int TakeRunReference(const std::string& path, const std::string& tolerance, std::string& why,
                     int& status) {
    if (path.empty())
        return 1;
    Tolerance band;
    // An empty tolerance is not an error: the band keeps the defaults of Tolerance.
    if (!tolerance.empty() && !ReadTolerance(tolerance, band)) {
        why = "--tolerance takes DB or UPPER,LOWER in dB (3, 1.5, 2,4), not '" +
              PrintableName(tolerance) + "'";
        status = 1;
        return 0;
    }
    std::shared_ptr<const ReferenceTrace> ref;
    if (!LoadReference(path, band, ref, why)) {
        why = "the reference " + why;
        status = 2;
        return 0;
    }
    SetRunReference(ref);
    return 1;
}

std::string VerdictSuffix(const CQeltPrintDoc& doc) {
    Verdict verdict;
    return doc.GetVerdict(verdict) ? ": " + VerdictWord(verdict) : std::string();
}

int SayVerdict(const CQeltPrintDoc& doc, const std::string& name, std::FILE* out) {
    Verdict verdict;
    if (!doc.GetVerdict(verdict))
        return 0;
    std::fprintf(out, "%s: %s\n", PrintableName(name).c_str(), VerdictWord(verdict).c_str());
    // Output to a pipe or file is buffered, so without this a reader would get the line late.
    std::fflush(out);
    return verdict.kind != Verdict::kPass;
}
