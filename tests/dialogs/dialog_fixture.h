// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_resources.h"
#include "document/doc_fixture.h"
#include "support/fake_ui_host.h"

// The program's resources on a desktop without windows.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetResources(&QeltPrintResources()); }
    void TearDown() override { SetResources(nullptr); }

    // The messages shown so far, in order.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const std::string& step : host.log)
            if (step.rfind("message ", 0) == 0)
                out.push_back(step.substr(8));
        return out;
    }

    FakeUiHost host;
};

// n copies of text.
inline std::string Repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}
