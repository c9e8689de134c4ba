// A document's web source as the document record sees it: the address it came from, the
// response's content type and charset. The web code's fileinfoextraclass provides it (the
// fetch, the download file and the HTTP state belong there).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class DocumentWebSource {
public:
  virtual ~DocumentWebSource() = default;
  virtual std::u16string address() const = 0;
  // The response's content type; empty when the response had none.
  virtual std::u16string contentType() const = 0;
  // False when there is no response to ask (GetWebContentType then raises).
  virtual bool hasResponse() const = 0;
  // The code page of the response's charset, defaultCodePage when it names none.
  virtual int charsetCodePage(int defaultCodePage) const = 0;
  // Hands the response's metadata (charset, content type, header lines) to a validation job
  // through setString (job, engine code, text). Nothing by default.
  virtual void passToJob(int32_t job, const std::function<void(int32_t, int32_t, const char16_t *)> &setString) const
  {
    (void)job;
    (void)setString;
  }
  // Fetches the address again into a private file and waits for the end: 0 with the file's path
  // in downloadedFile, negative when the fetch failed (a file named there is still the caller's
  // to delete). -1 by default: nothing can be fetched.
  virtual int fetchAgain(std::u16string &downloadedFile)
  {
    downloadedFile.clear();
    return -1;
  }
};
