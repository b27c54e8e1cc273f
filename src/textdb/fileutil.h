#pragma once

#include <QString>

// File operations that tell the user themselves when they fail: an information box titled
// "Error" with "Open Error ", "Write Error ", "Cannot create Directory " or "Delete Error "
// followed by the path.

namespace zep {

class MessageSink;

// Copies `source` to `target`. The target is replaced only once the whole copy is written, so
// a failure never leaves half a file. "Open Error " + source when the source cannot be opened
// or read, "Write Error " + target when the target cannot be written; false then.
bool CopyFileOrReport(const QString &source, const QString &target, MessageSink &messages);

// Creates one directory level; an existing directory gives true. "Cannot create Directory " +
// path and false when it cannot be made.
bool MakeDirOrReport(const QString &path, MessageSink &messages);

// Deletes a file, read-only or not; a missing file is not reported. "Delete Error " + path
// when the file stays. Returns whether the file is gone.
bool DeleteFileOrReport(const QString &path, MessageSink &messages);

} // namespace zep
