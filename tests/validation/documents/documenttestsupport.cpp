// The document tests' application, services and temporary folders.
#include "validation/documents/documenttestsupport.h"

#include "app/qttestapp.h"
#include "validation/documents/fileinfoclass.h"

#include <QString>


#include <fstream>
#include <random>
#include <sstream>

namespace doctest {

void ensureApplication()
{
  ensureQtTestApp();
}

// previous_ is initialised with what installDocumentServices returns when this object is
// installed, and the destructor reinstalls it. Nested TestServices therefore have to be destroyed
// in the reverse order of their creation, which block scope already gives.
TestServices::TestServices() : previous_(installDocumentServices(this))
{
  ensureApplication();
}

TestServices::~TestServices()
{
  installDocumentServices(previous_);
}

void TestServices::refreshResultsPane(fileinfoclass &document, unsigned flags)
{
  (void)flags;
  // Only the result handle is recorded and the flags are dropped. Tests compare this vector with
  // the expected handles, for example {-1} after a reload has dropped the document's results.
  refreshedResults.push_back(document.resultHandle);
}

TempFolder::TempFolder()
{
  std::random_device random;
  // The random suffix keeps folders made by separate test objects apart. create_directories also
  // succeeds when the folder already exists.
  path_ = std::filesystem::temp_directory_path() / ("vlm-documents-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
  std::error_code ignored;
  // The error_code overload reports a failed removal through the ignored code instead of throwing,
  // so the destructor cannot throw.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::copyFixture(const std::string &name) const
{
  const std::filesystem::path source = std::filesystem::path(VLM_TEST_DATA_DIR) / name;
  // Only the file name is kept, so "roundtrip/x.html" lands directly in the folder.
  // overwrite_existing lets a second copy of the same fixture replace the first.
  const std::filesystem::path target = path_ / source.filename();
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

std::string readBytes(const std::filesystem::path &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // The stream is opened in binary mode, so line breaks come back exactly as stored on disk.
  // Round-trip comparisons depend on that.
  bytes << in.rdbuf();
  return bytes.str();
}

void writeBytes(const std::filesystem::path &path, const std::string &bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::u16string u16(const std::filesystem::path &path)
{
  // fromStdString treats the narrow path as UTF-8 before it is widened to UTF-16 for the document
  // API.
  return QString::fromStdString(path.string()).toStdU16String();
}

std::u16string u16(const char *utf8)
{
  return QString::fromUtf8(utf8).toStdU16String();
}

} // namespace doctest
