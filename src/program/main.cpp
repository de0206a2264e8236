// SPDX-License-Identifier: MIT
#include "program/program.h"

// Passes the arguments on; QeltPrintMain's result becomes the exit status.
int main(int argc, char** argv) {
    return QeltPrintMain(argc, argv);
}
