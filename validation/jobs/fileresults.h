// A file validated on disk (dropped on the drag-and-drop window, or validated again with
// Revalidate Last Document) has no document to keep its result: its own counts go to the status
// line and its messages into a text report the user can open, before the result is freed.
#pragma once

#include "engine/vlmengineapi.h"

#include <string>

struct FileResults {
  int errors = 0, warnings = 0, messages = 0, comments = 0;
  std::u16string reportPath;  // the report written; empty when none could be
  std::u16string statusText;  // what the status line says of the run
};

// The report of a file: "<folder>/<file name>.<hash>.results.txt", the hash (8 hex digits) that
// of the file's folder, so that same-named files of other folders keep reports of their own.
std::u16string FileResultsReportPath(const std::u16string &folder, const std::u16string &path);

// Reads the result's counts and messages and writes the report into folder (made when missing;
// no report with an empty folder). The result handle stays the caller's.
FileResults KeepFileResults(const vlm::engineapi::EntryPoints &engine, int result, const std::u16string &path,
                            const std::u16string &folder);
