// Whether a PDF printed to a file reached the disk whole. Qt's PDF writer drops the result of
// every write, so a full disk or a file-size limit leaves a PDF cut short that looks printed;
// the file is read back instead.
#pragma once

#include <QString>

namespace vlm {

// Empty when the PDF at path is whole; otherwise why not, in the system's words where they can
// be told ("No space left on device", "File too large").
QString pdfFileFault(const QString& path);

} // namespace vlm
