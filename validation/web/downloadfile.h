// Private files for downloads: unique names in the per-user folder of mode 0700, created
// exclusively and never through a link, so two downloads never share a file.
#pragma once

#include <QString>

class QFile;

// Creates an empty file whose name begins with the stem of baseName ("VLMOpenFromWeb.txt" gives
// "VLMOpenFromWeb-Xq3zPa.txt"). Its path, or an empty text with the reason in *error.
QString CreateDownloadFile(const QString &baseName, QString *error = nullptr);

// Opens an existing download file for writing, emptied; refuses a link. False with the reason.
bool OpenDownloadFileForWriting(QFile &file, const QString &path, QString *error = nullptr);
