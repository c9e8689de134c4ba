// A document's web source as the document record sees it: the address it came from, the
// response's content type and charset. The web code's fileinfoextraclass provides it (the
// fetch, the download file and the HTTP state belong there).
#pragma once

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
};
