// SPDX-License-Identifier: MIT
#include "os/memory_room.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Checks how the room left in memory is read and how many worker threads fit in it. The first test
// feeds literal text to the parsers, so its results don't depend on the machine, and the second
// feeds made-up rooms to the worker arithmetic. The last takes live readings in a forked child
// that limits its own address space. In all three, kNoMemoryLimit stands for a bound that isn't
// there.
constexpr std::uint64_t kMiB = 1ull << 20;

TEST(MemoryRoomTest, ReadingsOfTheSystemsFiles) {
    const std::string meminfo =
        "MemTotal:       24677384 kB\nMemFree:        19825612 kB\n"
        "MemAvailable:   23743724 kB\nBuffers:          102372 kB\n";
    EXPECT_EQ(MemAvailableOf(meminfo), 23743724ull * 1024);
    EXPECT_EQ(MemAvailableOf("MemTotal: 100 kB\n"), kNoMemoryLimit);
    EXPECT_EQ(MemAvailableOf(""), kNoMemoryLimit);

    struct Row {
        const char* text;
        std::uint64_t bytes;
    };
    // Text without a usable number reads as no limit, not as zero, which would mean no room at
    // all. 9223372036854771712 still fits in 64 bits and comes back unchanged, while the row of
    // nines overflows and counts as no limit.
    const Row limits[] = {
        {"max\n", kNoMemoryLimit},
        {"536870912\n", 512 * kMiB},
        {"9223372036854771712\n", 9223372036854771712ull},
        {"99999999999999999999999\n", kNoMemoryLimit},
        {"", kNoMemoryLimit},
    };
    for (const Row& row : limits) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CgroupBytesOf(row.text), row.bytes);
    }

    struct Group {
        const char* name;
        const char* selfCgroup;
        std::string path;
        bool firstVersion;
    };
    const Group groups[] = {
        {"second version", "0::/user.slice/session-2.scope\n", "/user.slice/session-2.scope",
         false},
        {"first version, the memory controller alone",
         "5:devices:/\n4:memory:/process_api/1d25\n0::/\n", "/process_api/1d25", true},
        {"first version, memory among others", "3:cpu,memory:/a\n", "/a", true},
        {"a controller whose name only begins so", "3:memory_extra:/x\n0::/y\n", "/y", false},
        {"none", "", "", false},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.name);
        // Starts as the opposite of the expected value, so the call has to write it in each row,
        // the empty text included, for the check below to pass.
        bool firstVersion = !g.firstVersion;
        EXPECT_EQ(MemoryCgroupOf(g.selfCgroup, firstVersion), g.path);
        EXPECT_EQ(firstVersion, g.firstVersion);
    }
}

// Whichever memory is the narrowest decides, never beyond what was asked, and at least the one
// thread that asks is there.
TEST(MemoryRoomTest, WorkersThatFitTheNarrowestRoom) {
    const WorkerCost cost = {96 * kMiB, 16 * kMiB};
    const std::uint64_t reserve = 64 * kMiB;
    struct Row {
        const char* name;
        int asked;
        MemoryRoom room;
        int fit;
    };
    // The reserve comes off the address space first: 64 + 288 + 50 MiB less 64 leaves 338, and 338
    // / 96 rounds down to 3. Of resident memory half counts: 161 MiB halves to 80.5, and 80.5 / 16
    // rounds down to 5. With 10 MiB the subtraction must not wrap around.
    const Row rows[] = {
        {"no limit", 15, {kNoMemoryLimit, kNoMemoryLimit}, 15},
        {"one asked", 1, {kNoMemoryLimit, kNoMemoryLimit}, 1},
        {"none asked", 0, {kNoMemoryLimit, kNoMemoryLimit}, 1},
        {"address space for three beside the reserve",
         15,
         {(64 + 3 * 96 + 50) * kMiB, kNoMemoryLimit},
         3},
        {"address space for none", 15, {100 * kMiB, kNoMemoryLimit}, 1},
        {"address space less than the reserve", 15, {10 * kMiB, kNoMemoryLimit}, 1},
        {"no address space left", 1024, {0, kNoMemoryLimit}, 1},
        {"half the resident room for five", 1024, {kNoMemoryLimit, 2 * 5 * 16 * kMiB + kMiB}, 5},
        {"resident room narrower than the address space", 15, {100000 * kMiB, 64 * kMiB}, 2},
        {"address space narrower than the resident room",
         15,
         {(64 + 2 * 96) * kMiB, 100000 * kMiB},
         2},
        {"room beyond what was asked", 4, {100000 * kMiB, 100000 * kMiB}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WorkersThatFit(row.asked, row.room, cost, reserve), row.fit);
    }
}

}  // namespace

namespace {

// The room under an address-space limit is the limit less what the process has mapped.
TEST(MemoryRoomTest, AddressSpaceRoomIsTheLimitLessWhatIsMapped) {
    // The limit is set in a child because it would otherwise bind the tests that follow in this
    // process. The child reports through its exit code, and _exit keeps it from running the exit
    // handlers inherited from the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (MemoryRoomNow().addressSpace != kNoMemoryLimit)
            ::_exit(2);
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        // The first field of statm is the mapped size in pages, so it is scaled to bytes, the unit
        // RLIMIT_AS counts in.
        const rlim_t mapped =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const struct rlimit limit = {mapped + 200 * kMiB, mapped + 200 * kMiB};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        // The lower bound leaves 10 MiB for what gets mapped between the statm reading and this
        // one.
        const std::uint64_t room = MemoryRoomNow().addressSpace;
        ::_exit(room > 190 * kMiB && room <= 200 * kMiB ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another room, 2: a limit without one, 3: no limit set";
}

}  // namespace
