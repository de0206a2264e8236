// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

// The message handler of the runs without a window. Qt's own notes (an unset runtime folder,
// font configuration) are not theirs to report: stderr carries only the program's messages and
// Qt's real failures. Qt's fatal messages (a platform plugin that cannot be loaded when memory
// is short, say) end the run as a picture that could not be made (status 3), not as an abort.
void QuietQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message);
