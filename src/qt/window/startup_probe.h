// SPDX-License-Identifier: MIT
#pragma once

// With QELT_EXIT_AFTER_FIRST_PAINT=1 in the environment, the first paint of the main window
// prints the milliseconds since the process started and ends the run.
void NoteFirstPaint();
