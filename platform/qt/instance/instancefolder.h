// The per-user folder that holds the sockets of findable windows (rule in instancenaming.h).
#pragma once

#include <QString>

#include <sys/types.h>

namespace vlm {

// Creates the folder when missing and makes sure it is a folder of this user with mode 0700.
// Returns its path, or an empty text in *error when it cannot be used safely: the reason and
// what the user can do about it.
QString ensureInstanceFolder(QString* error = nullptr);
// Makes folder (and its missing parents, each for the user alone) and makes sure it is a real
// folder of this user with mode 0700: empty, or the reason it cannot be used.
QString makeUserFolder(const QString& folder);

// The folder by the rule, from its inputs: the value of XDG_RUNTIME_DIR (may be empty), the
// session's runtime folder of this user (/run/user/<uid>), the user's cache folder (may be empty)
// and the user id.
QString instanceFolderPathFor(const QByteArray& runtimeDir, const QString& sessionRunFolder, const QString& cacheFolder,
                              uid_t uid);
// The same without a cache folder.
QString instanceFolderPathFor(const QByteArray& runtimeDir, const QString& sessionRunFolder, uid_t uid);
// $XDG_CACHE_HOME when it is absolute, else $HOME/.cache; empty without either.
QString userCacheFolder();
// A folder path longer than this (bytes) leaves too little of a socket address for the names.
constexpr qsizetype kLongestInstanceFolder = 64;
// The folder under /tmp shared by every session of the user: /tmp/velmora-lite-<uid>.
QString sharedInstanceFolder(uid_t uid);

// Whether path is a real folder (not a link) owned by uid that nobody else may enter (mode 0700).
bool isPrivateFolderOf(const QString& path, uid_t uid);

// The user id of the process at the other end of a connected Unix socket; -1 when unknown.
long peerUidOf(int socketFd);

} // namespace vlm
