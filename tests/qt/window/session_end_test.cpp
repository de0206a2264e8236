// SPDX-License-Identifier: MIT
// The system's requests to end the run (signals, the desktop session's end) close the program as
// its close box does, whatever dialog is open.
#include "qt/window/session_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "app/resource_ids.h"
#include "qt/window/app_run.h"

namespace {

QWidget* Modal() {
    return QApplication::activeModalWidget();
}

// Clicks the first button of the innermost modal dialog that carries text.
bool ClickInModal(const char* text) {
    QWidget* modal = Modal();
    if (!modal)
        return false;
    for (QPushButton* b : modal->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text)) {
            b->click();
            return true;
        }
    return false;
}

TEST(SessionEnd, SignalsAndTheSessionsEndCloseLikeTheCloseBox) {
    struct Row {
        const char* name;
        std::function<void(AppRun&)> open;   // what is open when the end comes; empty: nothing
        std::function<bool(AppRun&)> ready;  // what is open then
        std::function<void()> end;
    };
    const auto signal = [](int signo) { return [signo] { ::raise(signo); }; };
    const auto Command = [](unsigned id) { return [id](AppRun& r) { r.Command(id); }; };
    const Row rows[] = {
        {"SIGTERM, nothing open", nullptr, [](AppRun&) { return Modal() == nullptr; },
         signal(SIGTERM)},
        {"SIGHUP, About box", Command(ID_APP_ABOUT),
         [](AppRun&) {
             return Modal() &&
                    Modal()->windowTitle() == QString::fromUtf8("QeltPrintのﾊﾞｰｼﾞｮﾝ情報");
         },
         signal(SIGHUP)},
        {"SIGINT, colour chooser over the display settings dialog", Command(ID_DISPLAY_SETTINGS),
         [clicked = false](AppRun&) mutable {
             // The settings dialog first; its colour button, pressed from the loop, opens the
             // chooser over it.
             if (!clicked && Modal() && !qobject_cast<QColorDialog*>(Modal())) {
                 clicked = true;
                 QTimer::singleShot(0, [] { ClickInModal("色設定"); });
             }
             return qobject_cast<QColorDialog*>(Modal()) != nullptr;
         },
         signal(SIGINT)},
        // What the user picked in a chooser that the end cancels reaches neither the dialog
        // nor the settings file.
        {"SIGTERM, a colour picked in the chooser", Command(ID_DISPLAY_SETTINGS),
         [clicked = false](AppRun&) mutable {
             if (!clicked && Modal() && !qobject_cast<QColorDialog*>(Modal())) {
                 clicked = true;
                 QTimer::singleShot(0, [] { ClickInModal("色設定"); });
             }
             auto* chooser = qobject_cast<QColorDialog*>(Modal());
             if (chooser)
                 chooser->setCurrentColor(QColor(0x12, 0x34, 0x56));
             return chooser != nullptr;
         },
         signal(SIGTERM)},
        {"session end, a file picked in the browse",
         [](AppRun& r) {
             r.host.realChooser = true;
             r.Command(ID_DISPLAY_SETTINGS);
         },
         [clicked = false](AppRun&) mutable {
             if (!clicked && Modal() && !qobject_cast<QFileDialog*>(Modal())) {
                 clicked = true;
                 QTimer::singleShot(0, [] { ClickInModal("検索"); });
             }
             auto* chooser = qobject_cast<QFileDialog*>(Modal());
             // Typed as the user would; the chooser starts in the folder of the data path.
             if (chooser)
                 chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                     ->setText(QStringLiteral("other.csv"));
             return chooser != nullptr;
         },
         [] {
             QEvent quit(QEvent::Quit);
             QCoreApplication::sendEvent(qApp, &quit);
         }},
        {"SIGTERM, a handler waiting in a loop of its own (a drag, say)",
         [](AppRun&) {
             QEventLoop loop;
             QTimer::singleShot(300, &loop, &QEventLoop::quit);
             loop.exec();
         },
         [](AppRun&) { return QThread::currentThread()->loopLevel() > 1; }, signal(SIGTERM)},
        {"SIGTERM, print preview", Command(ID_FILE_PRINT_PREVIEW),
         [](AppRun& r) { return r.Window() && r.Window()->Preview() != nullptr; }, signal(SIGTERM)},
        {"session end, printer setup", Command(ID_FILE_PRINT_SETUP),
         [](AppRun&) { return qobject_cast<QPrintDialog*>(Modal()) != nullptr; },
         [] {
             // What the session manager's "die" sends.
             QEvent quit(QEvent::Quit);
             QCoreApplication::sendEvent(qApp, &quit);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // As a program started from a desktop: none of the three signals ignored.
        ::signal(SIGHUP, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        AppRun run;
        const std::string data = run.folder.File("measure.csv");
        ASSERT_TRUE(WriteBytes(data, QeltFile(5.0)));
        ASSERT_TRUE(WriteBytes(run.folder.File("other.csv"), QeltFile(5.0)));
        ASSERT_TRUE(WriteBytes(run.SettingsPath(), SettingsFile(data, "Run", run.folder.Path())));
        ASSERT_TRUE(run.Start());
        ASSERT_EQ(std::remove(run.SettingsPath().c_str()), 0);
        SessionEnd sessionEnd;

        bool commandReturned = !row.open;
        if (row.open)
            QTimer::singleShot(0, [&] {
                row.open(run);
                commandReturned = true;
                run.trace.push_back("command returned");
            });
        bool ended = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!ended && row.ready(run)) {
                ended = true;
                row.end();
            }
        });
        poll.start(20);
        QTimer::singleShot(15000, [] { QCoreApplication::exit(99); });
        const int code = run.host.RunMessageLoop();
        poll.stop();

        EXPECT_TRUE(ended) << "what should be open never was";
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(commandReturned) << "the command's handler ran to its end";
        if (row.open) {
            EXPECT_LT(run.Index("command returned"), run.Index("frame destroyed"))
                << "the frame outlives the handler that ran the dialog";
        }
        EXPECT_EQ(run.app->m_pMainWnd, nullptr);
        EXPECT_EQ(Modal(), nullptr);
        EXPECT_LT(run.Index("frame destroyed"), run.Index("document destroyed"));
        bool found = false;
        EXPECT_EQ(ReadBytes(run.SettingsPath(), &found),
                  SettingsFile(data, "Run", run.folder.Path()));
        EXPECT_TRUE(found) << "the settings were written";
    }
}

// Whether signo reaches a handler of the program: neither ignored nor left to its default.
bool Handled(int signo) {
    struct sigaction now;
    return ::sigaction(signo, nullptr, &now) == 0 && now.sa_handler != SIG_IGN &&
           now.sa_handler != SIG_DFL;
}

bool Ignored(int signo) {
    struct sigaction now;
    return ::sigaction(signo, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// A program started under nohup, or as a background job, was told to ignore the hang-up or the
// interrupt and keeps ignoring it; an ignored SIGTERM is the session's own request to end and is
// heard all the same.
TEST(SessionEnd, SignalsIgnoredAtTheStartStayIgnoredExceptSigterm) {
    struct Row {
        const char* name;
        int ignored;  // at the start; 0: none
        int sent;
        bool heard;
    };
    const Row rows[] = {
        {"nohup: SIGHUP ignored", SIGHUP, SIGHUP, false},
        {"background job: SIGINT ignored", SIGINT, SIGINT, false},
        {"SIGTERM ignored", SIGTERM, SIGTERM, true},
        {"SIGHUP ignored, SIGTERM sent", SIGHUP, SIGTERM, true},
        {"nothing ignored, SIGHUP sent", 0, SIGHUP, true},
        {"nothing ignored, SIGINT sent", 0, SIGINT, true},
    };
    const int all[] = {SIGTERM, SIGHUP, SIGINT};
    struct sigaction before[3];
    for (int i = 0; i < 3; ++i) ::sigaction(all[i], nullptr, &before[i]);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int signo : all) ::signal(signo, signo == row.ignored ? SIG_IGN : SIG_DFL);
        {
            AppRun run;
            ASSERT_TRUE(run.Start());
            SessionEnd sessionEnd;
            for (int signo : all) {
                SCOPED_TRACE(signo);
                const bool ignoredHere = signo == row.ignored && signo != SIGTERM;
                EXPECT_EQ(Ignored(signo), ignoredHere);
                EXPECT_EQ(Handled(signo), !ignoredHere);
            }
            // Sent only where it cannot end this test's own process.
            if (Handled(row.sent) || Ignored(row.sent))
                ::raise(row.sent);
            if (row.heard) {
                QTimer guard;  // a run that never ends fails instead of hanging
                guard.setSingleShot(true);
                QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
                guard.start(15000);
                EXPECT_EQ(run.host.RunMessageLoop(), 0);
            } else {
                AppRun::Pump();
            }
            EXPECT_EQ(SessionEnd::Closing(), row.heard);
            EXPECT_EQ(run.app->m_pMainWnd == nullptr, row.heard) << "whether the window closed";
        }
        if (row.ignored != 0 && row.ignored != SIGTERM) {
            EXPECT_TRUE(Ignored(row.ignored)) << "still ignored after the run";
        }
    }
    for (int i = 0; i < 3; ++i) ::sigaction(all[i], &before[i], nullptr);
}

TEST(SessionEnd, BoxesWhileTheSystemEndsTheRunAreNotShownAndQuestionsGetTheCautiousAnswer) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    SessionEnd sessionEnd;
    EXPECT_FALSE(SessionEnd::Closing());
    bool shown = false;
    // Registered first, so inside a box's loop it looks before anything cancels the box.
    QTimer::singleShot(0, [&] {
        if (Modal()) {
            shown = true;
            Modal()->close();
        }
    });
    sessionEnd.RequestClose();
    EXPECT_TRUE(SessionEnd::Closing());
    // What the boxes would have said goes to stderr, a name's control bytes escaped there.
    const std::string log = run.folder.File("stderr.log");
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    ::close(file);
    EXPECT_EQ(run.host.MessageBox("question", "QeltPrint", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    EXPECT_EQ(run.host.MessageBox("保存できませんでした: /tmp/\x1b[2J.ini (Permission denied)",
                                  "QeltPrint", MB_OK | MB_ICONWARNING),
              IDOK);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    EXPECT_FALSE(shown);
    EXPECT_EQ(
        ReadBytes(log),
        "qeltprint: QeltPrint: question\n"
        "qeltprint: QeltPrint: 保存できませんでした: /tmp/\\x1b[2J.ini (Permission denied)\n");
}

}  // namespace
