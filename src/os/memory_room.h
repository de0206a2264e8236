// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// What a run may still take of the machine's memory, in bytes, for choosing how much work it
// has on its way at once.
constexpr std::uint64_t kNoMemoryLimit = UINT64_MAX;
struct MemoryRoom {
    // Under the address-space limit (ulimit -v), beyond what the process has mapped now.
    std::uint64_t addressSpace = kNoMemoryLimit;
    // Under the cgroup's memory limit and within the memory the system has available.
    std::uint64_t resident = kNoMemoryLimit;
};
MemoryRoom MemoryRoomNow();

// What one more worker takes: the address space it maps (its stack, its allocator's arena, its
// working memory) and the part of it that it keeps resident.
struct WorkerCost {
    std::uint64_t addressSpace;
    std::uint64_t resident;
};

// How many workers of that cost fit into room, never more than asked and at least one (the
// thread that asks does the work then). reserve is kept back under the address-space limit for
// the rest of the run, and half the resident room for the rest of the machine.
int WorkersThatFit(int asked, const MemoryRoom& room, const WorkerCost& each,
                   std::uint64_t reserve);

// The readings behind MemoryRoomNow, from the texts of the system's files: MemAvailable of
// /proc/meminfo; a cgroup's limit (memory.max, or memory.limit_in_bytes of the first version),
// "max" or a number of bytes; the cgroup path of the memory controller in /proc/self/cgroup.
// kNoMemoryLimit where the text gives nothing.
std::uint64_t MemAvailableOf(const std::string& meminfo);
std::uint64_t CgroupBytesOf(const std::string& text);
std::string MemoryCgroupOf(const std::string& selfCgroup, bool& firstVersion);
