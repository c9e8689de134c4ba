// Connection settings and the program's own user agent.
#include "app/network/networkconfig.h"

#include "platform/qt/http/httpclient.h"
#include "platform/qt/http/makerwebsite.h"

namespace {

QString toQString(const StrStoreW &text)
{
  // The explicit length means the buffer needs no terminator.
  return QString::fromUtf16(text.getBuffer(), static_cast<qsizetype>(text.getLength()));
}

} // namespace

StrStoreW programUserAgent(bool withVersion)
{
  // withVersion false gives "Velmora Lite (" + the site + ")", without the version number.
  StrStoreW agent(withVersion ? u"Velmora Lite 12.01 (" : u"Velmora Lite (");
  agent.append(MakerWebSite);
  agent.append(u")");
  return agent;
}

void NetworkConfigClassW::init()
{
  flags = kDefaultFlags;
  // Resets the port to the same "80" as the member default, so init also undoes earlier changes.
  proxyPort.setString(u"80");
  setDefaultUserAgent(kAgentProgram);
}

void NetworkConfigClassW::setDefaultUserAgent(unsigned agentFlags)
{
  // Cleared first, so flags without kAgentProgram leave an empty agent.
  userAgent.setString(u"");
  if (agentFlags & kAgentProgram)
    userAgent = programUserAgent(!(agentFlags & kAgentNoVersion));
}

void NetworkConfigClassW::applyTo(THttpCli &client) const
{
  client.Agent = toQString(userAgent);
  // With the proxy off all four are cleared, so a client used before does not keep an old proxy.
  if (flags & kUseProxy) {
    client.Proxy = toQString(proxyHost);
    client.ProxyPort = toQString(proxyPort);
    client.ProxyUsername = toQString(proxyUser);
    client.ProxyPassword = toQString(proxyPassword);
  } else {
    client.Proxy.clear();
    client.ProxyPort.clear();
    client.ProxyUsername.clear();
    client.ProxyPassword.clear();
  }
}
