// The per-user folder that holds the sockets of findable windows (rule in instancenaming.h).
#pragma once

#include <QString>

#include <sys/types.h>

namespace vlm {

// Creates the folder when missing and makes sure it is a folder of this user with mode 0700.
// Returns its path, or an empty text with the reason in *error when it cannot be used safely.
QString ensureInstanceFolder(QString* error = nullptr);

// The user id of the process at the other end of a connected Unix socket; -1 when unknown.
long peerUidOf(int socketFd);

} // namespace vlm
