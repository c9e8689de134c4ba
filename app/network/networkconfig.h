// NetworkConfigClassW: the connection settings (proxy and user agent) copied into an HTTP client
// before each transfer. The fetch fills a local one from the engine; the update check keeps one.
#pragma once

#include "foundation/strstorew.h"

class THttpCli;

class NetworkConfigClassW {
public:
  static constexpr int kUseProxy = 0x1;
  static constexpr int kDefaultFlags = 32766;  // every bit but kUseProxy: proxy off
  // setDefaultUserAgent flags.
  static constexpr unsigned kAgentProgram = 0x1;     // "Velmora Lite 12.01 (<site>)"
  static constexpr unsigned kAgentNoVersion = 0x2;   // with kAgentProgram: "Velmora Lite (<site>)"

  int flags = kDefaultFlags;
  StrStoreW proxyHost;
  StrStoreW proxyPort{u"80"};
  StrStoreW proxyUser;
  StrStoreW proxyPassword;  // for the run only; never logged or stored
  StrStoreW userAgent;

  // Flags 32766, port "80", the program's agent with its version.
  void init();
  // Empties the agent; kAgentProgram sets the program's agent, with kAgentNoVersion without version.
  void setDefaultUserAgent(unsigned agentFlags);
  // The client's Agent, and its four proxy properties (all empty when the proxy is off).
  void applyTo(THttpCli &client) const;
};

// The program's own agent texts.
StrStoreW programUserAgent(bool withVersion);
