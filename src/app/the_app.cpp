#include "app/qelt_print_app.h"

CQeltPrintApp theApp;
