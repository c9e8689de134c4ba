// Private files for downloads: unique names in a per-user folder of mode 0700 of their own (never
// the hand-over's folder, which another user may have planted), created exclusively and never
// through a link, so two downloads never share a file.
#pragma once

#include <QString>

class QFile;

// The folder downloads go to, made for the user alone when missing: "downloads" in the portable
// user-data folder, else "$XDG_CACHE_HOME/velmora-lite/downloads" (or under "$HOME/.cache"); where
// neither can be used, a folder of this run with a unique name in the temporary folder. Empty,
// with the reason in *error, when none can be made.
QString DownloadFolder(QString *error = nullptr);

// Creates an empty file whose name begins with the stem of baseName ("VLMOpenFromWeb.txt" gives
// "VLMOpenFromWeb-Xq3zPa.txt"). Its path, or an empty text with the reason in *error.
QString CreateDownloadFile(const QString &baseName, QString *error = nullptr);

// Opens an existing download file for writing, emptied; refuses a link. False with the reason.
bool OpenDownloadFileForWriting(QFile &file, const QString &path, QString *error = nullptr);
