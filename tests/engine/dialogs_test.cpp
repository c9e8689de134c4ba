// The engine's own windows: the options dialog (owner, pages, findable while open, OK and
// Cancel) and the About box.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLocalSocket>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

class EngineDialogs : public EngineTest {
 protected:
  // Runs `act` on the engine's modal window as soon as it is shown.
  static void whenModalShown(std::function<void(QWidget*)> act) {
    // The engine's call blocks in its own modal loop, so the test cannot act after it starts; this
    // heap-allocated timer polls every 10 ms from inside that loop until a modal window appears.
    // If no window ever appears, it keeps polling.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        // Stopping before `act` runs and freeing through deleteLater means `act` runs exactly once
        // per arming, even though the window stays modal for later ticks.
        timer->stop();
        timer->deleteLater();
        act(modal);
      }
    });
    timer->start();
  }
};

TEST_F(EngineDialogs, OptionsDialogOwnedOpenOnPageAndFindable) {
  QWidget owner;
  owner.show();
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  // The engine registers its socket here; prepareEnvironment points XDG_RUNTIME_DIR at a private
  // temporary folder, so only this test's dialog is listed.
  const QString socketFolder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/velmora-lite");
  QString title, objectName;
  QWidget* parent = nullptr;
  int tab = -1;
  QStringList sockets;
  QByteArray acknowledgement;
  // Everything is recorded into captured locals while the dialog is open, then compared only after
  // the blocking call has returned.
  whenModalShown([&](QWidget* dialog) {
    title = dialog->windowTitle();
    objectName = dialog->objectName();
    parent = dialog->parentWidget();
    tab = dialog->findChild<QTabWidget*>()->currentIndex();
    // QDir::System is needed for local sockets to be listed at all.
    sockets = QDir(socketFolder).entryList(QDir::System);
    // Tick "Enable logging" on the logging page.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->text().contains(QStringLiteral("logging"))) box->setChecked(true);
    // Hand the window a text as the editor's start-up gate does; the acknowledgement closes it with OK.
    auto* client = new QLocalSocket(dialog);
    // The frame is a 4-byte big-endian length followed by the bytes. Only the lowest byte is
    // filled, which holds for texts under 256 bytes: "-BringToFront" is 13 bytes, so the header is
    // 0,0,0,13.
    QObject::connect(client, &QLocalSocket::connected, client, [client] {
      const QByteArray text = "-BringToFront";
      const char header[4] = {0, 0, 0, static_cast<char>(text.size())};
      client->write(header, 4);
      client->write(text);
    });
    // The accept is queued so the dialog closes after this slot returns, not from inside the
    // socket's signal. The client is a child of the dialog and goes away with it.
    QObject::connect(client, &QLocalSocket::readyRead, client, [client, dialog, &acknowledgement] {
      acknowledgement = client->readAll();
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    // If nothing was registered, value(0) is empty, the connection fails, and the acknowledgement
    // stays empty, so the check further down fails.
    client->connectToServer(socketFolder + QLatin1Char('/') + sockets.value(0));
  });
  // Returns 1 when the dialog is closed with OK.
  EXPECT_EQ(e.VLMOpenValidatorOptions(static_cast<intptr_t>(owner.winId()), config, api::kPageLogging), 1);
  EXPECT_EQ(title, QStringLiteral("Validator Engine Options - Velmora Lite 12.01"));
  EXPECT_EQ(objectName, QStringLiteral("TValOptionsForm"));
  EXPECT_EQ(parent, &owner);
  // kPageLogging opens the tab at index 1.
  EXPECT_EQ(tab, 1);
  // The socket is the class, '.', and 16 hex digits of the title's SHA-256 (the finder's rule).
  ASSERT_EQ(sockets.size(), 1);
  // The SHA-256 hex digest is 64 characters; the first 16 form the name's suffix.
  const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  EXPECT_EQ(sockets[0], QStringLiteral("TValOptionsForm.") + QString::fromLatin1(hash));
  EXPECT_EQ(acknowledgement, QByteArray("A"));
  // The socket subfolder must be readable by its owner only.
  struct stat st{};
  ASSERT_EQ(stat(QFile::encodeName(socketFolder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(QDir(socketFolder).entryList(QDir::System).isEmpty()) << "unregistered after closing";
  // The ticked box reached the configuration only because the dialog closed with OK.
  EXPECT_EQ(e.VLMGetFlag(config, api::kFlagLogging, api::kMaskLogging), 1);

  // Cancel keeps the configuration as it was.
  whenModalShown([](QWidget* dialog) {
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) box->setChecked(false);
    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
  });
  // Page 99 still opens the dialog; Cancel makes the call answer 0, and the flag set earlier stays
  // 1.
  EXPECT_EQ(e.VLMOpenValidatorOptions(static_cast<intptr_t>(owner.winId()), config, 99), 0);
  EXPECT_EQ(e.VLMGetFlag(config, api::kFlagLogging, api::kMaskLogging), 1);
  // The unknown handle is refused without opening a window; no timer is armed, so a window opening
  // here would hang the test.
  EXPECT_EQ(e.VLMOpenValidatorOptions(0, 987654, 0), api::kErrBadHandle);
  e.VLMFreeHandle(config, 0);
}

TEST_F(EngineDialogs, AboutBoxAnswersOneForCheckForUpdates) {
  whenModalShown([](QWidget* box) {
    // Clicking the button whose text mentions updates is what makes VLMDisplayMessage answer 1.
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
      if (b->text().contains(QStringLiteral("Updates"))) b->click();
  });
  EXPECT_EQ(e.VLMDisplayMessage(0, api::kMessageAbout, 1), 1);
  // The cast assumes the quick help window is a QMessageBox; done(0) closes it so the call answers
  // 0.
  whenModalShown([](QWidget* box) { static_cast<QMessageBox*>(box)->done(0); });
  EXPECT_EQ(e.VLMDisplayMessage(0, api::kMessageQuickHelp, 0), 0);
}

}  // namespace
