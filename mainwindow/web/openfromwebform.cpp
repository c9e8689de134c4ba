// The Open from the Web dialog and its history lists.
#include "mainwindow/web/openfromwebform.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/tipform.h"
#include "app/dialogs/zrtdinfo.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/settingsio.h"
#include "app/ui/placement.h"
#include "app/ui/widgethelpers.h"
#include "foundation/settings/zrregistryexw.h"
#include "mainwindow/web/updatecheckform.h"
#include "platform/qt/http/makerwebsite.h"
#include "app/network/networkconfig.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"
#include "validation/web/fileinfoextraclass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Registry keys under the current user for the five history lists; LoadOpenFromWebLists reads all
// five, and remember writes back the one it just changed.
const char16_t *const kAddressesKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWeb";
const char16_t *const kAgentsKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWebAgents";
const char16_t *const kLanguagesKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWebAcceptLanguages";
const char16_t *const kUsernamesKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWebUsernames";
const char16_t *const kPasswordsKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\OpenFromWebPasswords";
// Stands for "send no header": OKBtnClick stores it in place of an empty agent or language, and
// BuildRequest turns it, in any letter case, into an empty value.
const char16_t *const kNotSpecified = u"(not specified)";

// addStringEx2 flags: at the front or appended, other equal entries removed, case-sensitive.
constexpr unsigned kAddAtFront = 0x2 | 0x4 | 0x1;
// Same removal and case flags as kAddAtFront, with 0x20 in place of 0x1, so upgrade entries land
// at the end of the list.
constexpr unsigned kAppend = 0x20 | 0x2 | 0x4;
// Used only for texts the user typed, through remember in OKBtnClick.
constexpr unsigned kAddTyped = 0x100 | kAddAtFront;

// The agent list used when none is stored. Each entry is added at the front, so the loop leaves
// them in reverse order, and the program's own agent, added after them, becomes entry 0.
const char16_t *const kDefaultAgents[] = {
    u"Mozilla/2.0 (compatible)",
    u"Mozilla/3.0 (compatible)",
    u"Mozilla/4.0 (compatible)",
    u"Mozilla/4.5 (compatible)",
    u"Mozilla/4.7 [en]",
    u"Mozilla/5.0 (compatible)",
    u"Mozilla/3.0 WebTV/1.2 (compatible; MSIE 2.0)",
    u"Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.7.7) Gecko/20050414 Firefox/1.0.3",
    u"Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.0.4) Gecko/20060508 Firefox/1.5.0.4",
    u"Mozilla/5.0 (Windows NT 6.2; WOW64; rv:10.0.2) Gecko/20100101 Firefox/10.0.2",
    u"Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/535.11 (KHTML, like Gecko) Chrome/17.0.963.78 Safari/535.11",
    u"Mozilla/4.0 (compatible; MSIE 5.0; Windows XP) Opera 6.05  [en]",
    u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; en) Opera 8.54",
    u"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; en) Opera 8.54",
    u"Opera/9.80 (Windows NT 6.1; U; en) Presto/2.10.229 Version/11.60",
    u"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.0; Trident/4.0)",
    u"Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)",
    u"Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2; WOW64; Trident/6.0)",
    u"Mozilla/2.0 (compatible; MSIE 3.02; Windows CE; 240x320)",
};

// Appended only when the stored agent list's Version is below 59910; its eight entries match the 8
// of room made for them.
const char16_t *const kGroupA[] = {
    u"Mozilla/5.0 (Windows; U; Win98; en-US; rv:1.1) Gecko/20020826",
    u"Opera/6.05 (Windows 2000; U)  [en]",
    u"Googlebot/2.1 (+http://www.googlebot.com/bot.html)",
    u"FAST-WebCrawler/3.6 (atw-crawler at fast dot no; http://fast.no/support/crawler.asp)",
    u"Scirus-FAST-WebCrawler/3.6 (scirus-crawler@fast.no; http://fast.no/support/crawler.asp)",
    u"Scooter/3.2.SF0",
    u"WebCopier v3.2a",
    u"WebFetch",
};

// Appended only when the stored Version is below 90230; its two entries match the 2 of room made
// for them.
const char16_t *const kGroupB[] = {
    kNotSpecified,
    u"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.0; WOW64; Trident/4.0; SLCC1; .NET CLR 2.0.50727; Media "
    u"Center PC 5.0; .NET CLR 3.5.30729; .NET CLR 3.0.30729)",
};

// One-based, so row 10 picks kDefaultAgents[9]; the largest row, 18, picks index 17 of the 19
// entries.
const int kGroupC[] = {10, 11, 15, 16, 17, 18};  // rows of the default agents

// Added one by one at the front, so kNotSpecified, added last, ends up first and is the language
// shown by default.
const char16_t *const kDefaultLanguages[] = {u"de", u"en", u"en-ca", u"en-gb", u"en-us", u"es",
                                             u"it", u"ja", u"fr", u"pt", kNotSpecified};

// The dialog's place for the rest of the run (never saved).
StrStoreW runPlacement;
// Counts live dialog objects: the constructor increments it and the destructor decrements it, so a
// dialog that was built but not yet shown also counts.
int openDialogs = 0;

// Null before the program object exists; loadList and saveList then do nothing.
ZRRegistryExW *store() { return prg ? prg->settingsStore : nullptr; }

void loadList(StringArrayStoreW &list, const char16_t *key)
{
  // Without a store, the list keeps what it held in memory.
  if (ZRRegistryExW *s = store())
    list.loadFromRegistry(s, vlm::HKEY_CURRENT_USER, key, -1, 0);
}

void saveList(StringArrayStoreW &list, const char16_t *key)
{
  if (ZRRegistryExW *s = store())
    list.saveToRegistry(s, vlm::HKEY_CURRENT_USER, key, -1, 0);
}

// Ignores addStringEx2's result, unlike remember, because it only adds the program's built-in
// entries.
void add(StringArrayStoreW &list, const char16_t *text, unsigned flags)
{
  list.addStringEx2(text, StringArrayStoreW::kWideText, nullptr, flags);
}

// Gives an empty string when getPointer finds no entry at i.
QString entryText(const StringArrayStoreW &list, unsigned i)
{
  const StringArrayStoreObject *entry = list.getPointer(i);
  return entry ? QString::fromUtf16(entry->text.getBuffer(), entry->text.getLength()) : QString();
}

// Rebuilds the items in list order and sets the edit text to entry 0, the most recent, or to empty
// text when the list is empty.
void fillCombo(QComboBox *combo, const StringArrayStoreW &list)
{
  combo->clear();
  for (unsigned i = 0; i < list.getCount(); ++i)
    combo->addItem(entryText(list, i));
  combo->setCurrentText(list.getCount() > 0 ? entryText(list, 0) : QString());
}

std::u16string u16(const QString &text) { return text.toStdU16String(); }

// Adds a typed text at the front and saves the list; a refusal is said (the other lists go on).
void remember(QWidget *owner, StringArrayStoreW &list, const char16_t *key, const QString &text)
{
  // Held in a local so that c_str() stays valid for the whole addStringEx2 call.
  const std::u16string value = u16(text);
  // A refusal is reported, but the list is still saved and the caller goes on to the next list.
  if (!list.addStringEx2(value.c_str(), StringArrayStoreW::kWideText, nullptr, kAddTyped))
    ShowTaskDialog(owner, u"addString() Error", u"Velmora: Error", 0, u"Error!", nullptr);
  saveList(list, key);
}

} // namespace

// The order matters. The language fill runs first, and on a first use it marks the agent list
// 90191. The agent fill and the upgrade below then act on that Version.
void LoadOpenFromWebLists(interfaceclass &ui)
{
  loadList(ui.OpenFromWeb, kAddressesKey);
  loadList(ui.OpenFromWebAgents, kAgentsKey);
  loadList(ui.OpenFromWebAcceptLanguages, kLanguagesKey);
  loadList(ui.OpenFromWebUsernames, kUsernamesKey);
  loadList(ui.OpenFromWebPasswords, kPasswordsKey);
  StringArrayStoreW &agents = ui.OpenFromWebAgents;
  // An empty language list is taken as first use. Setting Version to 90191 means the upgrade below
  // skips group A (90191 is not below 59910) but appends group B and group C.
  if (ui.OpenFromWebAcceptLanguages.getCount() == 0) {
    for (const char16_t *language : kDefaultLanguages)
      add(ui.OpenFromWebAcceptLanguages, language, kAddAtFront);
    agents.Version = 90191;
  }
  if (agents.getCount() == 0) {
    for (const char16_t *agent : kDefaultAgents)
      add(agents, agent, kAddAtFront);
    // Added after the defaults so it sits at the front and comes up selected in the Agent combo.
    add(agents, programUserAgent(false).getBuffer(), kAddAtFront);
  }
  // Runs at most once per kAgentListVersion, because the Version is raised and saved at the end.
  if (agents.Version < kAgentListVersion) {
    // Example: a list saved at Version 50000 gets 8 + 2 = 10 of room. At 90191 it gets 0 + 2 = 2.
    // At 90230 or later it gets 0.
    int room = agents.Version < 59910 ? 8 : 0;
    if (agents.Version < 90230)
      room += 2;
    // Room for what is appended below, taken from the end.
    if (agents.maxCount > 0 && agents.maxCount - room >= 0)
      agents.deleteFrom(static_cast<unsigned>(agents.maxCount - room));
    if (agents.Version < 59910)
      for (const char16_t *agent : kGroupA)
        add(agents, agent, kAppend);
    if (agents.Version < 90230)
      for (const char16_t *agent : kGroupB)
        add(agents, agent, kAppend);
    // Appended on every upgrade; per the flags, an equal entry already in the list is removed, so
    // none of these is doubled.
    for (int row : kGroupC)
      add(agents, kDefaultAgents[row - 1], kAppend);
    agents.Version = kAgentListVersion;
    // The only place this function saves. Otherwise the filled lists stay in memory until remember
    // saves one.
    saveList(agents, kAgentsKey);
  }
}

// True while any dialog object exists, even before it is shown.
bool OpenFromWebDialogVisible() { return openDialogs > 0; }

TOpenFromWebForm::TOpenFromWebForm(QWidget *owner) : QDialog(owner)
{
  ++openDialogs;
  // Reparented to the run's dialog owner, keeping the current window flags so that it stays a
  // dialog window.
  if (prg && prg->runState && prg->runState->dialogOwnerWindow)
    setParent(prg->runState->dialogOwnerWindow, windowFlags());
  setWindowTitle(QStringLiteral("Open From the Web"));
  auto *outer = new QVBoxLayout(this);
  auto *group = new QGroupBox(QStringLiteral("Enter HTTP request information (may require a network/Internet connection)"), this);
  auto *grid = new QGridLayout(group);
  // NoInsert keeps Enter from adding typed text to the items. The lists grow only through remember
  // on OK.
  auto combo = [group] {
    auto *c = new QComboBox(group);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return c;
  };
  auto label = [group](const QString &text, QWidget *buddy) {
    auto *l = new QLabel(text, group);
    l->setBuddy(buddy);
    return l;
  };
  URLCombo = combo();
  URLCombo->setMaxVisibleItems(20);
  AgentCombo = combo();
  LangCombo = combo();
  UsernameCombo = combo();
  PasswordCombo = combo();
  // Shares the password row with PasswordCombo; FormShow makes exactly one of the two visible,
  // depending on password security.
  PasswordEdit = new QLineEdit(group);
  PasswordEdit->setEchoMode(QLineEdit::Password);
  AgentHelpButton = new QToolButton(group);
  AgentHelpButton->setText(QStringLiteral("?"));
  LangHelpButton = new QToolButton(group);
  LangHelpButton->setText(QStringLiteral("?"));
  // Each label's buddy makes its mnemonic move the focus to the field beside it.
  grid->addWidget(label(QStringLiteral("U&RL:"), URLCombo), 0, 0);
  grid->addWidget(URLCombo, 0, 1, 1, 2);
  grid->addWidget(label(QStringLiteral("&Agent:"), AgentCombo), 1, 0);
  grid->addWidget(AgentCombo, 1, 1);
  grid->addWidget(AgentHelpButton, 1, 2);
  grid->addWidget(label(QStringLiteral("&Lang:"), LangCombo), 2, 0);
  auto *langRow = new QHBoxLayout;
  langRow->addWidget(LangCombo, 1);
  langRow->addWidget(new QLabel(QStringLiteral("If specified, sets the 'Accept-Language' header"), group));
  grid->addLayout(langRow, 2, 1);
  grid->addWidget(LangHelpButton, 2, 2);
  usernameLabel_ = label(QStringLiteral("&Username:"), UsernameCombo);
  grid->addWidget(usernameLabel_, 3, 0);
  grid->addWidget(UsernameCombo, 3, 1);
  passwordLabel_ = label(QStringLiteral("&Password:"), PasswordCombo);
  grid->addWidget(passwordLabel_, 4, 0);
  auto *passwordRow = new QHBoxLayout;
  passwordRow->addWidget(PasswordCombo);
  passwordRow->addWidget(PasswordEdit);
  grid->addLayout(passwordRow, 4, 1);
  UseUPCheckBox = new QCheckBox(QStringLiteral("U&se username and password (required for some requests)"), group);
  HTTP11CheckBox = new QCheckBox(QStringLiteral("HTTP/1.1 request (otherwise HTTP/1.0)"), group);
  grid->addWidget(UseUPCheckBox, 5, 1);
  grid->addWidget(HTTP11CheckBox, 6, 1);
  grid->addWidget(new QLabel(QStringLiteral("NOTE: Stored passwords are not stored securely."), group), 7, 1);
  outer->addWidget(group);

  auto *buttons = new QHBoxLayout;
  OptionsBtn = new QPushButton(QStringLiteral("Optio&ns"), this);
  OptionsMenu = new QMenu(OptionsBtn);
  CloseProgressWhenDone = OptionsMenu->addAction(QStringLiteral("Close Progress Dialog When Done"));
  DefaultToHTTP11 = OptionsMenu->addAction(QStringLiteral("Default to HTTP/1.1"));
  KeepProgressOnTop = OptionsMenu->addAction(QStringLiteral("Keep Progress Dialog on Top"));
  for (QAction *a : {CloseProgressWhenDone, DefaultToHTTP11, KeepProgressOnTop})
    a->setCheckable(true);
  ProgressSeparator = OptionsMenu->addSeparator();
  DeletePasswords = OptionsMenu->addAction(QStringLiteral("&Delete Passwords From Registry"));
  ProxyOptions = OptionsMenu->addAction(QStringLiteral("Edit/View &Proxy Options"));
  HelpItem = OptionsMenu->addAction(QStringLiteral("&Help"));
  OptionsBtn->setMenu(OptionsMenu);
  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  buttons->addWidget(OptionsBtn);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  outer->addLayout(buttons);

  // OK goes through the checks in OKBtnClick; Cancel rejects at once and saves nothing.
  connect(OKBtn, &QPushButton::clicked, this, &TOpenFromWebForm::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(UseUPCheckBox, &QCheckBox::clicked, this, &TOpenFromWebForm::UseUPCheckBoxClick);
  // UseUPCheckBoxClick reads only UseUPCheckBox, so clicking the HTTP/1.1 box just reapplies the
  // credential fields' enabled state.
  connect(HTTP11CheckBox, &QCheckBox::clicked, this, &TOpenFromWebForm::UseUPCheckBoxClick);
  connect(AgentHelpButton, &QToolButton::clicked, this, &TOpenFromWebForm::AgentHelpButtonClick);
  connect(LangHelpButton, &QToolButton::clicked, this, &TOpenFromWebForm::LangHelpButtonClick);
  // The check marks are refreshed from Flags4 each time the menu opens, so they show the current
  // settings.
  connect(OptionsMenu, &QMenu::aboutToShow, this, &TOpenFromWebForm::OpenFromWebOptionsSubmenuPopup);
  // Each toggle writes Flags4 at once, whether the dialog is then accepted or cancelled.
  connect(CloseProgressWhenDone, &QAction::triggered, this, [this](bool on) { toggleFlags4(kFlags4AutoCloseProgress, on); });
  connect(DefaultToHTTP11, &QAction::triggered, this, [this](bool on) { toggleFlags4(kFlags4DefaultHttp11, on); });
  connect(KeepProgressOnTop, &QAction::triggered, this, [this](bool on) { toggleFlags4(kFlags4KeepProgressOnTop, on); });
  connect(DeletePasswords, &QAction::triggered, this, &TOpenFromWebForm::DeleteFromRegistryBtnClick);
  connect(ProxyOptions, &QAction::triggered, this, &TOpenFromWebForm::OpenFromWebEditViewProxyOptionsClick);
  connect(HelpItem, &QAction::triggered, this, &TOpenFromWebForm::OpenFromWebHelpClick);

  SetVistaFonts(this);
  interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  if (ui) {
    // The lists are reloaded from the store on every construction, before FormShow copies them
    // into the combos.
    LoadOpenFromWebLists(*ui);
    // Initial check states come from the settings; the dialog never writes these two boxes back.
    UseUPCheckBox->setChecked(ui->Flags40 & kFlags40UseCredentials);
    HTTP11CheckBox->setChecked(ui->Flags4 & kFlags4DefaultHttp11);
  }
  // As tall as the fields need in the desktop's font (never shorter than the classic 240).
  setMinimumWidth(599);
  // Example: a sizeHint height of 210 gives 240, and one of 260 gives 260.
  const int height = std::max(240, sizeHint().height());
  setFixedHeight(height);
  resize(640, height);
  restoreFormPlacement(runPlacement, this);
  // Pinned again after restoreFormPlacement, so a saved placement can change only the width and
  // position, never the height.
  setFixedHeight(height);
  // Cleared here. Setting kOpenFromWebModeOpen before the dialog is shown is what brings up the
  // progress options in FormShow.
  mode = 0;
}

TOpenFromWebForm::~TOpenFromWebForm() { --openDialogs; }

void TOpenFromWebForm::showEvent(QShowEvent *event)
{
  // Runs FormShow after the base class on every show, so each reopening refills the fields from
  // the lists.
  QDialog::showEvent(event);
  FormShow();
}

void TOpenFromWebForm::done(int result)
{
  // Saves the placement on every close, accepted or rejected, into runPlacement, which lives only
  // for this run.
  saveFormPlacement(runPlacement, this, 0);
  QDialog::done(result);
}

void TOpenFromWebForm::FormShow()
{
  // The progress-dialog menu items and their separator are shown and enabled only in open mode.
  const bool opening = mode & kOpenFromWebModeOpen;
  if (opening)
    setWindowTitle(QStringLiteral("Open From the Web"));
  for (QAction *a : {CloseProgressWhenDone, KeepProgressOnTop, ProgressSeparator}) {
    a->setVisible(opening);
    a->setEnabled(opening);
  }
  interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  // The security bit is recomputed from Flags3 on each show, overriding whatever bit a caller set
  // in mode.
  if (ui && (ui->Flags3 & kIfaceProtectWebPasswords))
    mode |= kOpenFromWebModePasswordSecurity;
  else
    mode &= ~kOpenFromWebModePasswordSecurity;
  const bool secure = mode & kOpenFromWebModePasswordSecurity;
  PasswordEdit->setVisible(secure);
  PasswordCombo->setVisible(!secure);
  // The buddy follows the visible password field, so the mnemonic still reaches a field that can
  // take focus.
  passwordLabel_->setBuddy(secure ? static_cast<QWidget *>(PasswordEdit) : PasswordCombo);
  if (!ui)
    return;
  // An empty address list gets the program's web site as its only entry; it is saved only if the
  // user accepts it with OK.
  if (ui->OpenFromWeb.getCount() == 0)
    add(ui->OpenFromWeb, MakerWebSite, kAddAtFront);
  fillCombo(URLCombo, ui->OpenFromWeb);
  fillCombo(AgentCombo, ui->OpenFromWebAgents);
  fillCombo(LangCombo, ui->OpenFromWebAcceptLanguages);
  fillCredentials();
  // Applies the enabled state for the check state that was loaded.
  UseUPCheckBoxClick();
  // The remembered address comes up selected, so typing replaces it.
  if (QLineEdit *edit = URLCombo->lineEdit())
    edit->selectAll();
}

// Both password fields are emptied, and the combo is refilled only without password security, so
// in secure mode no stored password is ever shown.
void TOpenFromWebForm::fillCredentials()
{
  interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  if (!ui)
    return;
  fillCombo(UsernameCombo, ui->OpenFromWebUsernames);
  PasswordEdit->clear();
  PasswordCombo->clear();
  if (!(mode & kOpenFromWebModePasswordSecurity))
    fillCombo(PasswordCombo, ui->OpenFromWebPasswords);
}

void TOpenFromWebForm::UseUPCheckBoxClick()
{
  const bool on = UseUPCheckBox->isChecked();
  for (QWidget *w : {static_cast<QWidget *>(UsernameCombo), static_cast<QWidget *>(PasswordCombo),
                     static_cast<QWidget *>(PasswordEdit), static_cast<QWidget *>(usernameLabel_),
                     static_cast<QWidget *>(passwordLabel_)})
    w->setEnabled(on);
}

void TOpenFromWebForm::OKBtnClick()
{
  // The trimmed text is written back, so the text that is remembered matches what BuildRequest
  // later reads from the combo.
  QString address = URLCombo->currentText().trimmed();
  URLCombo->setCurrentText(address);
  if (address.isEmpty()) {
    ShowTaskDialog(this, u"Please enter a URL.", u"Velmora: Enter URL", 0x10010, u"URL needed.", nullptr);
    // Setting result 0 and returning keep the dialog open, with focus back on the address.
    setResult(0);
    URLCombo->setFocus();
    return;
  }
  if (!address.startsWith(QStringLiteral("http"), Qt::CaseInsensitive)) {
    address = QStringLiteral("http://") + address;
    URLCombo->setCurrentText(address);
  }
  interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  if (ui) {
    remember(this, ui->OpenFromWeb, kAddressesKey, address);
    // An empty agent is remembered as kNotSpecified, so choosing to send no agent is kept as an
    // entry in the history.
    const QString agent = AgentCombo->currentText().isEmpty() ? QString::fromUtf16(kNotSpecified) : AgentCombo->currentText();
    remember(this, ui->OpenFromWebAgents, kAgentsKey, agent);
    const QString language = LangCombo->currentText().isEmpty() ? QString::fromUtf16(kNotSpecified) : LangCombo->currentText();
    remember(this, ui->OpenFromWebAcceptLanguages, kLanguagesKey, language);
    const bool secure = mode & kOpenFromWebModePasswordSecurity;
    // Credentials are remembered only when the box is checked. In secure mode only the username is
    // stored, and a one-time tip explains why.
    if (UseUPCheckBox->isChecked()) {
      remember(this, ui->OpenFromWebUsernames, kUsernamesKey, UsernameCombo->currentText());
      if (!secure)
        remember(this, ui->OpenFromWebPasswords, kPasswordsKey, PasswordCombo->currentText());
      else
        ShowOneTimeTip(this,
                       u"To remember username and passwords, go to 'Options->Editor Options' and disable password security "
                       u"in the 'Miscellaneous' page.\n\nNOTE: You may not want to disable password security if you are "
                       u"concerned about others obtaining the usernames and passwords. If password security is disabled, "
                       u"then usernames and passwords will be stored insecurely in the registry.",
                       &ui->TipFlags, 0, kTipRememberPasswords);
    }
  }
  // Accepts only after every list has been saved.
  accept();
}

fileinfoextraclass *TOpenFromWebForm::BuildRequest()
{
  // The caller owns the new request.
  auto *request = new fileinfoextraclass;
  request->URL.setString(u16(URLCombo->currentText()).c_str());
  const QString agent = AgentCombo->currentText();
  // kNotSpecified, in any case, becomes an empty agent entry; any other text is passed as typed.
  request->agent = agent.compare(QString::fromUtf16(kNotSpecified), Qt::CaseInsensitive) == 0 ? webAgentEntry(u"")
                                                                                                 : webAgentEntry(u16(agent).c_str());
  const QString language = LangCombo->currentText();
  request->acceptLanguage.setString(
      language.compare(QString::fromUtf16(kNotSpecified), Qt::CaseInsensitive) == 0 ? u"" : u16(language).c_str());
  request->userName.setString(u16(UsernameCombo->currentText()).c_str());
  // Reads whichever password field FormShow left visible. If neither is visible, the request gets
  // an empty password and an error is shown, but the request is still returned.
  if (!PasswordEdit->isHidden()) {
    request->password.setString(u16(PasswordEdit->text()).c_str());
  } else if (!PasswordCombo->isHidden()) {
    request->password.setString(u16(PasswordCombo->currentText()).c_str());
  } else {
    request->password.setString(u"");
    ShowTaskDialog(this, u"Error 2004011400", u"Velmora: Error 2004011400", 0x10010, u"Error!", nullptr);
  }
  // Credentials are sent only when the box is checked, even if the username and password fields
  // hold text.
  if (UseUPCheckBox->isChecked())
    request->flags |= kWebSendCredentials;
  if (!HTTP11CheckBox->isChecked())
    request->flags |= kWebHttp10;
  return request;
}

// Only the three checkable items need refreshing; with no settings, all three show unchecked.
void TOpenFromWebForm::OpenFromWebOptionsSubmenuPopup()
{
  interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  const uint32_t flags4 = ui ? ui->Flags4 : 0;
  CloseProgressWhenDone->setChecked(flags4 & kFlags4AutoCloseProgress);
  DefaultToHTTP11->setChecked(flags4 & kFlags4DefaultHttp11);
  KeepProgressOnTop->setChecked(flags4 & kFlags4KeepProgressOnTop);
}

// Sets or clears only the given bit; does nothing when there are no settings.
void TOpenFromWebForm::toggleFlags4(uint32_t bit, bool on)
{
  if (interfaceclass *ui = prg ? prg->interfaceSettings : nullptr)
    ui->Flags4 = on ? (ui->Flags4 | bit) : (ui->Flags4 & ~bit);
}

void TOpenFromWebForm::DeleteFromRegistryBtnClick()
{
  const int answer = ShowTaskDialog(
      this,
      u"Usernames and passwords are stored insecurely in the registry unless the enhanced password security option is "
      u"used.\n\nDo you want to delete these entries (if they exist) from the registry? If deleted, then the usernames "
      u"and passwords will no longer appear as selections in the dialog box and security will be increased.",
      u"Velmora: Delete Registry Entries?", 0x10024, u"Delete usernames and passwords from registry?", nullptr);
  // Any answer other than 6 leaves the stored entries and the fields as they were.
  if (answer != 6)
    return;
  DeleteStoredCredentials(this, 1, 0x1);
  // The in-memory lists are cleared and reloaded, so they hold only what remains in the store
  // after the deletion.
  if (interfaceclass *ui = prg ? prg->interfaceSettings : nullptr) {
    ui->OpenFromWebUsernames.deleteAll();
    ui->OpenFromWebPasswords.deleteAll();
    loadList(ui->OpenFromWebUsernames, kUsernamesKey);
    loadList(ui->OpenFromWebPasswords, kPasswordsKey);
  }
  // Refills the username and password fields from the reloaded lists.
  fillCredentials();
}

void TOpenFromWebForm::OpenFromWebEditViewProxyOptionsClick() { OpenEngineOptions(this, 2); }

void TOpenFromWebForm::OpenFromWebHelpClick()
{
  // Help is shown only when an engine is usable; otherwise the menu item does nothing.
  if (const auto *engine = UsableEngine())
    engine->VLMDisplayHelpW(static_cast<intptr_t>(winId()), vlm::engineapi::kHelpTopic, u"validate_a_url.htm", 0);
}

void TOpenFromWebForm::AgentHelpButtonClick()
{
  // Supplies the footer text that the task dialog shows below the main text.
  ZRTDInfo extras;
  extras.setFooterInfo(u"If the web server doesn't care which agent is used (this is common), then the 'Agent' value "
                       u"should not matter. Use \"(not specified)\" to NOT set an agent.",
                       0);
  ShowTaskDialog(this,
                 u"The 'Agent' sets the 'User-Agent' header that is used to tell the web server what user agent or web "
                 u"browser (and possibly other information like operating system) is requesting the document.\n\n"
                 u"Some servers return different pages to different agents, so choosing another agent can show you what "
                 u"another browser would get. Examples:\n\n"
                 u"Internet Explorer 8: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.0; Trident/4.0)\n"
                 u"Internet Explorer 7: Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0)\n"
                 u"Firefox 1.5: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.0.4) Gecko/20060508 Firefox/1.5.0.4\n"
                 u"Opera 9.62: Opera/9.62 (Windows NT 5.1; U; en) Presto/2.1.1",
                 u"Velmora: Agent Quick Help", 0x10040, u"About the 'Agent' header...", &extras);
}

void TOpenFromWebForm::LangHelpButtonClick()
{
  // As in AgentHelpButtonClick, the footer explains how kNotSpecified keeps the header from being
  // sent.
  ZRTDInfo extras;
  extras.setFooterInfo(u"If the web server doesn't care which language is accepted/requested (this is common), then the "
                       u"'Accept-Language' value should not matter. Use \"(not specified)\" to NOT set a language.",
                       0);
  ShowTaskDialog(this,
                 u"The 'Accept-Language' header is used to tell the web server what language the client prefers/accepts."
                 u"\n\nExamples:\n\n"
                 u"de: German\n"
                 u"en: English\n"
                 u"en-gb: English (United Kingdom)\n"
                 u"en-us: English (United States)\n"
                 u"en-us, en: English (United States) first, then any English\n"
                 u"es: Spanish",
                 u"Velmora: Accept-Language Quick Help", 0x10040, u"About the 'Accept-Language' header...", &extras);
}
