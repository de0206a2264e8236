// SPDX-License-Identifier: MIT
#include "program/headless_qt.h"

#include <unistd.h>

#include <cstdio>

#include "text/printable_name.h"

namespace {

const int kNotWritten = 3;

void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "qeltprint: %s\n", PrintableName(message.toStdString()).c_str());
    // Qt aborts after the handler returns from a fatal message, so the process ends here, without
    // destructors or exit handlers.
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        ::_exit(kNotWritten);
    }
}

}  // namespace

HeadlessGuiApplication::Setup::Setup() {
    qInstallMessageHandler(QuietQtMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Qt keeps references to m_argc and m_argv, so they are members declared before m_app.
HeadlessGuiApplication::HeadlessGuiApplication() : m_app(m_argc, m_argv) {}
