// SPDX-License-Identifier: MIT
#include "os/module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "os/file.h"
#include "text/text.h"

namespace {

struct MachineName {
    std::uint16_t machine;
    const char* name;
};
// Used only to word the refusal. A machine that is not listed can still match the program's own,
// and Describe then gives its number.
const MachineName kMachineNames[] = {
    {EM_X86_64, "x86-64"},    {EM_386, "i386"},    {EM_AARCH64, "AArch64"},  {EM_ARM, "ARM"},
    {EM_PPC64, "PowerPC 64"}, {EM_PPC, "PowerPC"}, {EM_RISCV, "RISC-V"},     {EM_S390, "S/390"},
    {EM_MIPS, "MIPS"},        {258, "LoongArch"},  {EM_SPARCV9, "SPARC V9"}, {EM_IA_64, "IA-64"},
};

// What the loader asks of a file before it maps any of it: the first bytes of an ELF header,
// the same in both classes.
struct Identity {
    unsigned char elfClass = 0;
    unsigned char byteOrder = 0;
    std::uint16_t machine = 0;
};

// Gives, for example, "AArch64, 64-bit". Byte order is mentioned only when it is big-endian.
std::string Describe(const Identity& id) {
    std::string name;
    for (const MachineName& m : kMachineNames)
        if (m.machine == id.machine)
            name = m.name;
    if (name.empty())
        name = "machine " + std::to_string(id.machine);
    name += id.elfClass == ELFCLASS32 ? ", 32-bit" : id.elfClass == ELFCLASS64 ? ", 64-bit" : "";
    name += id.byteOrder == ELFDATA2MSB ? ", big-endian" : "";
    return name;
}

// Fills all n bytes or fails: pread may return fewer than asked, so the loop goes on from what it
// has, and the end of the file before n counts as failure. The descriptor's own offset does not
// move.
bool ReadAt(int fd, void* into, std::size_t n, off_t at) {
    char* bytes = static_cast<char*>(into);
    for (std::size_t got = 0; got < n;) {
        const ssize_t r = ::pread(fd, bytes + got, n - got, at + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// The identity of the ELF file open at fd, when it is one.
bool IdentityOf(int fd, Identity& id) {
    // The four bytes after the identification are the object type and the machine, two bytes each,
    // at the same place in 32-bit and 64-bit files.
    unsigned char head[EI_NIDENT + 4];
    if (!ReadAt(fd, head, sizeof head, 0) || std::memcmp(head, ELFMAG, SELFMAG) != 0)
        return false;
    id.elfClass = head[EI_CLASS];
    id.byteOrder = head[EI_DATA];
    // The number is put together by the file's own byte order, so that a file for a foreign
    // machine is named correctly. The bytes 3E 00 in a little-endian file and 00 3E in a
    // big-endian one both give 62.
    const unsigned lo = head[EI_NIDENT + 2], hi = head[EI_NIDENT + 3];
    id.machine =
        static_cast<std::uint16_t>(id.byteOrder == ELFDATA2MSB ? (lo << 8) | hi : (hi << 8) | lo);
    return true;
}

// The program's own identity, which a module must share.
bool OwnIdentity(Identity& id) {
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = IdentityOf(fd, id);
    ::close(fd);
    return ok;
}

// Why the file or folder st may have been put there or changed by another user, or "".
std::string OthersMayChange(const struct stat& st) {
    // The effective user is compared, since that is whose rights the loaded code would run with.
    // Root's files pass for everyone.
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    // In a sticky folder nobody may rename or remove what is not theirs.
    const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
    // Write permission for the group is refused as well as for others: a folder of mode 0775 is a
    // problem, one of mode 1777 is not. The sticky bit excuses folders only, never a file.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !sticky) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return std::string("may be written by other users (mode ") + mode + ")";
    }
    return std::string();
}

// The folders from the module's own up to the first that holds the program's folder.
std::string FoldersProblem(const std::string& real, const std::string& programFolder) {
    std::string folder = FolderOfPath(real);
    while (!folder.empty()) {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0)
            return "its folder " + folder + ": " + std::strerror(errno);
        const std::string problem = OthersMayChange(st);
        if (!problem.empty())
            return "its folder " + folder + " " + problem;
        // Tested after the folder has been judged, so the shared folder is checked too. For
        // /opt/q/lib/m.so and the program folder /opt/q/bin/, the walk judges /opt/q/lib/ and
        // /opt/q/ and stops there. Without a closer shared folder it ends at "/".
        if (programFolder.compare(0, folder.size(), folder) == 0 || folder == "/")
            break;
        folder = FolderOfPath(folder.substr(0, folder.size() - 1));
    }
    return std::string();
}

// Why the ELF file open at fd, size bytes long, is no whole shared object for this machine.
std::string ObjectProblem(int fd, off_t size) {
    Identity mine, own;
    if (size < EI_NIDENT + 4)
        return "file too short";
    if (!IdentityOf(fd, mine))
        return "invalid ELF header";
    if (!OwnIdentity(own))
        return "the program's own file cannot be read from /proc/self/exe";
    // Must come before the full header is read: ElfW types have the layout and byte order of the
    // running program, so a foreign file's fields would be misread.
    if (mine.elfClass != own.elfClass || mine.byteOrder != own.byteOrder ||
        mine.machine != own.machine)
        return "a module for another machine (" + Describe(mine) + "; this one is " +
               Describe(own) + ")";
    ElfW(Ehdr) header;
    if (size < static_cast<off_t>(sizeof header) || !ReadAt(fd, &header, sizeof header, 0))
        return "file too short";
    if (header.e_type != ET_DYN)
        return "not a shared object";
    // The table is read below as an array of ElfW(Phdr), which works only when the file's entries
    // have exactly that size. A file with no entries has nothing to map.
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0)
        return "invalid ELF header";
    const std::uint64_t end = static_cast<std::uint64_t>(size);
    const std::uint64_t tableSize = static_cast<std::uint64_t>(header.e_phnum) * sizeof(ElfW(Phdr));
    const std::string cut = "cut short at " + std::to_string(end) + " bytes: ";
    // Written as a subtraction because e_phoff comes from the file and adding to it could wrap. In
    // a file of 1000 bytes, a table of 168 at offset 900 is refused, as only 100 are left.
    if (header.e_phoff > end || tableSize > end - header.e_phoff)
        return cut + "its program headers lie beyond its end";
    std::vector<ElfW(Phdr)> table(header.e_phnum);
    if (!ReadAt(fd, table.data(), tableSize, static_cast<off_t>(header.e_phoff)))
        return cut + "its program headers cannot be read";
    std::uint64_t reach = 0;
    for (const ElfW(Phdr) & segment : table) {
        // A segment with no bytes in the file, such as one of zeroed memory alone, needs nothing
        // from it, so its offset does not matter.
        if (segment.p_filesz == 0)
            continue;
        // In a file of 4096 bytes, a segment of 200 bytes at offset 4000 is cut short, and the
        // reason says that it reaches to byte 4200.
        if (segment.p_offset > end || segment.p_filesz > end - segment.p_offset) {
            const std::uint64_t last = segment.p_offset + segment.p_filesz;
            reach = last > reach ? last : reach;
        }
    }
    if (reach > 0)
        return cut + "its segments reach to byte " + std::to_string(reach) +
               ", so it is no whole shared object";
    return std::string();
}

}  // namespace

// Works in steps: the path is looked up, its links are resolved, and the resolved file is opened
// and judged through that descriptor. An empty reason means no problem so far, so each later check
// runs only while it is empty and the first problem is the one reported. real stays empty unless
// all of them pass.
int CheckModuleFile(const std::string& path, const std::string& programFolder, std::string& real,
                    std::string& reason) {
    real.clear();
    reason.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return 0;
    }
    // The loader would wait for ever on a FIFO put in the module's place.
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
        reason = FileErrorText(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
        return 0;
    }
    // Given a null buffer, realpath allocates the result itself, so it is copied and freed at
    // once.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        reason = std::strerror(errno);
        return 0;
    }
    const std::string file = resolved;
    std::free(resolved);
    // The path has no links left, so O_NOFOLLOW fails if its last part has become one since.
    // O_NONBLOCK keeps the open from waiting should a FIFO stand there by now.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    // fstat fills st again from the open file. The checks of type, owner, mode and size below
    // therefore concern the file that is read, not whatever stat saw earlier.
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // errno is turned into text before close, which may change it.
        reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    if (!S_ISREG(st.st_mode))
        reason = FileErrorText(kNotRegularFile);
    if (reason.empty() && !OthersMayChange(st).empty())
        reason = "it " + OthersMayChange(st);
    if (reason.empty())
        reason = FoldersProblem(file, programFolder);
    // Reads through fd, so the descriptor is closed only after this last check.
    if (reason.empty())
        reason = ObjectProblem(fd, st.st_size);
    ::close(fd);
    if (!reason.empty())
        return 0;
    real = file;
    return 1;
}
