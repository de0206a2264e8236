// SPDX-License-Identifier: MIT
#pragma once

// A run that hears the terminating signals itself (SIGTERM, SIGINT, SIGHUP) ends them in its
// own time: it cancels what is open and closes as its close box does. When its main thread
// cannot get there (blocked in a call that never returns, a bus that never answers, a pipe
// that is never written), the watchdog ends the run after a few seconds all the same: once no
// save is in the middle of putting a file in place, it writes what was left to it (the last
// words below), removes the temporary files held for removal, and lets the signal take its
// default action, so the process ends as that signal ends it.

// Starts the watchdog's thread, if it is not running yet, and arms it: a request noted from
// now on gives the run graceMs milliseconds.
void ArmTerminationWatchdog(int graceMs);
// The run has ended in order: requests no longer end it, and one under way is called off.
void DisarmTerminationWatchdog();
// Called from the signal handler (async-signal-safe): the run was asked to end by signo.
void NoteTerminationRequest(int signo);

// What the watchdog writes before it ends the run, on its own thread, while the main thread
// may be anywhere: each must take only what it can take safely (a snapshot under a lock of its
// own). A slot, or -1 when every slot is taken; removal waits for a last word that is running.
int AddLastWords(void (*write)(void* context), void* context);
void RemoveLastWords(int slot);
