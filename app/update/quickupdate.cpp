// Quick update-check rules.
#include "app/update/quickupdate.h"

#include <cstdlib>

bool QuickUpdateCheckDue(bool on, int lastDate, int days, int today, bool quietStart)
{
  // std::abs lets a clock set back count like elapsed time. Example: last 1000, today 993 and days
  // 7 give 7 >= 7, so the check is due.
  return on && std::abs(today - lastDate) >= days && !quietStart;
}

bool EngineDateAsksForUpdateCheck(int engineDate, int today)
{
  // An unbound engine's -1 is far from any real today. Example: against 739000 it is 739001 away,
  // so a check is asked for.
  return engineDate > today || std::abs(engineDate - today) >= 14;
}

QuickReply InterpretQuickReply(std::u16string_view body)
{
  QuickReply reply;
  // substr clamps a shorter body, so only the first kQuickReplyLimit characters are ever searched.
  body = body.substr(0, kQuickReplyLimit);
  const size_t marker = body.find(u"::");
  if (marker == std::u16string_view::npos)
    return reply;
  reply.notice = true;
  // Keeping the first ':' of "::" lets a directive written right before it still match. Example:
  // ":BEEP::text" gives directives ":BEEP:" and text "text".
  const std::u16string_view directives = body.substr(0, marker + 1);
  reply.text = std::u16string(body.substr(marker + 2));
  // The base kind is set for every reply that held "::"; beep and dialog bits are added to it.
  reply.kind = kQuickReplyKind;
  if (directives.find(u":BEEP:") != std::u16string_view::npos)
    reply.kind |= kQuickReplyBeep;
  if (directives.find(u":MSGBOX:") != std::u16string_view::npos)
    reply.kind |= kQuickReplyMessageBox;
  return reply;
}
