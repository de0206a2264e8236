// SPDX-License-Identifier: MIT
#pragma once

#include "framework/resources.h"

// The program's menu, shortcuts, toolbar, strings, icons and dialog templates.
const ResourceSet& QeltPrintResources();
