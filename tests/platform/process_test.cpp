/*
 * Checks the platform layer's command-line, clock and document helpers. The command line and the
 * clock are state shared by the whole process, so a test that replaces one puts it back before it
 * ends. The document test needs no such step, as it works on a local object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/document.h"

namespace {

TEST(BuildCommandLine, QuotesTheProgramAndArgumentsThatNeedIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* line;
    };
    // The program is quoted in each row; an argument only when it is empty or holds a blank, tab
    // or quote, so {"", "x"} adds "" and a bare x.
    const Case cases[] = {
        {"alone", {}, "\"/opt/q p/qeltprint\""},
        {"switch", {"-D"}, "\"/opt/q p/qeltprint\" -D"},
        {"blank", {"a b"}, "\"/opt/q p/qeltprint\" \"a b\""},
        {"tab", {"a\tb"}, "\"/opt/q p/qeltprint\" \"a\tb\""},
        {"quote", {"a\"b"}, "\"/opt/q p/qeltprint\" \"a\"b\""},
        {"empty", {"", "x"}, "\"/opt/q p/qeltprint\" \"\" x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildCommandLine("/opt/q p/qeltprint", c.args), c.line);
    }
}

TEST(ProcessCommandLine, StartsWithTheQuotedProgramAndCanBeReplaced) {
    const std::string program = CurrentProgramPath();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program[0], '/');
    // Ties the test to the executable's name: renaming the test binary fails here.
    EXPECT_EQ(program.substr(program.rfind('/') + 1), "test_platform");
    EXPECT_EQ(GetProcessCommandLine(), "\"" + program + "\"");
    SetProcessCommandLine("\"/x/y\" -d");
    EXPECT_EQ(GetProcessCommandLine(), "\"/x/y\" -d");
    // With no arguments this gives the quoted program alone, the value found at the start.
    SetProcessCommandLine(BuildCommandLine(program, {}));
}

TEST(Clock, CanBeFixedAndRestored) {
    FixedClock fixed(LocalTime{2003, 7, 5, 9, 5, 30});
    SetClock(&fixed);
    const LocalTime t = GetLocalTime();
    EXPECT_EQ(t.year, 2003);
    EXPECT_EQ(t.month, 7);
    EXPECT_EQ(t.day, 5);
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 30);
    // Drops the pointer to fixed while that local still exists; the year check below then tells
    // real time from 2003.
    SetClock(nullptr);
    const LocalTime now = GetLocalTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
    EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
}

TEST(CDocument, NewDocumentEmptiesThePathAndClearsTheFlag) {
    CDocument doc;
    doc.SetPathName("/a/b.csv");
    // Set first, so that the 0 after OnNewDocument shows a change.
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.IsModified(), 1);
    EXPECT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.IsModified(), 0);
}

}  // namespace
