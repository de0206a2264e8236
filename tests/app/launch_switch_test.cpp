#include "app/launch_switch.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* name;
    const char* commandLine;
    int toolWindow;
};

TEST(LaunchSwitch, ReadsTheSwitchOnlyWhereTheRulesPutIt) {
    const Row rows[] = {
        {"blank then -D", "\"/opt/q/qeltprint\" -D", 1},
        {"blank then -d", "\"/opt/q/qeltprint\" -d", 1},
        {"quoted -D", "\"/opt/q/qeltprint\" \"-D\"", 1},
        {"-D without blank", "\"/opt/q/qeltprint\"-D", 1},
        {"blanks inside are removed", "\"/opt/q/qeltprint\" - D", 1},
        {"trailing blanks", "\"/opt/q/qeltprint\"   -D   ", 1},
        {"-D joined to a file name", "\"/opt/q/qeltprint\" -D data.csv", 0},
        {"quoted -D then another quoted argument", "\"/opt/q/qeltprint\" \"-D\" \"x y.csv\"", 1},
        {"file name then quoted -D", "\"/opt/q/qeltprint\" data.csv \"-D\"", 1},
        {"-D and a stray quote", "\"/opt/q/qeltprint\" -D\"", 0},
        {"program path without quotes", "/opt/q/qeltprint -D", 0},
        {"tab before -D", "\"/opt/q/qeltprint\"\t-D", 0},
        {"slash for the dash", "\"/opt/q/qeltprint\" /D", 0},
        {"more letters", "\"/opt/q/qeltprint\" -DX", 0},
        {"letter alone", "\"/opt/q/qeltprint\" D", 0},
        {"other switch", "\"/opt/q/qeltprint\" -E", 0},
        {"nothing after the path", "\"/opt/q/qeltprint\"", 0},
        {"only blanks after the path", "\"/opt/q/qeltprint\"    ", 0},
        {"empty program path", "\"\" -D", 0},
        {"unclosed program path", "\"/opt/q/qeltprint -D", 0},
        {"empty line", "", 0},
        {"two switches", "\"/opt/q/qeltprint\" -D -D", 0},
        {"multi-byte path", "\"/opt/測定/qeltprint\" -d", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadLaunchSwitch(row.commandLine), row.toolWindow);
    }
}

}  // namespace
