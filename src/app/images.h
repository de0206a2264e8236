#pragma once

// The program's own pictures as XPM arrays.
extern const char* const kToolbarStrip[];
extern const char* const kAppIcon[];
extern const char* const kDocIcon[];
