// SPDX-License-Identifier: MIT
// A read follows links as a write does. In a sticky, world-writable folder (a shared drop
// folder, /tmp) anyone may put a link at the name a user reads, so only the user's own links
// and those of the folder's owner are followed; else another user could have the user's
// private files drawn into a picture by the watch, or imported as new data.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/measurement_watch.h"
#include "reliability/reliability_fixture.h"

namespace {

class ReadLinkRuleTest : public ReliabilityTest {};

enum Outcome { kRead = 0, kRefused = 1, kOther = 2 };

// Bob (not root) reads a name in a shared folder of root's, where a link leads to a private
// file of his.
TEST_F(ReadLinkRuleTest, TheWatchedNameIsReadUnderTheLinkRuleOfTheUserWhoReads) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to be made";
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    int n = 0;
    for (const LinkOwnerRow& row : kLinkOwnersForBob) {
        SCOPED_TRACE(row.name);
        const std::string base = File("r" + std::to_string(n++)) + "/";
        for (const char* folder : {"", "shared", "bob"})
            ASSERT_EQ(::mkdir((base + folder).c_str(), 0755), 0);
        ASSERT_EQ(::chown((base + "bob").c_str(), kBob, kBob), 0);
        ASSERT_EQ(::chmod((base + "bob").c_str(), 0700), 0);
        const std::string secret = base + "bob/private.csv";
        ASSERT_EQ(WriteBytes(secret, MeasurementText(3)), 1);
        ASSERT_EQ(::chown(secret.c_str(), kBob, kBob), 0);
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        const std::string watched = base + "shared/qelt_data.csv";
        ASSERT_EQ(::symlink("../bob/private.csv", watched.c_str()), 0);
        ASSERT_EQ(::lchown(watched.c_str(), row.linkOwner, row.linkOwner), 0);
        ASSERT_EQ(::chmod((base + "shared").c_str(), 01777), 0);

        // The watch's read, and the import's.
        const int watchRead = AsOtherUser(kBob, {kBob}, [&] {
            std::vector<std::string> lines;
            std::string why;
            if (ReadMeasurementLines(watched, lines, &why))
                return lines.size() == 251u ? kRead : kOther;
            return why == "cannot be read: Permission denied" ? kRefused : kOther;
        });
        EXPECT_EQ(watchRead, row.followed ? kRead : kRefused);
        const int imported = AsOtherUser(kBob, {kBob}, [&] {
            CQeltPrintDoc doc;
            doc.m_saveSettingsOnClose = 0;
            if (doc.ImportDataFile(watched))
                return kRead;
            int error = 0, missing = 0;
            return !CQeltPrintDoc::CheckDataFile(watched, error, missing) && error == EACCES
                       ? kRefused
                       : kOther;
        });
        EXPECT_EQ(imported, row.followed ? kRead : kRefused);
    }
}

}  // namespace
