// Fuzz target: the full update check's reply. Whatever the server sends, a reply shows at most
// one dialog of each kind, opens at most one address, and that address is an http or https one.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QUrl>

#include "app/dialogs/zrtdinfo.h"
#include "app/update/updatereply.h"
#include "fuzzsupport.h"

namespace {

// Counts instead of showing; questions are answered Yes and No in turn.
class CountingActions : public UpdateReplyActions {
public:
  int showDialog(QWidget*, const std::u16string&, const char16_t* caption, unsigned, const char16_t*, ZRTDInfo&) override
  {
    ++dialogs[std::u16string(caption)];
    return (++asked % 2) ? 6 : 7;  // IDYES, IDNO
  }
  void openAddress(QWidget*, const std::u16string& url) override
  {
    ++opened;
    const QString scheme = QUrl(QString::fromStdU16String(url)).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) std::abort();
  }
  std::map<std::u16string, int> dialogs;
  int asked = 0;
  int opened = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::u16string> lines = UpdateReplyLines(std::string(reinterpret_cast<const char*>(data), size));
  CountingActions actions;
  InterpretUpdateReply(nullptr, lines, actions);
  if (actions.opened > 1 || actions.dialogs.size() > 3) std::abort();
  for (const auto& kind : actions.dialogs)
    if (kind.second > 1) std::abort();
  return 0;
}
