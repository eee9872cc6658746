#pragma once
// Reading the bytes of an action file the user picked, which may be anything: a named pipe that
// never ends, a link to a device without end, a file far too large for the table. Only a regular
// file of at most actionfile::kMaxFileBytes is read, and nothing can block on the way.
#include <QByteArray>
#include <QString>

#include "model/actionfile.h"

// Reads the whole file at `path` into `bytes`. Returns an empty refusal on success; otherwise
// "file_not_regular", "file_too_large" (with the limit in MB) or "file_unreadable" (with the
// system's reason), and `bytes` is left empty.
actionfile::Refusal readActionFileBytes(const QString& path, QByteArray* bytes,
                                        qint64 maxBytes = actionfile::kMaxFileBytes);
