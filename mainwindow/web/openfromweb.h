// Opening pages from the web: the fetch's host in the main window, starting a download that
// opens as a new document, and its completion.
#pragma once

#include "mainwindow/files/documentfiles.h"
#include "validation/web/fileinfoextraclass.h"

#include <cstdint>

// StartOpenFromWeb flags.
inline constexpr unsigned kStartWebNoCopy = 0x1;
inline constexpr unsigned kStartWebFetchCopy = 0x2;
// AddNewFileTab flags of a finished download.
inline constexpr uint32_t kOpenDownloadedAsNew = 0x580F;
inline constexpr uint32_t kOpenDownloadedByParameters = 0x080F;

// The parameters an AddNewFileTab download keeps for the open after it.
class AddNewFileTabWebParameters : public WebOpenParameters {
public:
  AddNewFileTabParmClass parm;
  bool validate = false;  // validate the document once it opened
};

// Installs the main window as the fetch's host (null: none).
void InstallWebFetchHost(bool install);

// Starts the download of request into a private file named after fileName; it opens as a new
// document when done. 0 started, -1 no request, -2 the fetch failed at once (request deleted,
// unless kStartWebFetchCopy fetched a copy and left the request to the caller).
int StartOpenFromWeb(fileinfoextraclass *request, const char16_t *fileName, unsigned flags);
// The end of a download that is not synchronous: opens what was received. 0, or -2 when nothing
// was received while the program is not shutting down. Takes the request (hands it to the new
// document or deletes it).
int OpenFromWebCompleted(fileinfoextraclass &request);
// AddNewFileTab's download of an address or a prepared web source: 0 started, -9 failed.
int StartAddNewFileTabDownload(AddNewFileTabParmClass &parm, const std::u16string &address);
// File > Open from the Web.
void FileOpenFromTheWebClick();
