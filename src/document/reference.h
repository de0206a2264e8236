// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

// How far a measurement may lie from its reference, in dB: up to upper above it and down to
// lower below it, both limits counted as within.
struct Tolerance {
    double upper = 3.0;
    double lower = 3.0;
};

// A measurement to compare others with: the 251 points of a file that imported, and the band.
struct ReferenceTrace {
    enum { kPointCount = 251 };
    std::string path;
    double freqs[kPointCount] = {};
    double levels[kPointCount] = {};
    Tolerance tolerance;
};

// What a comparison with the reference found.
struct Verdict {
    enum Kind { kPass, kFail, kOtherFrequencies };
    Kind kind = kPass;
    int point = 0;           // of the largest deviation, from 0; the first of equal ones
    double freq = 0.0;       // its frequency
    double deviation = 0.0;  // the measurement's level less the reference's there, in dB
    bool outside[ReferenceTrace::kPointCount] = {};  // the points beyond the band
};

// Compares 251 points with the reference, point by point. Only files of the same frequencies
// are compared: a curve of other frequencies is not guessed between the reference's points.
Verdict JudgeMeasurement(const double* freqs, const double* levels, const ReferenceTrace& ref);

// "3" for 3 dB either side, "2,4" for 2 dB above and 4 below (signs may be written: "+2,-4").
// 1, or 0 for any other text.
int ReadTolerance(const std::string& text, Tolerance& out);
// "+2.0 / -4.0 dB".
std::string ToleranceText(const Tolerance& tolerance);
// "2,4" or "1.25,3", as ReadTolerance reads it back, every digit kept.
std::string ToleranceValue(const Tolerance& tolerance);

// The verdict as the page and the window show it: "合格", "不合格  No. 126  12,600 Hz  -4.2 dB",
// or that the frequencies differ.
std::string VerdictText(const Verdict& verdict);
// The verdict as a run without a window prints it after the name: "pass",
// "fail, -4.2 dB at 12,600 Hz", "not compared, the frequencies differ from the reference".
std::string VerdictWord(const Verdict& verdict);

// Every document made after this starts with the reference (null: none). Set once, before the
// run makes its documents.
void SetRunReference(std::shared_ptr<const ReferenceTrace> reference);
std::shared_ptr<const ReferenceTrace> RunReference();
