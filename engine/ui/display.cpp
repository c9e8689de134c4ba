// The engine's display calls: help topics and addresses, the About box and the quick help, and
// the configuration-file picker.
#include "engine/ui/display.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

#include "engine/core/engine.h"
#include "engine/core/paths.h"

namespace vlmengine {

namespace api = vlm::engineapi;

namespace {

// The address is recorded before anything else. When the engine records displays, the call ends
// there and nothing is opened.
int32_t openUrl(const QUrl& url) {
  Engine& engine = Engine::instance();
  engine.setLastDisplayed(url.toString(QUrl::FullyEncoded).toStdU16String());
  if (engine.recordDisplays()) return api::kOk;
  if (!haveWidgetApplication()) return api::kErrNoApplication;
  // kErrFile covers the desktop refusing to open the address, not only a missing file.
  return QDesktopServices::openUrl(url) ? api::kOk : api::kErrFile;
}

// A type the desktop shows rather than runs: text (markup, style sheets, scripts read as text),
// XML and JSON, images. Desktop entries are text too, but opening one runs its program.
bool isViewableDocumentType(const QFileInfo& info) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
  // This test must come before the text/plain test below, because a desktop entry's type counts as
  // text and would pass it.
  if (type.inherits(QStringLiteral("application/x-desktop"))) return false;
  if (type.name().startsWith(u"image/")) return true;
  // inherits() also accepts subtypes, which is how markup and style sheets pass as text.
  for (const char* viewable : {"text/plain", "application/xml", "application/json", "application/xhtml+xml"})
    if (type.inherits(QLatin1String(viewable))) return true;
  return false;
}

int32_t displayAddress(const QString& text, int32_t flags) {
  // A local file may be given as a file: URL or as a plain path.
  if (flags & api::kHelpFlagLocalFile) {
    const QUrl asUrl(text);
    const QString path = asUrl.isLocalFile() ? asUrl.toLocalFile() : text;
    const QFileInfo info(path);
    // Relative paths, folders and missing files are kErrFile; a file refused for its type or for
    // being executable is kErrBadArgument.
    if (!info.isAbsolute() || !info.isFile()) return api::kErrFile;
    // Never start a program: no executable file, whatever its type, and only document types.
    if (info.isExecutable() || !isViewableDocumentType(info)) return api::kErrBadArgument;
    return openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
  }
  // Other addresses are trimmed and parsed strictly. Only http, https and mailto are opened, and
  // http and https also need a host, so "http:page" is refused.
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || !(scheme == u"http" || scheme == u"https" || scheme == u"mailto")) return api::kErrBadArgument;
  if (scheme != u"mailto" && url.host().isEmpty()) return api::kErrBadArgument;
  return openUrl(url);
}

int32_t displayTopic(const QString& topic) {
  // A topic is a bare file name of letters, digits, '_' and '-' ending in .htm or .html. It has no
  // slash and no dot before the extension, so it stays inside the help folder:
  // "getting_started.htm" passes and "../x.htm" is refused.
  static const QRegularExpression kTopicName(QStringLiteral("^[A-Za-z0-9_-]+\\.html?$"));
  if (!kTopicName.match(topic).hasMatch()) return api::kErrBadArgument;
  const QFileInfo page(helpFolder() + QLatin1Char('/') + topic);
  if (!page.isFile()) return api::kErrFile;
  return openUrl(QUrl::fromLocalFile(page.absoluteFilePath()));
}

}  // namespace

// True only when the application object is a QApplication; a core or GUI-only application has no
// widgets to parent dialogs.
bool haveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QWidget* ownerWidget(intptr_t window) {
  if (!haveWidgetApplication()) return nullptr;
  if (window != 0) {
    // find() gives the widget with that native id, and window() climbs to its top-level window.
    if (QWidget* w = QWidget::find(static_cast<WId>(window))) return w->window();
  }
  const intptr_t owner = Engine::instance().ownerWindow();
  if (owner != 0) {
    if (QWidget* w = QWidget::find(static_cast<WId>(owner))) return w->window();
  }
  return nullptr;
}

// The window argument is not used; help is opened by the desktop, not in an engine window.
int32_t displayHelp(intptr_t, int32_t code, const char16_t* text, int32_t flags) {
  if (!text) return api::kErrBadArgument;
  const QString value = QString::fromStdU16String(text);
  if (code == api::kHelpAddress) return displayAddress(value, flags);
  if (code == api::kHelpTopic) return displayTopic(value);
  return api::kErrUnknownCode;
}

int32_t displayMessage(intptr_t window, int32_t code, int32_t flags) {
  // Unknown codes are refused before the widget-application check, so they give kErrUnknownCode
  // even without widgets.
  if (code != api::kMessageAbout && code != api::kMessageQuickHelp) return api::kErrUnknownCode;
  if (!haveWidgetApplication()) return api::kErrNoApplication;
  QMessageBox box(ownerWidget(window));
  // Plain text, so the box shows the strings as written rather than reading them as rich text.
  box.setTextFormat(Qt::PlainText);
  if (code == api::kMessageAbout) {
    box.setWindowTitle(QStringLiteral("About Velmora Lite"));
    box.setText(QStringLiteral("Velmora Lite 12.01"));
    box.setInformativeText(QString::fromStdU16String(engineVersionText()) +
                           QStringLiteral("\nHTML checking by libtidy; CSS values from MDN's CSS data; scripts parsed by "
                                          "SpiderMonkey."));
    QPushButton* check = nullptr;
    if (flags & 1) check = box.addButton(QStringLiteral("Check for &Updates"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Close);
    box.exec();
    // Returns 1 only when the update button exists and was the one clicked; Close or dismissing
    // the box returns 0.
    return check && box.clickedButton() == check ? 1 : 0;
  }
  box.setWindowTitle(QStringLiteral("Velmora: Quick Help"));
  box.setText(QStringLiteral("Messages in the results list"));
  box.setInformativeText(QStringLiteral(
      "Errors are problems that browsers may handle differently; fix them first. Warnings point to markup "
      "that works but is doubtful. Comments and messages give information only.\n\n"
      "Which messages are reported is set in Options > Validator Engine Options: HTML Tidy warnings and "
      "comments, CSS and script checks, accessibility checks, and the maximum number of errors and warnings."));
  box.addButton(QMessageBox::Close);
  box.exec();
  return api::kOk;
}

QString askConfigurationFile(intptr_t window, const QString& current) {
  // The dialog starts in the folder of the current configuration file, and its result is empty
  // when the user cancels.
  return QFileDialog::getOpenFileName(ownerWidget(window), QStringLiteral("Load Validator Configuration"),
                                      QFileInfo(current).absolutePath(),
                                      QStringLiteral("Validator configurations (*.vlmcfg);;All files (*)"));
}

}  // namespace vlmengine
