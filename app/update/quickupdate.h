// The quick update check as plain rules: when it is due, when the engine's date asks for a full
// check, and what the short reply says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "Flags4" bit: the quick check is on.
inline constexpr uint32_t kFlags4QuickUpdateCheck = 0x80000;
// The engine's day numbers (codes of VLMSetInteger3 and VLMGetInteger3EZ).
inline constexpr int32_t kEngineDateRefresh = 16026;
inline constexpr int32_t kEngineDate = 16027;
// Status-line kinds of the reply: navy notice, tags stripped, an update note; beep; a dialog.
inline constexpr unsigned kQuickReplyKind = 0x68;
inline constexpr unsigned kQuickReplyBeep = 0x10;
inline constexpr unsigned kQuickReplyMessageBox = 0x80;
// At most this many characters of the reply are read.
inline constexpr int kQuickReplyLimit = 512;
// The bytes received of the reply: the characters read, as UTF-8 at its widest, and a margin;
// the rest is never read.
inline constexpr int kQuickReplyReadBytes = kQuickReplyLimit * 4 + 64;
// How long the whole quick check may take.
inline constexpr int kQuickCheckTimeLimitMs = 30000;

// On, at least days since the last check (either way: the clock may have been set back), and
// not a quiet start.
bool QuickUpdateCheckDue(bool on, int lastDate, int days, int today, bool quietStart);
// The engine's date (-1 when the engine is not bound) is ahead of today or 14 days or more away.
bool EngineDateAsksForUpdateCheck(int engineDate, int today);

struct QuickReply {
  bool notice = false;  // the reply held "::"
  std::u16string text;  // what follows the first "::"
  unsigned kind = 0;    // the status-line kind
};
// Reads the first kQuickReplyLimit characters: the directives are the characters up to and
// including the first ':' of the first "::", searched with exact case for ":BEEP:" and ":MSGBOX:".
QuickReply InterpretQuickReply(std::u16string_view body);
