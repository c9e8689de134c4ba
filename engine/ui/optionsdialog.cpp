// The engine's options dialog: checkers, logging, proxy, drag-and-drop and tool settings.
#include "engine/ui/optionsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/instanceregistration.h"
#include "engine/vlmengineapi.h"

namespace vlmengine {

namespace api = vlm::engineapi;

namespace {

// Builds the pages; every control reads its value from the working copy now and writes it back
// through `store` when the user accepts.
class OptionsPages {
 public:
  // Keeps a reference to the working copy, which build() reads from; the copy must outlive the
  // pages.
  OptionsPages(QTabWidget* tabs, Configuration& working) : tabs_(tabs), working_(working) {}

  // The pages are added as General, Logging, Proxy, Drag and Drop, Tools, in tab indices 0 to 4.
  // tabForPage depends on this order, so adding or reordering pages must change it too.
  void build() {
    auto* general = page(QStringLiteral("General"));
    flagBox(general, QStringLiteral("Report HTML Tidy &warnings and comments (errors are always reported)"),
            api::kFlagTidyMessages, 1);
    flagBox(general, QStringLiteral("Check &CSS in style elements"), api::kFlagCssChecking, 1);
    // `mask` selects which bits of the flag group the box owns. Some options use bit 1, others a
    // named mask.
    flagBox(general, QStringLiteral("Check &scripts in script elements"), api::kFlagScriptChecking,
            api::kMaskScriptChecking);
    flagBox(general, QStringLiteral("Enable &accessibility checking"), api::kFlagAccessibility,
            api::kMaskAccessibility);
    flagBox(general, QStringLiteral("&Offline mode"), api::kFlagOffline, api::kMaskOffline);
    flagBox(general, QStringLiteral("Check s&pelling of the page's text (with the editor's spell checker)"),
            api::kFlagSpellChecking, 1);
    // The Spelling Setup button appears only when the editor has registered a spell service. The
    // service pointer is captured by value for the click.
    if (const VLMSpellServiceFn service = Engine::instance().spellService()) {
      auto* setup = new QPushButton(QStringLiteral("Spelling Set&up..."));
      QObject::connect(setup, &QPushButton::clicked, [service] { service(nullptr, api::kSpellSetup); });
      general->addRow(setup);
    }
    // The fallback is shown when the configuration has no value. The spin box limits values to 1
    // through 1000000.
    numberBox(general, QStringLiteral("Maximum &errors:"), api::kIntMaxErrors, 1000);
    numberBox(general, QStringLiteral("Maximum warnings and co&mments:"), api::kIntMaxWarnings, 10000);

    auto* logging = page(QStringLiteral("Logging"));
    flagBox(logging, QStringLiteral("&Enable logging (one line per validated document)"), api::kFlagLogging,
            api::kMaskLogging);
    textBox(logging, QStringLiteral("&Log file:"), api::kTextLogPath);

    auto* proxy = page(QStringLiteral("Proxy"));
    auto* useProxy = new QCheckBox(QStringLiteral("&Use a proxy server"));
    // The box owns only the lowest bit of the network flags. On store it re-reads the word from
    // the configuration and changes that bit alone, so the other bits keep their values.
    useProxy->setChecked((working_.integer(api::kIntNetworkFlags, 0x7FFE) & 1) != 0);
    proxy->addRow(useProxy);
    store_.push_back([useProxy](Configuration& c) {
      const int32_t flags = c.integer(api::kIntNetworkFlags, 0x7FFE);
      c.integers[api::kIntNetworkFlags] = useProxy->isChecked() ? (flags | 1) : (flags & ~1);
    });
    textBox(proxy, QStringLiteral("&Host:"), api::kTextProxyHost);
    textBox(proxy, QStringLiteral("&Port:"), api::kTextProxyPort);
    textBox(proxy, QStringLiteral("User &name:"), api::kTextProxyUser);
    textBox(proxy, QStringLiteral("Pass&word:"), api::kTextProxyPassword)->setEchoMode(QLineEdit::Password);
    proxy->addRow(new QLabel(QStringLiteral("The password is kept for this session only and is never saved.")));

    auto* drop = page(QStringLiteral("Drag and Drop"));
    flagBox(drop, QStringLiteral("&Don't pause between dropped files"), api::kFlagDropPause, 1);

    auto* tools = page(QStringLiteral("Tools"));
    textBox(tools, QStringLiteral("&Date picture:"), api::kTextDatePicture);
    textBox(tools, QStringLiteral("&Time picture:"), api::kTextTimePicture);
    textBox(tools, QStringLiteral("Te&mplate file:"), api::kTextTemplatePath);
    auto* breaks = new QComboBox;
    breaks->addItem(QStringLiteral("DOS/Windows (CR LF)"), QStringLiteral("dos"));
    breaks->addItem(QStringLiteral("Unix (LF)"), QStringLiteral("unix"));
    breaks->addItem(QStringLiteral("Mac (CR)"), QStringLiteral("mac"));
    const int current = breaks->findData(QString::fromStdU16String(working_.text(api::kTextLineBreakStyle)));
    // A stored style that matches no item, or is empty, shows Unix, item 1.
    breaks->setCurrentIndex(current < 0 ? 1 : current);
    tools->addRow(QStringLiteral("&Convert line breaks to:"), breaks);
    store_.push_back([breaks](Configuration& c) {
      // Stores the item's data ("dos", "unix" or "mac"), not its label, which is what the
      // line-break conversion reads.
      c.texts[api::kTextLineBreakStyle] = breaks->currentData().toString().toStdU16String();
    });
  }

  void storeInto(Configuration& c) const {
    // Runs the store actions in the order build() added them. Each writes only the value of its
    // own control.
    for (const auto& s : store_) s(c);
  }

 private:
  QFormLayout* page(const QString& title) {
    // The page widget passes to the tab widget, which owns and deletes it.
    auto* widget = new QWidget;
    auto* form = new QFormLayout(widget);
    tabs_->addTab(widget, title);
    return form;
  }

  void flagBox(QFormLayout* form, const QString& text, int32_t group, uint32_t mask) {
    auto* box = new QCheckBox(text);
    box->setChecked(working_.flag(group, mask));
    form->addRow(box);
    store_.push_back([box, group, mask](Configuration& c) {
      uint32_t& word = c.flags[group];
      // Sets or clears only the bits in `mask`; the group's other bits are left as they were.
      word = box->isChecked() ? (word | mask) : (word & ~mask);
    });
  }

  void numberBox(QFormLayout* form, const QString& label, int32_t code, int32_t fallback) {
    auto* spin = new QSpinBox;
    spin->setRange(1, 1000000);
    spin->setValue(working_.integer(code, fallback));
    form->addRow(label, spin);
    store_.push_back([spin, code](Configuration& c) { c.integers[code] = spin->value(); });
  }

  QLineEdit* textBox(QFormLayout* form, const QString& label, int32_t code) {
    auto* edit = new QLineEdit(QString::fromStdU16String(working_.text(code)));
    form->addRow(label, edit);
    store_.push_back([edit, code](Configuration& c) { c.texts[code] = edit->text().toStdU16String(); });
    return edit;
  }

  QTabWidget* tabs_;
  Configuration& working_;
  std::vector<std::function<void(Configuration&)>> store_;
};

int tabForPage(int32_t page) {
  // Tab indices follow the page order in build(); an unknown page opens General.
  switch (page) {
    case api::kPageLogging: return 1;
    case api::kPageProxy: return 2;
    case api::kPageDragAndDrop: return 3;
    case api::kPageTools: return 4;
    default: return 0;
  }
}

}  // namespace

int32_t runOptionsDialog(QWidget* parent, Configuration& config, int32_t page) {
  // All edits go to a copy, so Cancel leaves `config` untouched.
  Configuration working = config;
  QDialog dialog(parent);
  dialog.setObjectName(QLatin1String(kOptionsWindowClass));
  dialog.setWindowTitle(QLatin1String(kOptionsWindowTitle));
  auto* layout = new QVBoxLayout(&dialog);
  auto* tabs = new QTabWidget;
  layout->addWidget(tabs);
  OptionsPages pages(tabs, working);
  pages.build();
  tabs->setCurrentIndex(tabForPage(page));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  // Lives for as long as the dialog runs, so another process can find the dialog and bring it
  // forward. Its destruction on return closes the socket.
  const InstanceRegistration registration(QLatin1String(kOptionsWindowClass), QLatin1String(kOptionsWindowTitle),
                                          &dialog);
  if (dialog.exec() != QDialog::Accepted) return 0;
  // The store actions read the controls, which still exist because the dialog is still in scope
  // after exec() returns.
  pages.storeInto(working);
  config = std::move(working);
  return 1;
}

}  // namespace vlmengine
