// The association tables.
#include "app/shell/associationtable.h"

namespace shell {

namespace {
constexpr unsigned kBoth = kVerbValidate | kVerbEdit;
constexpr std::u16string_view kHtml = u"Hypertext Document";
constexpr std::u16string_view kSmil = u"SMIL Document";
constexpr std::u16string_view kCold = u"Cold Fusion Document";
constexpr std::u16string_view kShtml = u"Server Parsed Hypertext Document";
constexpr std::u16string_view kPhp = u"PHP Hypertext Processor Document";
} // namespace

const std::vector<AssociationGroup> &associationGroups()
{
  static const std::vector<AssociationGroup> groups = {
      {u"htm/html", kBoth, {{u".htm", u"htmlfile", kHtml, u"text/html"}, {u".html", u"htmlfile", kHtml, u"text/html"}}},
      {u"xht/xhtml", kBoth,
       {{u".xht", u"htmlfile", kHtml, u"application/xhtml+xml"}, {u".xhtml", u"htmlfile", kHtml, u"application/xhtml+xml"}}},
      {u"css", kVerbEdit, {{u".css", u"cssfile", u"Cascading Style Sheet", u"text/css"}}},
      {u"smi", kBoth, {{u".smi", u"smilfile", kSmil, u"application/smil+xml"}}},
      {u"wml", kBoth, {{u".wml", u"wmlfile", u"WML Document", u"text/vnd.wap.wml"}}},
      {u"smil", kBoth, {{u".smil", u"smilfile", kSmil, u"application/smil+xml"}}},
      {u"rt", kBoth, {{u".rt", u"rtfile", u"RealText Clip", u"text/vnd.rn-realtext"}}},
      {u"txt", kVerbEdit,
       {{u".txt", u"txtfile", u"Text Document", u"text/plain"},
        {u".htaccess", u"htaccessfile", u"Web Server Config File", u"text/x-velmora-htaccess"}}},
      {u"asp", kBoth, {{u".asp", u"aspfile", u"Active Server Document", u"application/x-asp"}}},
      {u"php", kBoth,
       {{u".php4", u"phpfile", kPhp, u"application/x-php"},
        {u".php3", u"phpfile", kPhp, u"application/x-php"},
        {u".php", u"phpfile", kPhp, u"application/x-php"}}},
      {u"cfm", kVerbEdit, {{u".cfm", u"cfmlfile", kCold, u"text/x-velmora-cfml"}}},
      {u"cfml", kVerbEdit, {{u".cfml", u"cfmlfile", kCold, u"text/x-velmora-cfml"}}},
      {u"shtml", kBoth, {{u".shtml", u"shtmlfile", kShtml, u"text/x-velmora-shtml"}}},
      {u"shtm", kBoth, {{u".shtm", u"shtmlfile", kShtml, u"text/x-velmora-shtml"}}},
  };
  return groups;
}

const Verb &verbFor(unsigned bit)
{
  static const Verb validate{kVerbValidate, u"ValidateVLMLite", u"&Validate with Velmora Lite", u" -v \"%1\""};
  static const Verb edit{kVerbEdit, u"EditVLMLite", u"&Edit with Velmora Lite", u" -o \"%1\""};
  return bit == kVerbValidate ? validate : edit;
}

const std::vector<std::u16string_view> &validateRemovals()
{
  // The order of removal; .smi, .wml, .smil and .rt come last because adding gives them the
  // verb too.
  static const std::vector<std::u16string_view> rows = {
      u".htm",  u".html", u".xht",   u".xhtml", u".asp",
      u".php3", u".php4", u".php",   u".shtml", u".shtm",
      u".scp", u".lst", u".smi",   u".wml",   u".smil",
      u".rt",
  };
  return rows;
}

const std::vector<std::u16string_view> &editRemovals()
{
  static const std::vector<std::u16string_view> rows = {
      u".htm",  u".css",  u".html",  u".asp", u".php3",
      u".php4", u".php",  u".cfm",   u".cfml", u".shtm",
      u".shtml", u".smi", u".smil",  u".rt",  u".wml",
      u".txt",  u".htaccess", u".xht", u".xhtml",
  };
  return rows;
}

const std::vector<OwnMimeType> &ownMimeTypes()
{
  static const std::vector<OwnMimeType> types = {
      {u"text/x-velmora-shtml", kShtml, u"text/html", {u".shtml", u".shtm"}},
      {u"text/x-velmora-cfml", kCold, u"text/plain", {u".cfm", u".cfml"}},
      {u"text/x-velmora-htaccess", u"Web Server Config File", u"text/plain", {u".htaccess"}},
  };
  return types;
}

} // namespace shell
