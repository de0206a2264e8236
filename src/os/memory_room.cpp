// SPDX-License-Identifier: MIT
#include "os/memory_room.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The text of a file of /proc or /sys (whose size says nothing), or "" when it cannot be read.
std::string SystemText(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "re")) {
        char piece[4096];
        // Reads until fread returns 0, so no size is needed beforehand. A read error ends the loop
        // too, and the text read before it is still returned.
        for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, f)) > 0;) text.append(piece, n);
        std::fclose(f);
    }
    return text;
}

// The leading decimal number of text, or kNoMemoryLimit when it has none.
std::uint64_t NumberAt(const std::string& text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // A word such as "max" ends here, as does empty text, so an unlimited cgroup and an unreadable
    // file both come out as kNoMemoryLimit.
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return kNoMemoryLimit;
    std::uint64_t n = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
        // Tests before multiplying, since n * 10 + digit would wrap. With n at
        // 1844674407370955161, a digit 5 still fits and gives exactly UINT64_MAX, while a digit 6
        // returns kNoMemoryLimit.
        if (n > (kNoMemoryLimit - digit) / 10)
            return kNoMemoryLimit;
        n = n * 10 + digit;
    }
    return n;
}

// Subtraction that stops at 0: a limit of 50 with 70 used gives 0, where plain unsigned arithmetic
// would wrap to a huge room. No limit stays no limit, whatever is used.
std::uint64_t Less(std::uint64_t limit, std::uint64_t used) {
    if (limit == kNoMemoryLimit)
        return kNoMemoryLimit;
    return used >= limit ? 0 : limit - used;
}

// The room under the cgroup's limit, for the first version of cgroups and the second.
std::uint64_t CgroupRoom() {
    bool firstVersion = false;
    const std::string group = MemoryCgroupOf(SystemText("/proc/self/cgroup"), firstVersion);
    if (group.empty())
        return kNoMemoryLimit;
    const std::string base = firstVersion ? "/sys/fs/cgroup/memory" : "/sys/fs/cgroup";
    const char* limitName = firstVersion ? "/memory.limit_in_bytes" : "/memory.max";
    const char* usedName = firstVersion ? "/memory.usage_in_bytes" : "/memory.current";
    // In a container the cgroup's own folder is usually the root of what it sees.
    for (const std::string& folder : {base + group, base}) {
        // For the group "/a" under the second version this tries /sys/fs/cgroup/a/memory.max, then
        // /sys/fs/cgroup/memory.max. The first limit file with text in it decides, even when it
        // says "max".
        const std::string limit = SystemText(folder + limitName);
        if (limit.empty())
            continue;
        const std::uint64_t used = CgroupBytesOf(SystemText(folder + usedName));
        // An unreadable usage counts as 0, which leaves the whole limit as room. Passing
        // kNoMemoryLimit on as the usage would make the room 0.
        return Less(CgroupBytesOf(limit), used == kNoMemoryLimit ? 0 : used);
    }
    return kNoMemoryLimit;
}

}  // namespace

std::uint64_t MemAvailableOf(const std::string& meminfo) {
    const std::string key = "MemAvailable:";
    for (std::size_t at = 0; at < meminfo.size();) {
        // The key is compared only at the start of a line, because at moves from one line start to
        // the next.
        if (meminfo.compare(at, key.size(), key) == 0) {
            const std::uint64_t kib = NumberAt(meminfo, at + key.size());
            // The file counts in units of 1024 bytes, so 2048 becomes 2097152. A number too large
            // to multiply without wrapping is taken as no limit.
            return kib == kNoMemoryLimit || kib > kNoMemoryLimit / 1024 ? kNoMemoryLimit
                                                                        : kib * 1024;
        }
        const std::size_t end = meminfo.find('\n', at);
        at = end == std::string::npos ? meminfo.size() : end + 1;
    }
    return kNoMemoryLimit;
}

std::uint64_t CgroupBytesOf(const std::string& text) {
    return NumberAt(text, 0);
}

// A line that names the memory controller wins at once: "4:cpu,memory:/a" gives "/a" and sets
// firstVersion. The path of a "0::/b" line is only remembered, and returned when no line names
// memory, because both kinds can stand in one file. With neither, the result is empty and
// firstVersion is false.
std::string MemoryCgroupOf(const std::string& selfCgroup, bool& firstVersion) {
    std::string unified;
    for (std::size_t at = 0; at < selfCgroup.size();) {
        std::size_t end = selfCgroup.find('\n', at);
        if (end == std::string::npos)
            end = selfCgroup.size();
        const std::string line = selfCgroup.substr(at, end - at);
        at = end + 1;
        // hierarchy-ID:controllers:path
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        std::size_t from = 0;
        for (std::size_t comma; from <= controllers.size(); from = comma + 1) {
            comma = controllers.find(',', from);
            if (comma == std::string::npos)
                comma = controllers.size();
            if (controllers.compare(from, comma - from, "memory") == 0 && comma - from == 6) {
                firstVersion = true;
                return path;
            }
        }
        if (line.compare(0, 3, "0::") == 0)
            unified = path;
    }
    firstVersion = false;
    return unified;
}

MemoryRoom MemoryRoomNow() {
    MemoryRoom room;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // statm: the size of the mapped address space, in pages.
        const std::uint64_t pages = NumberAt(SystemText("/proc/self/statm"), 0);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        // When the mapped size cannot be found, the whole limit counts as used. The room is then
        // 0, which holds WorkersThatFit to one worker if a worker costs any address space.
        const std::uint64_t mapped = pages == kNoMemoryLimit || pageSize <= 0
                                         ? static_cast<std::uint64_t>(limit.rlim_cur)
                                         : pages * static_cast<std::uint64_t>(pageSize);
        room.addressSpace = Less(static_cast<std::uint64_t>(limit.rlim_cur), mapped);
    }
    // kNoMemoryLimit is the largest value, so a reading that gave nothing never beats one that
    // did.
    room.resident = std::min(MemAvailableOf(SystemText("/proc/meminfo")), CgroupRoom());
    return room;
}

int WorkersThatFit(int asked, const MemoryRoom& room, const WorkerCost& each,
                   std::uint64_t reserve) {
    // fit starts at asked, or at 1 for zero and negative values, and only shrinks from there, so
    // the cast back to int cannot overflow.
    std::uint64_t fit = asked > 1 ? static_cast<std::uint64_t>(asked) : 1;
    // A cost of 0 skips the test, which also avoids dividing by zero. With a room of 1000, a
    // reserve of 200 and 300 for each worker, 800 / 300 lets 2 fit.
    if (room.addressSpace != kNoMemoryLimit && each.addressSpace > 0)
        fit = std::min(fit, Less(room.addressSpace, reserve) / each.addressSpace);
    if (room.resident != kNoMemoryLimit && each.resident > 0)
        fit = std::min(fit, room.resident / 2 / each.resident);
    return fit < 1 ? 1 : static_cast<int>(fit);
}
