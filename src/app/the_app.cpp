// SPDX-License-Identifier: MIT
#include "app/qelt_print_app.h"

CQeltPrintApp theApp;
