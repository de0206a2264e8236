// SPDX-License-Identifier: MIT
#pragma once

// Room for open files under the process's limit (ulimit -n): how many more descriptors it may
// open now, its soft limit less those open; -1 when it has no limit. limit gets the soft limit.
long FreeDescriptors(long& limit);
