// Where a findable window of another process lives and how it is named: the rule shared by the
// editor and the validator engine, so each can find the other's windows.
//
// A "window of class C titled T" that other processes must be able to find is a listening Unix
// Unix socket in one per-user folder:
//
//   folder:  $XDG_RUNTIME_DIR/velmora-lite/            when XDG_RUNTIME_DIR is an absolute path
//            /run/user/<numeric uid>/velmora-lite/      else, when /run/user/<uid> is a real
//                                                       folder of the user with mode 0700
//            $XDG_CACHE_HOME/velmora-lite/run/          else, when XDG_CACHE_HOME is absolute
//              or $HOME/.cache/velmora-lite/run/          (inside the home: no other user can
//                                                       take the name first)
//            /tmp/velmora-lite-<numeric uid>/           otherwise
//            A folder chosen above whose path is longer than 64 bytes leaves too little of a
//            socket address for the names: /tmp/velmora-lite-<numeric uid>/<hash> is used in
//            its place, hash being the first 16 lower-case hex digits of SHA-256 over the long
//            path's bytes (so every long folder keeps its own windows, in a path that always fits).
//            Each folder is created with mode 0700; an existing one must be a real folder (not a
//            link) owned by the user, and is set to mode 0700 (for a hashed folder the shared
//            one above it too). When it is not (another user took the name first), there is no
//            finding and no hand-over.
//   name:    <encoded C> "." <hash of T>
//            encoded C: every byte of C's UTF-8 form that is not A-Z, a-z, 0-9, "_" or "-"
//                       becomes "%" and two upper-case hex digits ("." never appears in it)
//            hash of T: the first 16 lower-case hex digits of SHA-256 over T's UTF-8 form (so
//                       any title, of any length, gives a short safe file name)
//
// "Class C, any title" lists the folder for names beginning with <encoded C> "."; "any class,
// title T" for names ending with "." <hash of T>. A name whose socket refuses connections is a
// stale leftover of a process that ended without cleaning up and is removed by whoever finds it.
//
// Hand-over protocol on a connection: the client sends a 4-byte big-endian length and that many
// bytes of UTF-8 text (at most kMaxHandOverBytes); the server answers with one byte, kAckAccepted
// when the text was taken over, kAckRefused when the receiver would not take it. The server only
// talks to peers of its own user (SO_PEERCRED); others are disconnected without an answer. It
// serves a limited number of connections at once and drops one whose text is not complete
// within a few seconds.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace vlm {

inline constexpr char kAckAccepted = 'A';
inline constexpr char kAckRefused = 'R';
inline constexpr int kMaxHandOverBytes = 1 << 20;

// The folder path by the rule above (not created or checked here).
QString instanceFolderPath();

inline QByteArray encodeInstanceClass(const QString& className)
{
  QByteArray out;
  for (char ch : className.toUtf8()) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_' || b == '-') {
      out += ch;
    } else {
      static const char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 0xF];
    }
  }
  return out;
}

inline QByteArray hashInstanceTitle(const QString& title)
{
  return QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
}

// File name (no folder) of the socket of a window of class className titled title.
inline QString instanceSocketName(const QString& className, const QString& title)
{
  return QString::fromLatin1(encodeInstanceClass(className) + '.' + hashInstanceTitle(title));
}

} // namespace vlm
