// SPDX-License-Identifier: MIT
#include "os/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Written(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
}

TEST(ProgressLine, ShowsOnATerminalOnceARunHasTakenASecond) {
    struct Case {
        const char* name;
        bool terminal;
        std::size_t total;
        const char* written;
    };
    // Files 1 and 2 are done within the first second, 3 after it, then a message clears the
    // line, then file 4 is done and the run ends.
    const Case cases[] = {
        {"terminal", true, 4, "\rqeltprint: 3 of 4 files\r\033[K\rqeltprint: 4 of 4 files\r\033[K"},
        {"file_or_pipe", false, 4, ""},
        {"one_file", true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        double now = 100.0;
        {
            ProgressLine line(c.total, out, c.terminal, [&now] { return now; });
            now = 100.4;
            line.Done(1);
            now = 100.99;
            line.Done(2);
            now = 101.0;
            line.Done(3);
            line.Clear();
            line.Clear();  // nothing to take away a second time
            now = 130.0;
            line.Done(4);
        }
        EXPECT_EQ(Written(out), c.written);
        std::fclose(out);
    }
}

}  // namespace
