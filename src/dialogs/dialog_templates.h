// SPDX-License-Identifier: MIT
#pragma once

#include "framework/resources.h"

// Declares the dialog layouts as constants, each defined once for the program.
extern const DialogTemplate kDisplaySettingsTemplate;
extern const DialogTemplate kAnnotationTemplate;
extern const DialogTemplate kToleranceTemplate;
