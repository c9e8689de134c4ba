// Questions about a file itself before it is opened or saved over: a name that is not a file
// (a FIFO, a device, a folder), a file larger than the memory can hold, a read-only file.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

// Answers of the questions below.
enum class FileQuestion { goAhead, declined, refused };

// Before a document is loaded from path: refuses what is not a regular file or whose name cannot
// be carried, asks about a file that needs more memory than is available now and refuses one
// that can never fit. A missing file goes ahead (the load reports it).
FileQuestion askBeforeOpening(QWidget *owner, const std::u16string &path);

// Both refuse a name that may stand for another file whose name is not UTF-8 (a file dialog
// or a drop lost its bytes).

// Before a save over path: asks when the file exists and is read-only.
FileQuestion askBeforeSavingOver(QWidget *owner, const std::u16string &path);
