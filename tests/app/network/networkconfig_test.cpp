// The connection settings: defaults, the program's agents, and what reaches the client.
#include "app/network/networkconfig.h"
#include "platform/qt/http/httpclient.h"
#include "platform/qt/http/makerwebsite.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Builds the QString from the buffer and its length, so no terminator is needed.
QString q(const StrStoreW &text) { return QString::fromUtf16(text.getBuffer(), text.getLength()); }

TEST(NetworkConfigClassW, InitGivesProxyOffPort80AndTheVersionedAgent)
{
  NetworkConfigClassW config;
  // Set beforehand to show that init overwrites them: the flags become 32766 and the port "80".
  config.flags = 1;
  config.proxyPort.setString(u"3128");
  config.init();
  EXPECT_EQ(config.flags, 32766);
  EXPECT_EQ(q(config.proxyPort), "80");
  EXPECT_EQ(q(config.userAgent), "Velmora Lite 12.01 (" + QString::fromUtf16(MakerWebSite) + ")");
  // The flags pick the agent text: program without version drops "12.01", and 0 leaves the agent
  // empty.
  config.setDefaultUserAgent(NetworkConfigClassW::kAgentProgram | NetworkConfigClassW::kAgentNoVersion);
  EXPECT_EQ(q(config.userAgent), "Velmora Lite (" + QString::fromUtf16(MakerWebSite) + ")");
  config.setDefaultUserAgent(0);
  EXPECT_TRUE(config.userAgent.isEmpty());
}

TEST(NetworkConfigClassW, ApplyToSetsTheProxyOnlyWhenItIsOn)
{
  NetworkConfigClassW config;
  config.init();
  config.proxyHost.setString(u"proxy.local");
  config.proxyPort.setString(u"3128");
  config.proxyUser.setString(u"u");
  config.proxyPassword.setString(u"p");
  THttpCli client;
  // Stale values show that applyTo clears all four proxy fields while the proxy is off.
  client.Proxy = "stale";
  client.ProxyPort = "1";
  client.ProxyUsername = "x";
  client.ProxyPassword = "y";
  config.applyTo(client);
  EXPECT_EQ(client.Agent, q(config.userAgent));
  EXPECT_TRUE(client.Proxy.isEmpty() && client.ProxyPort.isEmpty() && client.ProxyUsername.isEmpty() &&
              client.ProxyPassword.isEmpty());
  // With kUseProxy set, host, port, user and password are copied as stored.
  config.flags |= NetworkConfigClassW::kUseProxy;
  config.applyTo(client);
  EXPECT_EQ(client.Proxy, "proxy.local");
  EXPECT_EQ(client.ProxyPort, "3128");
  EXPECT_EQ(client.ProxyUsername, "u");
  EXPECT_EQ(client.ProxyPassword, "p");
}

} // namespace
