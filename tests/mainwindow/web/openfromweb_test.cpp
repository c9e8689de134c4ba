// Open from the Web: the dialog's history lists and address rules, and the whole road from the
// command to an untitled web document that validates and reloads; concurrent downloads and an
// address on the command line.
#include "webworld.h"

#include "support/filesizelimit.h"

#include "app/settings/interfaceclass.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/web/openfromweb.h"
#include "mainwindow/web/openfromwebform.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/http/makerwebsite.h"
#include "app/network/networkconfig.h"
#include "platform/qt/instance/instancefolder.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/web/downloadfile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

using vlmtest::HttpAnswer;
using vlmtest::HttpRequestSeen;

// Reads entry i of a string list as a QString; when getPointer finds no entry it returns null, and
// this helper then gives an empty QString, so a comparison fails instead of dereferencing null.
QString entry(const StringArrayStoreW &list, unsigned i)
{
  const StringArrayStoreObject *e = list.getPointer(i);
  return e ? QString::fromStdU16String(e->text.toU16String()) : QString();
}

// Fixture with no members of its own; the program, form and dialog recorder it uses all come from
// WebWorld.
class OpenFromWebDialog : public WebWorld {};

// Constructing the dialog is what fills the empty lists. The test checks the language list in
// order, the program's own agent first, and agents at fixed distances from the end.
TEST_F(OpenFromWebDialog, FirstUseListsAreFilledAndSaved)
{
  interfaceclass &ui = *prg->interfaceSettings;
  TOpenFromWebForm dialog(form.get());
  // The expected language list in its exact order, with "(not specified)" at index 0.
  const QStringList languages = {"(not specified)", "pt", "fr", "ja", "it", "es", "en-us", "en-gb", "en-ca", "en", "de"};
  QStringList seen;
  for (unsigned i = 0; i < ui.OpenFromWebAcceptLanguages.getCount(); ++i)
    seen << entry(ui.OpenFromWebAcceptLanguages, i);
  EXPECT_EQ(seen, languages);
  const StringArrayStoreW &agents = ui.OpenFromWebAgents;
  // Entry 0 of the agents must be the program's own user agent string, as programUserAgent(false)
  // builds it.
  EXPECT_EQ(entry(agents, 0), QString::fromStdU16String(programUserAgent(false).toU16String()));
  EXPECT_GE(agents.findString(u"(not specified)", 1 | 4), 0);
  // Both checks count from the end, so where the appended agents sit is pinned whatever the list's
  // total length.
  EXPECT_EQ(entry(agents, agents.getCount() - 1), "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2; WOW64; Trident/6.0)");
  EXPECT_EQ(entry(agents, agents.getCount() - 6), "Mozilla/5.0 (Windows NT 6.2; WOW64; rv:10.0.2) Gecko/20100101 Firefox/10.0.2");
  EXPECT_EQ(agents.Version, kAgentListVersion);
  // The list is capped at 30 entries, the same capacity the stored copy below is created with.
  EXPECT_LE(agents.getCount(), 30u);
  // Saved at once: a fresh list reads the same back.
  StringArrayStoreW stored(30);
  // Reads the agents back from the settings store under the key the dialog writes to, so these
  // checks show the dialog saved the list when it was constructed.
  stored.loadFromRegistry(prg->settingsStore, vlm::HKEY_CURRENT_USER, u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWebAgents", -1, 0);
  EXPECT_EQ(stored.Version, kAgentListVersion);
  EXPECT_EQ(stored.getCount(), agents.getCount());
}

// In a desktop font larger than the classic one the dialog grows: every field keeps its height.
TEST_F(OpenFromWebDialog, TheFieldsKeepTheirHeightInALargeFont)
{
  const QFont saved = QApplication::font();
  QFont large = saved;
  large.setPointSize(16);
  QApplication::setFont(large);
  {
    TOpenFromWebForm dialog(form.get());
    dialog.show();
    QApplication::processEvents();
    for (QComboBox *field : {dialog.URLCombo, dialog.AgentCombo, dialog.LangCombo})
      EXPECT_GE(field->height(), field->minimumSizeHint().height()) << field->currentText().toStdString();
    for (QCheckBox *box : {dialog.UseUPCheckBox, dialog.HTTP11CheckBox})
      EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->text().toStdString();
  }
  QApplication::setFont(saved);
}

// A full stored list of 30 entries carrying Version 50000. Loading must bring the list to
// kAgentListVersion, keep it within 30 entries and make room for the new agents.
TEST_F(OpenFromWebDialog, OldFullAgentListMakesRoomForTheNewGroups)
{
  interfaceclass &ui = *prg->interfaceSettings;
  StringArrayStoreW old(30);
  // All 30 slots are filled, so the new agents can only fit if old entries are dropped.
  for (int i = 0; i < 30; ++i)
    old.addStringEx2(QStringLiteral("Old Agent %1").arg(i).toStdU16String().c_str(), StringArrayStoreW::kWideText, nullptr, 0x20 | 0x4);
  // After loading, the list must carry kAgentListVersion instead of this stored value.
  old.Version = 50000;
  old.saveToRegistry(prg->settingsStore, vlm::HKEY_CURRENT_USER, u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWebAgents", -1, 0);
  // The language list is given one entry and saved as well, so LoadOpenFromWebLists finds stored
  // data for both lists.
  ui.OpenFromWebAcceptLanguages.addStringEx2(u"de", StringArrayStoreW::kWideText, nullptr, 0x4);
  ui.OpenFromWebAcceptLanguages.saveToRegistry(prg->settingsStore, vlm::HKEY_CURRENT_USER,
                                               u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWebAcceptLanguages", -1, 0);
  // Reads both lists from the settings store into ui; the checks below show what happened to the
  // full agent list.
  LoadOpenFromWebLists(ui);
  const StringArrayStoreW &agents = ui.OpenFromWebAgents;
  EXPECT_EQ(agents.Version, kAgentListVersion);
  EXPECT_LE(agents.getCount(), 30u);
  // The last ten old entries made room before groups A and B were appended.
  EXPECT_EQ(entry(agents, 0), "Old Agent 0");
  EXPECT_EQ(entry(agents, 19), "Old Agent 19");
  // A negative index means not found: "Old Agent 20", the first of the ten dropped entries, is
  // gone.
  EXPECT_LT(agents.findString(u"Old Agent 20", 1 | 4), 0);
  // An agent from the appended groups is now present.
  EXPECT_GE(agents.findString(u"Mozilla/5.0 (Windows; U; Win98; en-US; rv:1.1) Gecko/20020826", 1 | 4), 0);
}

TEST_F(OpenFromWebDialog, AddressRules)
{
  const struct Case {
    const char *typed;
    const char *address;  // null: refused
  } cases[] = {
      {"127.0.0.1:8000/index.html", "http://127.0.0.1:8000/index.html"},
      {"HTTP://x", "HTTP://x"},
      {"https://secure.example/", "https://secure.example/"},
      {"   example.org  ", "http://example.org"},
      {"   ", nullptr},
  };
  for (const Case &c : cases) {
    // Each case gets a fresh dialog in Open mode, shown through FormShow.
    TOpenFromWebForm dialog(form.get());
    dialog.mode = kOpenFromWebModeOpen;
    dialog.FormShow();
    dialog.URLCombo->setCurrentText(c.typed);
    // Message boxes are counted before OK, so a refusal shows up as exactly one new box.
    const size_t before = dialogs().shown().size();
    dialog.OKBtnClick();
    // Refused input: one new box saying "URL needed.", and the dialog is not accepted.
    if (!c.address) {
      EXPECT_EQ(dialogs().shown().size(), before + 1) << c.typed;
      EXPECT_EQ(dialogs().last().instruction, u"URL needed.");
      EXPECT_NE(dialog.result(), QDialog::Accepted);
      continue;
    }
    // Accepted input: the combo shows the completed address, and that address becomes entry 0 of
    // the OpenFromWeb history.
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
    EXPECT_EQ(dialog.URLCombo->currentText(), c.address);
    EXPECT_EQ(entry(prg->interfaceSettings->OpenFromWeb, 0), c.address);
  }
  // The same address again moves to the top instead of being added twice.
  const unsigned count = prg->interfaceSettings->OpenFromWeb.getCount();
  TOpenFromWebForm again(form.get());
  again.FormShow();
  // The last address comes up selected, so typing replaces it instead of adding to it.
  EXPECT_EQ(again.URLCombo->lineEdit()->selectedText(), again.URLCombo->currentText());
  EXPECT_FALSE(again.URLCombo->currentText().isEmpty());
  // This address was the first one accepted, so three later addresses sit above it. Entering it
  // again must bring it back to index 0.
  again.URLCombo->setCurrentText("http://127.0.0.1:8000/index.html");
  again.OKBtnClick();
  EXPECT_EQ(prg->interfaceSettings->OpenFromWeb.getCount(), count);
  EXPECT_EQ(entry(prg->interfaceSettings->OpenFromWeb, 0), "http://127.0.0.1:8000/index.html");
}

// With kIfaceProtectWebPasswords set, the typed password reaches the request built from the
// dialog. The stored password history neither grows nor contains it.
TEST_F(OpenFromWebDialog, PasswordSecurityUsesTheTypedPasswordWithoutKeepingIt)
{
  prg->interfaceSettings->Flags3 |= kIfaceProtectWebPasswords;
  // Count of stored passwords before OK, compared afterwards.
  const unsigned kept = prg->interfaceSettings->OpenFromWebPasswords.getCount();
  TOpenFromWebForm dialog(form.get());
  dialog.mode = kOpenFromWebModeOpen;
  dialog.show();
  dialog.UseUPCheckBox->setChecked(true);
  dialog.UsernameCombo->setCurrentText("bob");
  dialog.PasswordEdit->setText("typed-secret");
  dialog.URLCombo->setCurrentText("http://127.0.0.1/");
  dialog.OKBtnClick();
  // The test takes ownership of the request returned by BuildRequest through a unique_ptr.
  std::unique_ptr<fileinfoextraclass> request(dialog.BuildRequest());
  EXPECT_EQ(request->password.toU16String(), u"typed-secret");
  // The checked UseUPCheckBox must show up as kWebSendCredentials on the request.
  EXPECT_TRUE(request->flags & kWebSendCredentials);
  EXPECT_EQ(prg->interfaceSettings->OpenFromWebPasswords.getCount(), kept);
  EXPECT_LT(prg->interfaceSettings->OpenFromWebPasswords.findString(u"typed-secret", 1 | 4), 0);
}

// Fixture for the path from a started download to an open document. Its helpers find a document by
// its web address and read its editor text.
class OpenFromWebRoad : public WebWorld {
protected:
  DocumentList &documents() { return *prg->runState->documents; }
  // Searches the open documents in order for one whose web source has exactly this address. It
  // returns null while the download has not yet produced a document, which is the condition the
  // waitUntil loops poll.
  fileinfoclass *documentFrom(const QString &address)
  {
    for (unsigned i = 0; i < documents().getCount(); ++i) {
      fileinfoclass *d = documents().getPointer(i);
      if (d && d->webSource() && QString::fromStdU16String(d->webSource()->address()) == address)
        return d;
    }
    return nullptr;
  }
  // Returns the whole editor text; the document must have an editDocument.
  static QString textOf(fileinfoclass *d) { return QString::fromStdU16String(d->editDocument->text()); }
};

// The server answers from the captured status and page, so changing them changes what the next
// request gets. The document is opened through the menu command and its dialog, then validated and
// reloaded twice.
TEST_F(OpenFromWebRoad, OpensValidatesAndReloads)
{
  QByteArray page = "<!DOCTYPE html><html><head><title>t</title></head><body><p>first</body></html>\n";
  int status = 200;
  // Captured by reference, so every request sees the current status and page.
  vlmtest::LoopbackHttpServer server([&](const HttpRequestSeen &) {
    return HttpAnswer{status, status == 200 ? "OK" : "Internal Server Error", {{"Content-Type", "text/html; charset=utf-8"}}, page};
  });
  const QString address = server.url("/index.html");
  // Answers the modal Open from the Web dialog as a user would: types the address, presses OK and
  // returns the dialog's result.
  dialogs().answerModal([&](QDialog &d) {
    auto &dialog = static_cast<TOpenFromWebForm &>(d);
    dialog.URLCombo->setCurrentText(address);
    dialog.OKBtnClick();
    return dialog.result();
  });
  // Triggering the action opens the modal dialog that the handler above answers. The document
  // appears later, so the test waits for a document with this address.
  form->action("FileOpenFromTheWeb")->trigger();
  ASSERT_TRUE(vlmtest::waitUntil([&] { return documentFrom(address) != nullptr; }));
  fileinfoclass *document = documentFrom(address);
  // A web document has no local file. Its name is the address, and its text is editable.
  EXPECT_FALSE(document->localFile);
  EXPECT_TRUE(document->IsFromWeb());
  StrStoreW name;
  EXPECT_EQ(QString::fromStdU16String(document->GetName(name, 10).toU16String()), address);
  EXPECT_TRUE(textOf(document).contains("first"));
  EXPECT_FALSE(document->editDocument->isReadOnly());
  auto *web = dynamic_cast<fileinfoextraclass *>(document->webSource());
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->headerLines.contains("Content-Type: text/html; charset=utf-8"));
  // The downloaded file named in localFile must be gone once the document is open.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdU16String(web->localFile.toU16String()))) << "the download is deleted";

  // The header lines reach the validation job.
  std::vector<std::pair<int, std::u16string>> passed;
  // passToJob hands the kept response data to the callback as code and text pairs. The first pair
  // must be code 8006 with "utf-8", text that appears in this response only in its Content-Type
  // header.
  web->passToJob(7, [&](int32_t, int32_t code, const char16_t *text) { passed.emplace_back(code, text); });
  ASSERT_FALSE(passed.empty());
  EXPECT_EQ(passed.front(), std::make_pair(8006, std::u16string(u"utf-8")));
  // After validation the document's resultHandle must not be -1.
  form->ValidateIt(nullptr, document, 2, -1);
  EXPECT_NE(document->resultHandle, -1);

  // With auto-close on, the progress dialog of a successful reload closes by itself.
  prg->interfaceSettings->Flags4 |= kFlags4AutoCloseProgress;
  page = "<!DOCTYPE html><html><head><title>t</title></head><body><p>second</p></body></html>\n";
  // Reload gives 2 when the new page replaced the text and -2 when it failed, and a failure leaves
  // the text as it was.
  EXPECT_EQ(document->Reload(), 2);
  EXPECT_TRUE(textOf(document).contains("second"));
  // A 500 answer counts as a failed reload even though it carries a body.
  status = 500;
  page = "<p>server broke</p>";
  EXPECT_EQ(document->Reload(), -2);
  EXPECT_TRUE(textOf(document).contains("second")) << "a failed reload keeps the text";
}

// A page that stops after 32 of its 100,000 bytes: nothing opens, and a reload keeps the text; so
// does a reload whose chunked body breaks at its first size line (the network layer takes such a
// line for the last chunk and ends the body complete and empty).
TEST_F(OpenFromWebRoad, CutShortPageOpensNothingAndReloadKeepsTheText)
{
  QByteArray cut;
  // Sends the whole page until cut is set. After that, the raw bytes in cut are sent as the entire
  // response, status line and headers included.
  vlmtest::LoopbackHttpServer server([&](const HttpRequestSeen &) {
    HttpAnswer answer{200, "OK", {{"Content-Type", "text/html"}}, "<p>whole page</p>"};
    if (!cut.isEmpty())
      answer.raw = cut;
    return answer;
  });
  const QString address = server.url("/page.html");
  auto *request = new fileinfoextraclass;
  request->URL.setString(address.toStdU16String().c_str());
  // 0 means the download was started. The document appears only later, hence the wait.
  ASSERT_EQ(StartOpenFromWeb(request, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0);
  ASSERT_TRUE(vlmtest::waitUntil([&] { return documentFrom(address) != nullptr; }));
  fileinfoclass *document = documentFrom(address);
  // Set after the first open, so only the progress dialogs of the reloads close by themselves.
  prg->interfaceSettings->Flags4 |= kFlags4AutoCloseProgress;

  // Header of a chunked response; each broken case appends a body that cannot be read through to a
  // proper end.
  const QByteArray chunked = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n";
  // The first answer promises 100,000 bytes but sends 32, that is "<p>" plus 29 'c's, and then
  // ends. The other two break at their first chunk-size line.
  for (const QByteArray &broken :
       {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n<p>" + QByteArray(29, 'c'),
        chunked + "zz\r\n\r\n", chunked + "ffffffffffffffff\r\n<p>more</p>\r\n0\r\n\r\n"}) {
    cut = broken;
    // Every broken answer must make Reload return -2 and leave the text from the whole page.
    EXPECT_EQ(document->Reload(), -2) << broken.toStdString();
    EXPECT_TRUE(textOf(document).contains("whole page")) << "a failed reload keeps the text";
  }
  // The cut answer stays in place for a fresh open of another address.
  cut = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n<p>" + QByteArray(29, 'c');

  // Documents and message boxes are counted first, so the failed open can be seen to add a box and
  // no document.
  const unsigned before = documents().getCount();
  const size_t shown = dialogs().shown().size();
  const QString other = server.url("/other.html");
  auto *second = new fileinfoextraclass;
  second->URL.setString(other.toStdU16String().c_str());
  ASSERT_EQ(StartOpenFromWeb(second, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0);
  ASSERT_TRUE(vlmtest::waitUntil([&] { return dialogs().shown().size() > shown; }));
  EXPECT_TRUE(QString::fromStdU16String(dialogs().last().instruction).startsWith("Failed: The transfer was cut short"));
  // A condition that never holds makes this a 200 ms wait. Any late step of the failed download
  // gets time to open a document before the count is checked.
  vlmtest::waitUntil([] { return false; }, 200);
  EXPECT_EQ(documents().getCount(), before);
  EXPECT_EQ(documentFrom(other), nullptr);
}

// A page over the size limit opens nothing, and every part of the window says it failed before
// the failure box asks for attention: the progress dialog's label and the status line, which no
// longer says "Opening".
TEST_F(OpenFromWebRoad, APageOverTheSizeLimitSaysItFailedEverywhere)
{
  // The page limit is set to 1 MB, and big is 1024*1024 + 10 = 1,048,586 bytes, ten bytes over it.
  prg->interfaceSettings->OpenFromWebMaxPageSizeMB = 1;
  // Auto-close is off so the progress dialog stays open and its label can be read after the
  // failure.
  prg->interfaceSettings->Flags4 &= ~kFlags4AutoCloseProgress;
  const QByteArray big(1024 * 1024 + 10, 'b');
  const struct {
    const char *name;
    bool withLength;  // over the limit by its Content-Length, or only once received
  } cases[] = {{"Content-Length over the limit", true}, {"body without a length over the limit", false}};
  for (const auto &c : cases) {
    // In the first case the limit can be seen from Content-Length alone. In the second there is no
    // length and "Connection: close" ends the body, so the size is known only while it is
    // received.
    vlmtest::LoopbackHttpServer server([&](const HttpRequestSeen &) {
      HttpAnswer answer;
      answer.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" +
                   (c.withLength ? "Content-Length: " + QByteArray::number(big.size()) + "\r\n" : QByteArray()) +
                   "Connection: close\r\n\r\n" + big;
      return answer;
    });
    const QString address = server.url("/big.html");
    // The first status line must be exactly this text; the progress label starts with it and later
    // gains " FAILED".
    const QString opening = "Opening \"" + address + "\"...";
    // Collects the labels of the form's progress dialogs that start with this case's opening text.
    auto progressLabels = [&] {
      QStringList labels;
      for (auto *dialog : form->findChildren<TUpdateCheckForm *>())
        if (dialog->MainLabel->text().startsWith(opening))
          labels << dialog->MainLabel->text();
      return labels;
    };
    const size_t boxesBefore = dialogs().shown().size();
    // One record for each status-line request: the text, its kind, the boxes shown since the case
    // began, and the progress labels at that moment.
    struct Said {
      QString text;
      unsigned kind;
      size_t boxes;        // failure boxes shown by then
      QStringList labels;  // the progress dialog's label then
    };
    std::vector<Said> said;
    // The hook runs for every status line the form is asked to show, so said keeps the order of
    // events.
    form->statusTextAsked = [&](const std::u16string &text, unsigned kind) {
      said.push_back({QString::fromStdU16String(text), kind, dialogs().shown().size() - boxesBefore, progressLabels()});
    };
    auto *request = new fileinfoextraclass;
    request->URL.setString(address.toStdU16String().c_str());
    ASSERT_EQ(StartOpenFromWeb(request, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0) << c.name;
    ASSERT_TRUE(vlmtest::waitUntil([&] { return dialogs().shown().size() > boxesBefore; })) << c.name;
    vlmtest::waitUntil([] { return false; }, 200);
    // Cleared before the next case, because the hook captures this iteration's locals.
    form->statusTextAsked = nullptr;
    EXPECT_TRUE(QString::fromStdU16String(dialogs().last().instruction).startsWith("Failed: The document")) << c.name;
    EXPECT_EQ(documentFrom(address), nullptr) << c.name;
    ASSERT_FALSE(said.empty()) << c.name;
    EXPECT_EQ(said.front().text, opening) << c.name;
    // The first status line that names the failure must have kind 2, come before any box, and find
    // the label already ending in " FAILED".
    const auto failed = std::find_if(said.begin(), said.end(), [](const Said &s) { return s.text.contains("Failed: The document"); });
    ASSERT_NE(failed, said.end()) << c.name;
    EXPECT_EQ(failed->kind, 2u) << c.name << ": an error-coloured status line";
    EXPECT_EQ(failed->boxes, 0u) << c.name << ": said before the box";
    EXPECT_EQ(failed->labels, QStringList{opening + " FAILED"}) << c.name;
    // statusText() reads the status line as it stands now, which must still name the failure.
    EXPECT_TRUE(statusText().contains("Failed: The document")) << c.name << ": " << statusText().toStdString();
    EXPECT_EQ(progressLabels(), QStringList{opening + " FAILED"}) << c.name;
  }
}

// Whatever page a reload brings, it replaces the text as one edit that Undo takes back: a page
// really sent empty (framed by its Content-Length), a short page, and a chunked body whose size
// line breaks after a first chunk (the network layer takes that line for the last chunk and ends
// the body there, complete but short).
TEST_F(OpenFromWebRoad, AWebReloadIsOneEditThatUndoTakesBack)
{
  const QByteArray whole = "<p>line one</p>\n<p>line two</p>\n<p>line three</p>\n<p>whole page</p>\n";
  // Chunked header plus one 9-byte chunk: "<p>first" is 8 bytes and "\n" makes 9. The expected
  // text shows that chunk's \n as \r\n.
  const QByteArray chunked = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "9\r\n<p>first\n\r\n";
  struct Case {
    const char *name;
    QByteArray body;  // sent with a Content-Length
    QByteArray raw;   // sent as it stands
    QString reloaded; // the text after the reload
  };
  const Case cases[] = {
      {"empty page", QByteArray(), {}, ""},
      {"short page", "<p>new</p>", {}, "<p>new</p>"},
      {"chunk size zz after a chunk", {}, chunked + "zz\r\n<p>rest</p>\r\n0\r\n\r\n", "<p>first\r\n"},
      {"chunk size past 64 bits after a chunk", {}, chunked + "ffffffffffffffff\r\n<p>rest</p>\r\n0\r\n\r\n",
       "<p>first\r\n"},
  };
  for (const Case &c : cases) {
    // The server sends whole until reloading is set, then the case's body or its raw bytes.
    bool reloading = false;
    vlmtest::LoopbackHttpServer server([&](const HttpRequestSeen &) {
      HttpAnswer answer{200, "OK", {{"Content-Type", "text/html"}}, reloading ? c.body : whole};
      // raw is empty for the body cases; the first answer, whose raw is never set, shows that an
      // answer without raw is built from its status, headers and body.
      if (reloading)
        answer.raw = c.raw;
      return answer;
    });
    const QString address = server.url("/page.html");
    auto *request = new fileinfoextraclass;
    request->URL.setString(address.toStdU16String().c_str());
    ASSERT_EQ(StartOpenFromWeb(request, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0) << c.name;
    ASSERT_TRUE(vlmtest::waitUntil([&] { return documentFrom(address) != nullptr; })) << c.name;
    fileinfoclass *document = documentFrom(address);
    const QString before = textOf(document);
    ASSERT_TRUE(before.contains("whole page")) << c.name;
    prg->interfaceSettings->Flags4 |= kFlags4AutoCloseProgress;
    reloading = true;
    // 2: the reload replaced the text, even when the new page is empty or short.
    EXPECT_EQ(document->Reload(), 2) << c.name;
    EXPECT_EQ(textOf(document), c.reloaded) << c.name;
    // After the reload the document counts as unmodified, because its text is the page again.
    EXPECT_FALSE(document->editDocument->isModified()) << c.name << ": the document is the page again";
    ASSERT_TRUE(document->editDocument->canUndo()) << c.name;
    // One undo must restore the whole text opened earlier, so the reload was a single edit. The
    // restored text then differs from the page, so the document is modified.
    document->editDocument->undo();
    EXPECT_EQ(textOf(document), before) << c.name;
    EXPECT_TRUE(document->editDocument->isModified()) << c.name << ": the old text differs from the page";
  }
}

// A download folder that cannot take the whole page (a file-size limit of 256 KiB, as `ulimit -f
// 256` sets; a full disk fails the same way): Open from the Web opens nothing and says the
// system's reason, where a page that just fits opens whole; a reload from such a page keeps the
// text and its Undo. The pages come in 4 KiB pieces and end past the download file's 16 KiB
// buffer, so the failing write is the one that empties it when the transfer ends.
TEST_F(OpenFromWebRoad, APageTheDiskCannotTakeOpensNothingAndAReloadKeepsTheText)
{
  // 256 KiB is 262,144 bytes, the largest file the limit allows.
  constexpr qint64 kLimit = 256 * 1024;
  // Builds a page of 80-byte lines, 79 'w's and a newline. The editor shows each newline as \r\n,
  // which the comparison below turns back into \n.
  auto pageOf = [](qint64 size) {
    QByteArray page(size, 'w');
    for (qint64 at = 79; at < size; at += 80)
      page[at] = '\n';
    return page;
  };
  QByteArray page;
  // Sends the header at once and then the body through more(), in pieces of up to 4096 bytes, with
  // trickleMs set to 1.
  vlmtest::LoopbackHttpServer server([&](const HttpRequestSeen &) {
    HttpAnswer answer;
    answer.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                 QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n";
    // The sent count is shared across calls to more, so each call continues where the last one
    // stopped. Once sent passes the end of the page, mid returns an empty piece.
    auto sent = std::make_shared<qint64>(0);
    answer.more = [&page, sent] {
      const QByteArray piece = page.mid(*sent, 4096);
      *sent += piece.size();
      return piece;
    };
    answer.trickleMs = 1;
    return answer;
  });
  prg->interfaceSettings->Flags4 |= kFlags4AutoCloseProgress;
  // Applies the 256 KiB file-size limit for the rest of the test; set() must report success.
  vlmtest::FileSizeLimit limit(kLimit);
  ASSERT_TRUE(limit.set());
  auto open = [&](const QString &address) {
    auto *request = new fileinfoextraclass;
    request->URL.setString(address.toStdU16String().c_str());
    return StartOpenFromWeb(request, u"VLMOpenFromWeb.txt", kStartWebNoCopy);
  };

  // A page of exactly kLimit bytes fits, so the download file can reach the limit with no failed
  // write.
  page = pageOf(kLimit);
  const QString fits = server.url("/fits.html");
  ASSERT_EQ(open(fits), 0);
  ASSERT_TRUE(vlmtest::waitUntil([&] { return documentFrom(fits) != nullptr; }));
  fileinfoclass *document = documentFrom(fits);
  EXPECT_EQ(textOf(document).replace("\r\n", "\n"), QString::fromLatin1(page)) << "a page that fits opens whole";

  // One byte, 8 KiB and 16 KiB over the limit. Each must fail with the system's "File too large"
  // reason and name the download folder.
  for (const qint64 size : {kLimit + 1, kLimit + 8192, kLimit + 16384}) {
    page = pageOf(size);
    const QString address = server.url(QStringLiteral("/cut-%1.html").arg(size));
    const size_t shown = dialogs().shown().size();
    const unsigned documentsBefore = documents().getCount();
    ASSERT_EQ(open(address), 0) << size;
    ASSERT_TRUE(vlmtest::waitUntil([&] { return dialogs().shown().size() > shown; })) << size;
    const QString said = QString::fromStdU16String(dialogs().last().instruction);
    EXPECT_TRUE(said.startsWith("Failed: The received data could not be written: File too large")) << said.toStdString();
    EXPECT_TRUE(said.contains("Pages are received into the folder")) << said.toStdString();
    // A 200 ms wait, so a document opened late by the failed download would be counted.
    vlmtest::waitUntil([] { return false; }, 200);
    EXPECT_EQ(documentFrom(address), nullptr) << size << ": nothing opens";
    EXPECT_EQ(documents().getCount(), documentsBefore) << size;
    EXPECT_TRUE(statusText().contains("Failed: The received data could not be written: File too large"))
        << statusText().toStdString();
  }

  // A reload from a page that does not fit: the text and its Undo stay as they were.
  const QString opened = textOf(document);
  // An edit before the reload; the single undo afterwards must then take back exactly this edit.
  document->editDocument->insertText(0, u"<!-- mine -->");
  const QString edited = textOf(document);
  page = pageOf(kLimit + 8192);
  const size_t shown = dialogs().shown().size();
  // -2: the page did not fit, and the edited text stays.
  EXPECT_EQ(document->Reload(), -2);
  EXPECT_GT(dialogs().shown().size(), shown) << "the failure is said";
  EXPECT_TRUE(QString::fromStdU16String(dialogs().last().instruction).contains("File too large"));
  EXPECT_EQ(textOf(document), edited);
  ASSERT_TRUE(document->editDocument->canUndo());
  document->editDocument->undo();
  EXPECT_EQ(textOf(document), opened);
}

// Two downloads started one after the other both finish, and each document holds the page for its
// own path. An address given to the main form's openDocument hook also opens as a web document.
TEST_F(OpenFromWebRoad, TwoDownloadsAtOnceAndAnAddressOnTheCommandLine)
{
  // The page echoes the requested path, so each document shows which request filled it.
  vlmtest::LoopbackHttpServer server([](const HttpRequestSeen &seen) {
    return HttpAnswer{200, "OK", {{"Content-Type", "text/html"}}, "<p>page " + seen.path + "</p>"};
  });
  const QString a = server.url("/a.html"), b = server.url("/b.html");
  for (const QString &address : {a, b}) {
    auto *request = new fileinfoextraclass;
    request->URL.setString(address.toStdU16String().c_str());
    ASSERT_EQ(StartOpenFromWeb(request, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0);
  }
  ASSERT_TRUE(vlmtest::waitUntil([&] { return documentFrom(a) && documentFrom(b); }));
  EXPECT_TRUE(textOf(documentFrom(a)).contains("page /a.html"));
  EXPECT_TRUE(textOf(documentFrom(b)).contains("page /b.html"));

  const QString c = server.url("/c.html");
  mainFormHooks().openDocument(c.toStdU16String());
  ASSERT_TRUE(vlmtest::waitUntil([&] { return documentFrom(c) != nullptr; }));
  EXPECT_TRUE(textOf(documentFrom(c)).contains("page /c.html"));
  EXPECT_TRUE(documentFrom(c)->IsFromWeb());
}

// A hand-over folder another user planted (a link, a file, a folder of another owner) turns the
// hand-over off, and says what to do; pages from the web still download, into a private folder
// of their own.
TEST_F(OpenFromWebRoad, APlantedHandOverFolderLeavesOpenFromTheWebWorking)
{
  // Each row puts something other than a private folder at this hand-over path under the run
  // folder.
  const QString handOver = path("run") + "/velmora-lite";
  QTemporaryDir elsewhere;
  const struct {
    const char *name;
    std::function<bool()> plant;
  } rows[] = {
      {"a link to a folder elsewhere", [&] { return QFile::link(elsewhere.path(), handOver); }},
      {"a file", [&] {
         QFile file(handOver);
         return file.open(QIODevice::WriteOnly);
       }},
      {"another user's folder", [&] {
         return QDir().mkdir(handOver) && ::chown(QFile::encodeName(handOver).constData(), 4242, 4242) == 0;
       }},
  };
  vlmtest::LoopbackHttpServer server([](const HttpRequestSeen &seen) {
    return HttpAnswer{200, "OK", {{"Content-Type", "text/html"}}, "<p>page " + seen.path + "</p>"};
  });
  int n = 0;
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    if (std::string(row.name) == "another user's folder" && ::getuid() != 0)
      continue;  // only root can give a folder to another user
    QFile::remove(handOver);  // a link or a file; a folder below
    QDir(handOver).removeRecursively();
    ASSERT_TRUE(row.plant());
    QString why;
    // ensureInstanceFolder refuses the planted entry and returns an empty path. why must quote the
    // path, say "Remove it" and mention XDG_RUNTIME_DIR.
    EXPECT_TRUE(vlm::ensureInstanceFolder(&why).isEmpty());
    EXPECT_TRUE(why.contains("\"" + handOver + "\"")) << why.toStdString();
    EXPECT_TRUE(why.contains("Remove it")) << why.toStdString();
    EXPECT_TRUE(why.contains("XDG_RUNTIME_DIR")) << why.toStdString();

    // No message box is expected: the download goes ahead even though the hand-over folder was
    // refused.
    const size_t boxes = dialogs().shown().size();
    const QString address = server.url(QStringLiteral("/page%1.html").arg(++n));
    auto *request = new fileinfoextraclass;
    request->URL.setString(address.toStdU16String().c_str());
    ASSERT_EQ(StartOpenFromWeb(request, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return documentFrom(address) != nullptr; }));
    EXPECT_TRUE(textOf(documentFrom(address)).contains(QStringLiteral("page /page%1.html").arg(n)));
    EXPECT_EQ(dialogs().shown().size(), boxes);
    // Downloads go to the user's cache folder, which is private to this user and empty again once
    // the page is read.
    const QString downloads = DownloadFolder();
    EXPECT_EQ(downloads, vlm::userCacheFolder() + "/velmora-lite/downloads");
    EXPECT_TRUE(vlm::isPrivateFolderOf(downloads, ::getuid()));
    EXPECT_TRUE(QDir(downloads).isEmpty()) << "the download is deleted once read";
  }
  QFile::remove(handOver);
  QDir(handOver).removeRecursively();
}

// Where downloads go: the cache folder, a portable copy's own folder, and where the cache folder
// cannot be used a private folder of the run under the temporary folder.
TEST_F(OpenFromWebRoad, DownloadsGoToAPrivateFolderOfTheirOwn)
{
  const QString cacheFolder = path("home") + "/.cache";
  // Keeps XDG_CACHE_HOME and restores or unsets it when the test ends, even when an ASSERT returns
  // early.
  struct CacheHome {
    QByteArray saved = qgetenv("XDG_CACHE_HOME");
    ~CacheHome()
    {
      if (saved.isNull())
        qunsetenv("XDG_CACHE_HOME");
      else
        qputenv("XDG_CACHE_HOME", saved);
    }
  } restored;
  // Points the cache folder into the test's home, so each row can remove it or put a file in its
  // place.
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheFolder));
  struct Row {
    const char *name;
    QByteArray portable;  // VLM_ENGINE_USER_DIR
    bool cacheIsAFile;
    QString expected;     // empty: a fresh folder in the temporary folder
  };
  const Row rows[] = {
      {"the user's cache folder", {}, false, cacheFolder + "/velmora-lite/downloads"},
      {"a portable copy's user-data folder", QFile::encodeName(path("prog") + "/PortableUserData"), false,
       path("prog") + "/PortableUserData/downloads"},
      {"a cache folder that cannot be made", {}, true, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Both removals are needed, because the previous row may have left a folder or a file at the
    // cache path.
    QDir(cacheFolder).removeRecursively();
    QFile::remove(cacheFolder);
    // A plain file where the cache folder belongs means that folder cannot be made, so the
    // temporary-folder fallback is used.
    if (row.cacheIsAFile) {
      QFile file(cacheFolder);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // With VLM_ENGINE_USER_DIR set, downloads go to a "downloads" folder inside it; otherwise they
    // go to the cache folder.
    if (row.portable.isEmpty())
      qunsetenv("VLM_ENGINE_USER_DIR");
    else
      qputenv("VLM_ENGINE_USER_DIR", row.portable);
    QString why;
    // why receives the reason if no folder can be had, and the assertion prints it.
    const QString folder = DownloadFolder(&why);
    ASSERT_FALSE(folder.isEmpty()) << why.toStdString();
    if (row.expected.isEmpty())
      EXPECT_TRUE(folder.startsWith(QDir::tempPath() + "/velmora-lite-downloads-")) << folder.toStdString();
    else
      EXPECT_EQ(folder, row.expected);
    EXPECT_TRUE(vlm::isPrivateFolderOf(folder, ::getuid()));
    // The download file must be made in that same folder, its name starting with "VLMAddNewHTTP-".
    const QString file = CreateDownloadFile(QStringLiteral("VLMAddNewHTTP.txt"), &why);
    EXPECT_EQ(QFileInfo(file).absolutePath(), folder) << why.toStdString();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("VLMAddNewHTTP-")));
    QFile::remove(file);
  }
  // Leaves neither the variable nor the file at the cache path behind for later tests.
  qunsetenv("VLM_ENGINE_USER_DIR");
  QFile::remove(cacheFolder);
}

} // namespace
