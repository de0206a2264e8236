// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

using Millis = std::chrono::milliseconds;

// What a helper program run to its end printed, and how it ended.
struct RunResult {
    int exitCode = -1;  // -1: it could not start, was killed or did not end in time
    std::string out;    // standard output and standard error
};

// A program started in the background, its output going to a log file. It is killed and
// reaped when the object goes, so that a failed assertion never leaves it running.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { Kill(); }

    // Starts argv[0] (a path) with exactly the given environment, in folder cwd (empty: this
    // one); standard output and error go to logPath, or are dropped when it is empty.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& cwd, const std::string& logPath, int keepFd = -1);
    pid_t Pid() const { return m_pid; }
    bool Running();
    // Waits up to timeout for the program's end: its wait status, or -1 when it still runs.
    int WaitForExit(Millis timeout);
    void Kill();

private:
    pid_t m_pid = 0;
    int m_status = -1;
};

// Runs a program to its end with the given environment; killed when it takes longer than
// timeout.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     Millis timeout);

// The first of the tools that is not on PATH, or empty when every one is there.
std::string MissingTool(const std::vector<const char*>& tools);

// Where a failing test leaves a picture or log named name: $QELT_E2E_ARTIFACTS when set, else
// the folder the test runs in (a test's own temporary folder goes with the test).
std::string ArtifactPath(const std::string& name);

// The environment of this process with the given NAME=value entries set and the named ones
// removed.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set,
                                         const std::vector<std::string>& remove = {});

// An X server of its own: Xvfb on the first free display (it picks the number itself), with
// no window manager, ended with the object. Every program here is driven by real input
// events, sent through the XTEST extension by xdotool.
class XServer {
public:
    // screen: the size and depth of its one screen, as Xvfb's -screen takes it.
    explicit XServer(const std::string& screen = "1024x768x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", or empty when the server did not start; Error() then says why.
    const std::string& Display() const { return m_display; }
    const std::string& Error() const { return m_error; }
    // The server's process, for a test that ends it under its clients.
    pid_t ServerPid() const { return m_server.Pid(); }
    // The environment for a program shown on this server.
    std::vector<std::string> Env(const std::vector<std::string>& set = {}) const;

    // Visible windows whose name matches the extended regular expression.
    std::vector<std::string> FindWindows(const std::string& nameRegex) const;
    // Polls for a visible window whose name matches and that is none of those given, for at
    // most timeout: its id, or empty.
    std::string WaitForWindow(const std::string& nameRegex, Millis timeout = Millis(10000),
                              const std::vector<std::string>& others = {}) const;
    // Polls until no visible window matches; false when one still does after timeout.
    bool WaitUntilGone(const std::string& nameRegex, Millis timeout = Millis(10000)) const;
    std::string WindowName(const std::string& window) const;
    // "WIDTHxHEIGHT+X+Y" of the window on the screen, or empty.
    std::string Geometry(const std::string& window) const;
    // Gives the window the input focus and waits until it has it (XSetInputFocus: with no
    // window manager there is nobody to activate a window).
    bool Focus(const std::string& window) const;
    // Key presses as xdotool names them ("alt+f", "Down", "Return"), one after the other.
    bool Keys(const std::vector<std::string>& keys) const;
    // Types the text, character by character, into the focused window. A character that the
    // keyboard has no key for gets a key of its own first (see MapCharacters).
    bool Type(const std::string& text) const;
    // Gives every character of text that no key of the keyboard map types a spare key of its
    // own, for the rest of the session. xdotool would otherwise bind such a character to a
    // scratch key for the moment of one press, and a program busy at that moment reads the
    // keyboard map only after the binding has been undone again: the character is lost.
    bool MapCharacters(const std::string& text) const;

    // Starts a window manager (a program such as "openbox") on this server and waits until it
    // has taken the screen; it ends with the server. Focus then asks it to activate a window.
    bool StartWindowManager(const std::string& program);
    bool HasWindowManager() const { return m_hasWindowManager; }
    // A click of the first mouse button at x, y inside the window.
    bool Click(const std::string& window, int x, int y) const;

    // The window tree of the whole screen, for failure reports.
    std::string WindowList() const;
    // Saves a picture of the whole screen; false when that failed.
    bool Screenshot(const std::string& pngPath) const;

    RunResult Run(const std::vector<std::string>& argv, Millis timeout = Millis(10000)) const;

private:
    Process m_server;
    Process m_windowManager;
    bool m_hasWindowManager = false;
    std::string m_display;
    std::string m_error;
    mutable std::set<char32_t> m_mapped;   // characters given a key of their own
    mutable std::vector<int> m_spareKeys;  // keys nothing is bound to, or media keys
    mutable bool m_spareKeysRead = false;
};

// Polls pred every 50 ms for at most timeout; its last answer.
template <class Pred>
bool PollFor(Pred pred, Millis timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        struct timespec t = {0, 50 * 1000 * 1000};
        ::nanosleep(&t, nullptr);
    }
}
