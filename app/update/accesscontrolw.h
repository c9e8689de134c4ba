// AccessControlW: the full update check's client. Builds the request to the update server (the
// configurable base address, our paths and query keys), starts it, and reads the reply through
// InterpretUpdateReply. Keeps the "ACTipFlags" word in the product key.
#pragma once

#include "foundation/strstorew.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetworkConfigClassW;
class QWidget;
class THttpCli;
class UpdateReplyActions;

// Full-check flags.
inline constexpr unsigned kUpdateCheckAlways = 0x1000;
inline constexpr unsigned kUpdateCheckFromHelp = 0x4;
inline constexpr unsigned kUpdateCheckNoTipFlags = 0x40;  // "ACTipFlags" neither read nor written
// The full check's reply is a few instruction lines: a larger one is refused, and the whole
// transfer has a time limit besides the idle timeout.
inline constexpr int kFullReplyMaxBytes = 64 * 1024;
inline constexpr int kFullCheckTimeLimitMs = 30000;
// Added to the flags sent.
inline constexpr unsigned kUpdateCheckSentFlags = 0xA00;
// The engine is told about a reply or a declined check (VLMSetInteger3 code and value).
inline constexpr int32_t kEngineUpdateReply = 16017;
inline constexpr intptr_t kEngineUpdateReplyValue = 16;

// The update server's base address, read at each check without write-back: the string value
// "UpdateCheckBaseAddress" under the editor's options key when it is an http or https address,
// else the maker's web site. No trailing "/".
QString UpdateCheckBaseAddress();
// The quick check's address.
QString QuickUpdateCheckAddress();
// The full check's address for a configuration version and the caller's flags.
QString FullUpdateCheckAddress(const std::u16string& configurationVersion, unsigned flags);

// "ACTipFlags" of the product key into and out of the interface settings.
void readACTipFlags();
void writeACTipFlags();

class AccessControlW {
public:
  AccessControlW();
  ~AccessControlW();  // shutdown when not done
  AccessControlW(const AccessControlW&) = delete;
  AccessControlW& operator=(const AccessControlW&) = delete;

  StrStoreW configurationVersion{u"NA"};
  NetworkConfigClassW* connectionSettings = nullptr;  // the run state's; set at idle call 2
  uint8_t shutdownDone = 0;
  // Set when the process went past the start-up gate: only such a process writes settings.
  uint8_t mayWriteSettings = 0;

  // Once: writes "ACTipFlags" (when allowed).
  void shutdown();
  // Deletes the holder's client and makes a new one with the full request.
  void buildRequest(THttpCli*& holder, unsigned flags);
  // Starts the GET; false after the failure box owned by owner. Raises Exception
  // "Error 2009022600" without a client.
  bool startRequest(QWidget* owner, THttpCli* client, unsigned flags);
  // Deletes the client with its receive stream and clears the holder.
  static void abortRequest(THttpCli*& holder);
  // The received body as reply lines.
  static std::vector<std::u16string> takeReplyLines(THttpCli& client);
  // Interprets the lines over owner (dialogs answered later keep actions till then).
  void interpretReply(QWidget* owner, const std::vector<std::u16string>& lines, unsigned flags,
                      std::shared_ptr<UpdateReplyActions> actions);
};

// A check the user asked for (Help > Check for Updates) shows its boxes as usual; one the program
// started by itself (after the start, from the queue) shows them without taking the keyboard.
inline bool updateCheckAskedByUser(unsigned flags) { return flags & kUpdateCheckFromHelp; }

// The failure box of a check that could not start or that the server refused.
void ShowUpdateCheckFailure(QWidget* owner, int status, const QString& reason, bool askedByUser = true);
// The failure box of a transfer that failed after its status (cut short, too large, too slow).
void ShowUpdateCheckFailure(QWidget* owner, const QString& failure, bool askedByUser = true);
