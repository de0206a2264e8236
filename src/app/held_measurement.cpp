// SPDX-License-Identifier: MIT
#include "app/held_measurement.h"

namespace {
// The pointer is borrowed: nothing here deletes it, and nullptr means none.
HeldMeasurement* g_held = nullptr;
}

void SetHeldMeasurement(HeldMeasurement* held) {
    g_held = held;
}

HeldMeasurement* GetHeldMeasurement() {
    return g_held;
}
