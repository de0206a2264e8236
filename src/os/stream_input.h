// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// A stream that a run without a window reads as a FILE: standard input named "-", or a pipe or
// socket named by a path (/dev/stdin in a pipeline). A stream can be read only once, and the
// import reads its file more than once, so the stream is read here, whole, and its bytes stand
// for its name in every later read of the run (ReadWholeFile, ReadFileHead). Every other pipe
// is still refused by the reader, which never waits on one.

// Whether name is one: "-", or a path whose file is a pipe or a socket.
bool IsStreamName(const std::string& name);
// Reads the stream to its end (a named pipe without a writer is at its end at once). 1, or 0
// with errno set (EFBIG beyond kMaxStreamBytes).
int TakeStream(const std::string& name);
// The bytes taken for name, or null.
const std::string* TakenStream(const std::string& name);

// More than this is no measurement; a stream is held in memory whole.
constexpr std::size_t kMaxStreamBytes = 64u << 20;
