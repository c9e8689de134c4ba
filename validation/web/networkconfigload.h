// Filling the connection settings from the validator engine's proxy options, and the engine's
// cookie store as the fetch sees it.
#pragma once

#include <QString>

class NetworkConfigClassW;

// LoadNetworkConfig flags: which agent the settings get.
inline constexpr unsigned kNetworkAgentProgram = 0x1;      // the program's agent with its version
inline constexpr unsigned kNetworkAgentUpdateCheck = 0x2;  // "Velmora Update Check"

// Reads the proxy flags (4003), host (7002), port (7003), user (7006) and password (7007) from
// the engine's configuration handle, made on first use; without a usable engine they stay as
// they are. Then sets the agent by flags (neither flag leaves it). -1 for null settings, else 0.
int LoadNetworkConfig(NetworkConfigClassW *settings, unsigned flags);

// The Cookie header the engine's store holds for an address (empty when none or no engine).
QString EngineCookiesFor(const QString &url);
// Hands a received Set-Cookie value for the address that sent it to the engine's store.
void EngineStoreCookie(const QString &setCookie, const QString &url);
