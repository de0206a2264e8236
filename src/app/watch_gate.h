#pragma once

// Whether the comments on screen are unsaved: a watched measurement waits while they are, so
// that no edit is dropped and nobody is asked about it by a change on disk. The one place the
// window's watch asks.
bool CommentsAreUnsaved();
