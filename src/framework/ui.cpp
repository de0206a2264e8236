// SPDX-License-Identifier: MIT
#include "framework/ui.h"

namespace {

// Holds the desktop host and the trace sink shared by the framework; the host is borrowed, and
// steps go unreported while no sink is set.
UiHost* g_host = nullptr;

std::function<void(const char*)>& TraceSink() {
    static std::function<void(const char*)> sink;
    return sink;
}

}  // namespace

void SetUiHost(UiHost* host) {
    g_host = host;
}

UiHost* GetUiHost() {
    return g_host;
}

void SetFrameworkTrace(std::function<void(const char*)> sink) {
    TraceSink() = std::move(sink);
}

void FrameworkTrace(const char* step) {
    if (TraceSink())
        TraceSink()(step);
}
