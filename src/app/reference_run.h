// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "document/reference.h"

class CQeltPrintDoc;

// The exit status of a run whose measurements were all made, one or more of them out of
// tolerance or not comparable with the reference; a failure of the run itself goes first.
const int kOutOfTolerance = 5;

// Reads the file at path as a reference, by the rules a data import follows: 1, or 0 with the
// import's reason ("ref.csv: data line 12 is missing or empty").
int LoadReference(const std::string& path, const Tolerance& tolerance,
                  std::shared_ptr<const ReferenceTrace>& out, std::string& why);

// Sets the reference of the whole run from --reference and --tolerance: 1 (also without a
// reference), or 0 with a reason and the exit status for it (1 a tolerance that cannot be read,
// 2 a reference that does not import).
int TakeRunReference(const std::string& path, const std::string& tolerance, std::string& why,
                     int& status);

// "m.csv: pass", or "m.csv: fail, -4.2 dB at 12,600 Hz", on a line of its own to out, when the
// document has a reference and valid data. 1 when it said something other than pass.
int SayVerdict(const CQeltPrintDoc& doc, const std::string& name, std::FILE* out);
// The verdict after a line's text, "NAME: pass", empty without a reference.
std::string VerdictSuffix(const CQeltPrintDoc& doc);
