// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "document/reference.h"

class CCmdUI;
class CFrameWnd;

// The window's reference lasts to its next run in a file of its own beside the settings file
// (qeltprint.ini: qeltprint.reference), which thus keeps its fourteen lines: the reference's
// path and its band ("2.0,4.0"), a line each. Empty without a settings path.
std::string KeptReferencePath(const std::string& iniPath);
// Keeps ref there, or removes the file for null; 1, or 0 with errno's value in error.
int KeepReference(const std::string& iniPath, const ReferenceTrace* ref, int& error);
// The reference kept there: 1 with it, 0 when none is kept, or 0 with why when the kept one no
// longer imports or its file cannot be read.
int TakeKeptReference(const std::string& iniPath, std::shared_ptr<const ReferenceTrace>& out,
                      std::string& why);
// For a window run without --reference: the kept reference for the whole run; one that no
// longer imports is named on standard error and the run goes on without.
void TakeKeptRunReference();

// The File menu's commands: a chooser for the file, the band, the comparison drawn at once and
// kept; and its removal.
void OnChooseReference(CFrameWnd* frame);
void OnClearReference(CFrameWnd* frame);
void OnUpdateClearReference(CFrameWnd* frame, CCmdUI& ui);
