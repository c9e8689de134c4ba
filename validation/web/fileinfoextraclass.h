// fileinfoextraclass: a document's web source and its HTTP GET. It keeps the address, the
// request settings and what the server answered, and performs the transfer into a private local
// file with a progress dialog. The main window reaches in through WebFetchHost (this layer knows
// no form).
#pragma once

#include "foundation/settings/stringarraystorew.h"
#include "foundation/strstorew.h"
#include "validation/documents/documentwebsource.h"

#include <QPointer>
#include <QWidget>

#include "platform/qt/http/httpclient.h"
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QFile;
class QObject;
class QWidget;
class fileinfoextraclass;

// Request flags.
inline constexpr uint32_t kWebSendCredentials = 0x1;
inline constexpr uint32_t kWebRelocated = 0x2;
inline constexpr uint32_t kWebHttp10 = 0x4;  // kept as a setting; requests go out as HTTP/1.1
// Completion modes (state) and the completed bit.
inline constexpr uint32_t kWebOpenAsNew = 0x1;
inline constexpr uint32_t kWebOpenWithParameters = 0x2;
inline constexpr uint32_t kWebSynchronous = 0x4;
inline constexpr uint32_t kWebCompleted = 0x8;
// Results.
inline constexpr int kWebFailed = -1;
inline constexpr int kWebBusy = -4;
inline constexpr int kWebNoProgressDialog = -5;

// The progress dialog as the fetch sees it.
class WebFetchProgress {
public:
  virtual ~WebFetchProgress() = default;
  virtual QWidget *widget() = 0;
  virtual void AddLogLine(const QString &line) = 0;
  virtual void MarkDone() = 0;
  virtual void Completed() = 0;
  // The request is going away; the dialog must not reach it any more.
  virtual void forgetRequest() = 0;
};

// What the fetch needs of the main window.
class WebFetchHost {
public:
  virtual ~WebFetchHost() = default;
  virtual void setStatusText(const std::u16string &text, int kind) = 0;
  // A shown progress dialog linked to the request; null when none can be made. For a synchronous
  // request it is modal until the transfer ends: the main window waits, the dialog's Cancel and
  // close box still work.
  virtual WebFetchProgress *createProgressDialog(fileinfoextraclass &request, const QString &label,
                                                 const QString &caption) = 0;
  // The completion of a request that is not synchronous (the request may be deleted inside).
  virtual void openFromWebCompleted(fileinfoextraclass &request) = 0;
  // The owner of the HTTP clients (they go at the latest with it); may be null.
  virtual QObject *clientOwner() { return nullptr; }
};
void SetWebFetchHost(WebFetchHost *host);
WebFetchHost *GetWebFetchHost();

// The parameters a download keeps for the open that follows it (the main window's record).
class WebOpenParameters {
public:
  virtual ~WebOpenParameters() = default;
};

// The program-wide agent and content-type tables: made at start, freed at exit; entries are
// never removed meanwhile, so requests point into them.
void CreateWebTables();
void FreeWebTables();
// The entry of text (exact, case-sensitive), appended when missing.
const StringArrayStoreObject *webAgentEntry(const char16_t *text);
const StringArrayStoreObject *webContentTypeEntry(const char16_t *text);

class fileinfoextraclass : public DocumentWebSource {
public:
  fileinfoextraclass();
  ~fileinfoextraclass() override;
  fileinfoextraclass(const fileinfoextraclass &) = delete;
  fileinfoextraclass &operator=(const fileinfoextraclass &) = delete;

  StrStoreW URL;              // as given, with a fragment when typed
  StrStoreW acceptLanguage;   // empty: none
  StrStoreW userName;         // sent with kWebSendCredentials
  StrStoreW password;         // sent with kWebSendCredentials; never logged or stored
  StrStoreW localFile;        // the private file the body goes to
  StrStoreW requestURL;       // URL without its fragment
  StrStoreW location;         // the last relocation
  uint32_t flags = 0;
  StrStoreW charset;
  uint32_t state = 0;
  int32_t result = 0;
  int32_t transferError = 0;  // the client's error code of the last transfer (0: it completed)
  std::unique_ptr<WebOpenParameters> openParameters;  // with kWebOpenWithParameters
  const StringArrayStoreObject *agent = nullptr;        // null: no agent of ours
  const StringArrayStoreObject *contentTypeEntry = nullptr;  // without parameters; null when none
  QStringList headerLines;
  StrStoreW receivedContentType;

  // Takes the request settings and outcome of source (not its dialog, client, charset, header
  // lines or parameters).
  void copy(const fileinfoextraclass &source);
  int Fetch();
  void Abort();
  void Reset();
  int GetCodePage(int defaultCodePage) const;
  int GetFileType() const;
  WebFetchProgress *progressDialog() const;
  THttpCli *httpClient() const { return client_; }

  // DocumentWebSource
  std::u16string address() const override { return URL.toU16String(); }
  std::u16string contentType() const override;
  bool hasResponse() const override { return client_ != nullptr; }
  int charsetCodePage(int defaultCodePage) const override { return GetCodePage(defaultCodePage); }
  void passToJob(int32_t job, const std::function<void(int32_t, int32_t, const char16_t *)> &setString) const override;
  int fetchAgain(std::u16string &downloadedFile) override;

  // The client's events.
  void OnHeaderData(const QString &line);
  void OnLocationChange(const QString &newUrl);
  void OnCommand(const QString &line);
  void OnCookie(const QString &setCookie);
  void OnRequestDone(int error);

private:
  friend void AbortRunningWebFetches();
  void SetLocation(const QString &newUrl);
  int Finish();
  // The outcome on the status line: status, reason, charset and any failure; red for a failure.
  void showOutcome();
  void log(const QString &line);
  void dropClient();
  // Closes the download file; false, with the system's reason in *why, when its last bytes or
  // its end could not be written.
  bool closeStream(QString *why = nullptr);
  // Why the transfer failed after a status came (empty when it did not fail so).
  QString failureText() const;

  WebFetchProgress *progress_ = nullptr;
  QPointer<QWidget> progressWidget_;
  QPointer<THttpCli> client_;  // owned; its owner object (the main form) may delete it first
  std::unique_ptr<QFile> stream_;
  bool quiet_ = false;  // ended at shut-down: no failure message
  bool outcomeShown_ = false;  // the status line has this transfer's outcome
  QString streamFailure_;      // the download file could not be finished: why
};

// Shut-down: every running transfer ends now without a message; each completes as a failure,
// so the completion removes its private file and nothing opens.
void AbortRunningWebFetches();

// "name=value; attrs" as "name=********; attrs": a cookie's value never reaches the log.
QString maskedCookie(const QString &setCookie);
