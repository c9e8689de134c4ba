// A findable window of this process (server side): listens under the class and title so that
// FindWindowW in another process finds it, and receives handed-over texts on the Qt event loop.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

namespace vlm {

class InstanceWindow : public QObject {
  Q_OBJECT
public:
  // Called on the event loop's thread for every text received; true takes the text over (the
  // sender hears "accepted"), false refuses it.
  using Receiver = std::function<bool(const QString& text)>;

  // Connections served at once; further ones wait in the listening queue until one ends.
  static constexpr int kMaxConnections = 16;
  // A connection whose text is not complete by then is dropped.
  static constexpr int kConnectionTimeLimitMs = 3000;

  explicit InstanceWindow(QObject* parent = nullptr);
  ~InstanceWindow() override;  // stops listening and removes the socket file

  // Starts listening as a window of className titled title. Fails when a live window of the same
  // class and title exists or the folder cannot be used safely (reason in errorText()).
  // A stale socket of that name is removed first.
  bool listen(const QString& className, const QString& title);
  void close();
  bool isListening() const;
  QString socketPath() const { return path_; }
  QString errorText() const { return error_; }

  void setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

  // The user whose connections are served; the process's own user unless a test changes it.
  void setAcceptedUid(uid_t uid) { acceptedUid_ = uid; }
  // Tests shorten the time a connection may take.
  void setConnectionTimeLimit(int ms) { timeLimitMs_ = ms; }
  int openConnections() const { return open_; }

private:
  void acceptPending();
  void serve(int fd);
  void connectionEnded();
  void resumeAccepting();
  void readFrom(QLocalSocket* socket);

  int listenFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  bool paused_ = false;  // after an accept error, until the retry
  int open_ = 0;
  int timeLimitMs_ = kConnectionTimeLimitMs;
  QString path_;
  QString error_;
  Receiver receiver_;
  uid_t acceptedUid_;
};

} // namespace vlm
