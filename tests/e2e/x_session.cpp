// SPDX-License-Identifier: MIT
#include "e2e/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

// Starts programs on a private X display, sends them key presses and clicks, and reads back their
// windows. Processes are forked in Spawn: Process uses it for long-running programs, RunProgram
// for helpers run to their end with their output captured. XServer holds one Process for Xvfb and
// one for an optional window manager, and does the rest by running tools such as xdotool and
// xmodmap through Run, judging them by exit code or printed text. Its constructor waits for the
// display number, because clients need it to connect. Time limits are measured on steady_clock, so
// a change of the system time does not disturb them.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into the strings of texts, so texts must outlive the result and stay unchanged
// while it is used. The closing null is how execve finds the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(&t[0]);
    out.push_back(nullptr);
    return out;
}

// fork and exec; in the child only async-signal-safe calls run. outFd becomes standard
// output and error (-1: /dev/null); keepFd stays open across the exec.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, const std::string& cwd,
            int outFd, int keepFd) {
    // Both arrays are built before the fork, since allocating memory in the child would not be
    // async-signal-safe.
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    // Close-on-exec applies to this descriptor only: the copies dup2 makes as 0, 1 and 2 do not
    // inherit the flag and survive the exec.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Its own process group, so that an end also ends whatever the program started.
        ::setpgid(0, 0);
        const int out = outFd >= 0 ? outFd : null;
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // Clearing the flag here, after the fork, changes the child's descriptor alone. The
        // parent's copy stays close-on-exec, so programs spawned later do not inherit it.
        if (keepFd >= 0)
            ::fcntl(keepFd, F_SETFD, 0);
        // From here on a failure reaches the parent only as an exit status, 126 for the folder and
        // 127 for the program, because fork has already given it a valid pid.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    if (null >= 0)
        ::close(null);
    return pid;
}

// argv[0] as a path: a bare name is looked up in PATH.
std::string ProgramPath(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = ::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry means the current folder: with PATH ":/usr/bin" the first candidate
        // for "xprop" is "./xprop".
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    // Nothing was found, so the bare name goes to execve, which does no PATH search of its own.
    return name;
}

// pid must be positive: a negative argument to kill addresses a process group, and 0 would address
// the caller's own.
void KillGroup(pid_t pid, int signal) {
    // The group first (the program's own children), then the program in case it left it.
    ::kill(-pid, signal);
    ::kill(pid, signal);
}

}  // namespace

// Ends a program still held from an earlier Start, then launches the new one. True means that the
// fork succeeded; a program that cannot be executed shows up later as exit code 127. argv must not
// be empty.
bool Process::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& cwd, const std::string& logPath, int keepFd) {
    Kill();
    int log = -1;
    if (!logPath.empty()) {
        // O_APPEND keeps what earlier runs wrote to the same log, and lets processes that share it
        // add to its end without overwriting each other.
        log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log < 0)
            return false;
    }
    std::vector<std::string> args = argv;
    // The lookup uses the PATH of this process, not the one in env.
    args[0] = ProgramPath(args[0]);
    m_pid = Spawn(args, env, cwd, log, keepFd);
    // The child has its own copy of the descriptor, so closing this one does not cut off its
    // output.
    if (log >= 0)
        ::close(log);
    m_status = -1;
    if (m_pid < 0)
        m_pid = 0;
    return m_pid > 0;
}

// Also reaps: the call that finds the program ended stores its wait status and clears m_pid. Later
// calls then return false without another waitpid, which could otherwise hit a reused pid.
bool Process::Running() {
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == 0)
        return true;
    m_status = r == m_pid ? status : -1;
    m_pid = 0;
    return false;
}

// The result is the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS: on Linux
// exit code 3 arrives as 768. If the program has already been reaped, the stored status comes back
// at once.
int Process::WaitForExit(Millis timeout) {
    if (!PollFor([this] { return !Running(); }, timeout))
        return -1;
    return m_status;
}

void Process::Kill() {
    if (m_pid <= 0)
        return;
    KillGroup(m_pid, SIGTERM);
    // WaitForExit also gives -1 when no status could be had, in which case Running has cleared
    // m_pid; the second test keeps the signal from going to pid 0. SIGKILL cannot be caught, so
    // the wait after it needs no time limit.
    if (WaitForExit(Millis(2000)) == -1 && m_pid > 0) {
        KillGroup(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
    }
}

// Collects output until the pipe closes or the time is up, then reaps the program. Each early
// return leaves exitCode at -1. argv must not be empty.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     Millis timeout) {
    RunResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return result;
    std::vector<std::string> args = argv;
    args[0] = ProgramPath(args[0]);
    // The parent gives up its write end right after the spawn; while it held one, read could never
    // report the end of the output.
    const pid_t pid = Spawn(args, env, std::string(), fds[1], -1);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return result;
    }
    const auto end = Clock::now() + timeout;
    bool timedOut = false;
    for (;;) {
        // Recomputed in each round, so steady output cannot stretch the limit.
        const auto left = std::chrono::duration_cast<Millis>(end - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        struct pollfd p = {fds[0], POLLIN, 0};
        // A timeout or an interrupted poll goes back to the top, where the clock decides whether
        // to go on.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // The end of the output comes when the last holder of the write end is gone, so a
        // background child that keeps the inherited output open holds the loop until the timeout.
        if (n <= 0)
            break;
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // Must come before waitpid, which would otherwise block on a program that is still running.
    if (timedOut)
        KillGroup(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal leaves -1, while a failed execve in Spawn appears here as 127.
    if (!timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

// The shell's own "command -v" does the lookup. Each name becomes part of a shell command line, so
// it must be a plain command name. A check that times out counts as missing.
std::string MissingTool(const std::vector<const char*>& tools) {
    for (const char* tool : tools)
        if (RunProgram({"sh", "-c", std::string("command -v ") + tool}, EnvironmentWith({}),
                       Millis(5000))
                .exitCode != 0)
            return tool;
    return std::string();
}

std::string ArtifactPath(const std::string& name) {
    const char* dir = ::getenv("QELT_E2E_ARTIFACTS");
    char cwd[4096];
    // An empty variable counts as unset. The folder is not created here, so it has to exist.
    const std::string base = dir && *dir ? dir : (::getcwd(cwd, sizeof cwd) ? cwd : "/tmp");
    return base + "/" + name;
}

// Inherited entries named in set are dropped before set is appended, so a variable does not appear
// twice with two values. remove affects inherited entries only: a name in both lists ends up with
// the value from set.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set,
                                         const std::vector<std::string>& remove) {
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = nameOf(entry);
        bool drop = false;
        for (const std::string& r : remove) drop = drop || r == name;
        for (const std::string& s : set) drop = drop || nameOf(s) == name;
        if (!drop)
            env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

XServer::XServer(const std::string& screen) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_error = "no pipe for the display number";
        return;
    }
    // -displayfd: the server takes the first free display and writes its number to the pipe,
    // so that servers started at the same time never race for one number. -noreset: the
    // keyboard map that MapCharacters sets up stays when the last client goes, between one
    // run of the program and the next.
    const std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                           "-screen",   "0",          screen,
                                           "-nolisten", "tcp",        "-noreset"};
    // The child inherits the write end under the same number, which is why that number can stand
    // in argv. Closing the parent's copy afterwards makes a server that dies early show as end of
    // file instead of a 15 s wait.
    if (!m_server.Start(argv, EnvironmentWith({}), std::string(), std::string(), fds[1])) {
        m_error = "Xvfb could not be started";
    }
    ::close(fds[1]);
    std::string number;
    const auto end = Clock::now() + Millis(15000);
    // The newline marks the number as complete: a read may deliver "1" and the next one "2\n".
    // After a failed start the loop is skipped.
    while (m_error.empty() && number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<Millis>(end - Clock::now()).count();
        struct pollfd p = {fds[0], POLLIN, 0};
        // left is tested first, since poll takes a negative timeout as no limit.
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
            m_error = "Xvfb gave no display number within 15 s";
            break;
        }
        char buffer[32];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            m_error = "Xvfb ended without a display number (is the xvfb package installed?)";
            break;
        }
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // "99\n" becomes ":99". m_display is filled on success only, so an empty one marks a server
    // that cannot be used.
    if (m_error.empty())
        m_display = ":" + number.substr(0, number.find('\n'));
    else
        m_server.Kill();
}

XServer::~XServer() {
    // The window manager is a client of the server, so it goes first, while its display still
    // exists.
    m_windowManager.Kill();
    m_server.Kill();
}

bool XServer::StartWindowManager(const std::string& program) {
    if (m_display.empty() || !m_windowManager.Start({program}, Env(), std::string(), std::string()))
        return false;
    // A window manager that has taken the screen names its check window on the root window.
    m_hasWindowManager = PollFor(
        [&] {
            const RunResult r = Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
            return r.exitCode == 0 && r.out.find("window id") != std::string::npos;
        },
        Millis(15000));
    // After a timeout this stays false, and Focus goes on setting the focus directly.
    return m_hasWindowManager;
}

bool XServer::Click(const std::string& window, int x, int y) const {
    // No --sync: it waits for a motion, and there is none when the pointer is there already.
    return Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y),
                "click", "1"})
               .exitCode == 0;
}

std::vector<std::string> XServer::Env(const std::vector<std::string>& set) const {
    // EnvironmentWith appends its entries as they are, so set should not name DISPLAY or LC_ALL
    // again. The UTF-8 locale lets the tools handle window names and typed text beyond ASCII.
    std::vector<std::string> all = {"DISPLAY=" + m_display, "LC_ALL=C.UTF-8"};
    all.insert(all.end(), set.begin(), set.end());
    // Nothing of the desktop this test runs in may reach the programs on this server.
    return EnvironmentWith(
        all, {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
              "DBUS_SESSION_BUS_ADDRESS", "QT_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE"});
}

RunResult XServer::Run(const std::vector<std::string>& argv, Millis timeout) const {
    return RunProgram(argv, Env(), timeout);
}

// The output also holds standard error, so only lines made purely of digits are taken as window
// ids. A failed search gives an empty list, just as no match does.
std::vector<std::string> XServer::FindWindows(const std::string& nameRegex) const {
    std::vector<std::string> ids;
    const RunResult r = Run({"xdotool", "search", "--onlyvisible", "--name", nameRegex});
    std::stringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(line);
    return ids;
}

// To catch a window that an action opens, take FindWindows before the action and pass the result
// as others. If several new windows match, the last one listed wins. The timeout is checked
// between searches, so a slow search can overrun it.
std::string XServer::WaitForWindow(const std::string& nameRegex, Millis timeout,
                                   const std::vector<std::string>& others) const {
    std::string found;
    PollFor(
        [&] {
            for (const std::string& id : FindWindows(nameRegex))
                if (std::find(others.begin(), others.end(), id) == others.end())
                    found = id;
            return !found.empty();
        },
        timeout);
    return found;
}

bool XServer::WaitUntilGone(const std::string& nameRegex, Millis timeout) const {
    return PollFor([&] { return FindWindows(nameRegex).empty(); }, timeout);
}

std::string XServer::WindowName(const std::string& window) const {
    std::string name = Run({"xdotool", "getwindowname", window}).out;
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

std::string XServer::Geometry(const std::string& window) const {
    // Lines X=, Y=, WIDTH=, HEIGHT= (and WINDOW=, SCREEN=).
    std::stringstream lines(Run({"xdotool", "getwindowgeometry", "--shell", window}).out);
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // Error text has no WIDTH or HEIGHT entry and so ends here. WIDTH=640, HEIGHT=480, X=10 and
    // Y=20 give "640x480+10+20".
    if (values["WIDTH"].empty() || values["HEIGHT"].empty())
        return std::string();
    return values["WIDTH"] + "x" + values["HEIGHT"] + "+" + values["X"] + "+" + values["Y"];
}

bool XServer::Focus(const std::string& window) const {
    // A window manager decides itself which window is active, and may take a focus set
    // behind its back away again.
    const char* how = m_hasWindowManager ? "windowactivate" : "windowfocus";
    // --sync waits for the window to become active or focused; the 5 s limit turns a wait that
    // never ends into false.
    return Run({"xdotool", how, "--sync", window}, Millis(5000)).exitCode == 0;
}

bool XServer::Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "60"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return Run(argv).exitCode == 0;
}

bool XServer::Type(const std::string& text) const {
    // The keys must be bound before xdotool looks them up, and nothing is typed if that fails. The
    // "--" keeps text that starts with a dash from being read as an option. At 30 ms a character,
    // the 30 s limit leaves room for fewer than 1000 characters.
    return MapCharacters(text) &&
           Run({"xdotool", "type", "--delay", "30", "--", text}, Millis(30000)).exitCode == 0;
}

bool XServer::MapCharacters(const std::string& text) const {
    if (!m_spareKeysRead) {
        // Set before the read, so the map is read once per server. A second read would list keys
        // by their current state, while m_spareKeys already tracks which are used up.
        m_spareKeysRead = true;
        // "keycode  93 = sym sym ..."; a key is spare when it types nothing of text.
        std::stringstream lines(Run({"xmodmap", "-pke"}).out);
        std::string line;
        while (std::getline(lines, line)) {
            std::stringstream words(line);
            std::string keycode, equals, sym;
            int key = 0;
            if (!(words >> keycode >> key >> equals) || keycode != "keycode" || key < 9)
                continue;
            // A key with no symbols at all stays spare, as does one with only media symbols.
            // "keycode 38 = a A" is not spare.
            bool spare = true;
            while (words >> sym) spare = spare && (sym == "NoSymbol" || sym.rfind("XF86", 0) == 0);
            if (spare)
                m_spareKeys.push_back(key);
        }
    }
    std::vector<std::string> argv = {"xmodmap"};
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Decodes UTF-8, which text must be: the lead byte gives the length, and the mask keeps
        // its payload bits. For C3 A9 the length is 2, C3 & 1F is 3, and (3 << 6) | 29 gives E9,
        // written below as the keysym U00E9.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        // The keyboard types ASCII already; a key is never bound anew, so that a press still
        // on its way is always read as the character it was made for.
        if (c < 0x80 || m_mapped.count(c))
            continue;
        if (m_spareKeys.empty())
            return false;
        char keysym[16];
        std::snprintf(keysym, sizeof keysym, "U%04X", static_cast<unsigned>(c));
        // Each new character adds one expression, such as "keycode 93 = U00E9", so a single
        // xmodmap run binds them all.
        argv.push_back("-e");
        argv.push_back("keycode " + std::to_string(m_spareKeys.back()) + " = " + keysym);
        m_spareKeys.pop_back();
        m_mapped.insert(c);
    }
    // Only the program name in argv means that there is nothing new to bind, which counts as
    // success.
    return argv.size() == 1 || Run(argv).exitCode == 0;
}

std::string XServer::WindowList() const {
    return Run({"xwininfo", "-root", "-tree"}).out;
}

// Run sets no folder, so a relative pngPath is resolved against the folder of this process.
bool XServer::Screenshot(const std::string& pngPath) const {
    return Run({"import", "-window", "root", pngPath}, Millis(20000)).exitCode == 0;
}
