// SPDX-License-Identifier: MIT
#pragma once

// A watching window's measurement that waits for the user, as the command route sees it: the
// command that takes it now is there only while one waits. The window's watch registers itself;
// the commands never know more of it.
class HeldMeasurement {
public:
    virtual ~HeldMeasurement() = default;
    virtual int Waiting() const = 0;
    // Imports it as Ctrl+N does, unsaved comments asked about first.
    virtual void TakeNow() = 0;
};

// The watch of this run, or nullptr (a run that does not watch).
void SetHeldMeasurement(HeldMeasurement* held);
HeldMeasurement* GetHeldMeasurement();
