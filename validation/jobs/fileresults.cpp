// The counts and the message report of a file validated on disk.
#include "validation/jobs/fileresults.h"

#include "validation/jobs/validationsummary.h"
#include "validation/messages/messagetext.h"
#include "validation/messages/validatormessages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace api = vlm::engineapi;

namespace {

// Only '/' separates parts, and a path without one is returned whole, so "/a/b/page.html" gives
// "page.html".
std::u16string fileNameOf(const std::u16string &path)
{
  const std::size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool writeReport(const std::u16string &reportPath, const std::u16string &text)
{
  const QString target = QString::fromStdU16String(reportPath);
  // mkpath creates the whole missing folder chain.
  if (!QDir().mkpath(QFileInfo(target).absolutePath()))
    return false;
  // QSaveFile replaces the target only on commit, so a failed write leaves an earlier report
  // intact.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray bytes = QString::fromStdU16String(text).toUtf8();
  // A short write returns false before commit is reached, so nothing replaces the target.
  return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

std::u16string FileResultsReportPath(const std::u16string &folder, const std::u16string &path)
{
  // Files of the same name from other folders must not share a report: the name carries a short
  // hash of the file's folder, the same every time, so a file dropped again replaces its own.
  const std::size_t slash = path.rfind(u'/');
  // A path with no slash hashes an empty folder, so all such files share one hash.
  const QString fileFolder =
      QString::fromStdU16String(slash == std::u16string::npos ? std::u16string() : path.substr(0, slash));
  // The hash is the first 8 hex digits of the SHA-256 of the folder's UTF-8.
  const QByteArray hash = QCryptographicHash::hash(fileFolder.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
  // For folder "/r" and path "/x/page.html" this gives "/r/page.html.<hash of /x>.results.txt".
  return folder + u"/" + fileNameOf(path) + u"." + QString::fromLatin1(hash).toStdU16String() + u".results.txt";
}

FileResults KeepFileResults(const api::EntryPoints &engine, int result, const std::u16string &path,
                            const std::u16string &folder)
{
  FileResults out;
  out.errors = engine.VLMGetIntegerEZ(result, api::kResultErrors);
  out.warnings = engine.VLMGetIntegerEZ(result, api::kResultWarnings);
  out.messages = engine.VLMGetIntegerEZ(result, api::kResultMessageCount);
  out.comments = engine.VLMGetIntegerEZ(result, api::kResultCommentCount);
  out.statusText = fileNameOf(path) + u": " +
                   MessageCountsText(out.errors, out.warnings, out.messages, out.comments);
  // With no folder, only the counts and the status text are returned, and reportPath stays empty.
  if (folder.empty())
    return out;
  ValidatorMessages list;
  MessageSource source;
  source.engine = &engine;
  source.result = result;
  const std::u16string report = FileResultsReportPath(folder, path);
  // The report is written only when the messages were read. Either failure gives the same "could
  // not be written" text with reportPath left empty.
  if (UpdateMessages(list, source) >= 0 && writeReport(report, BuildMessageExport(list, path))) {
    out.reportPath = report;
    out.statusText += u" Messages in " + report;
  } else {
    out.statusText += u" The messages could not be written to " + report;
  }
  return out;
}
