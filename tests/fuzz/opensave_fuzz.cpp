// Fuzz target: a document opened and saved unchanged, through the editor's own load and save. The
// first byte picks the code page asked for (mostly "decide it") and the line-break setting; the
// rest is the file. The saved file must hold the same bytes unless the load said it was lossy.
//
// Saving writes every line break in the configured style, so the input's line breaks (CR LF, CR,
// LF) are normalised to that style before the comparison; they are looked for in the units of the
// encoding the load decided (two-byte units for UTF-16, bytes for every other encoding, where CR
// and LF are the ASCII bytes).
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "fuzzsupport.h"
#include "platform/base/codepage.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"

namespace {

struct Services : DocumentServices {
  int lineBreakSetting = 1;  // "SaveFileFormat": 1 CR LF, 2 LF, 3 CR
  int saveFileFormat() override { return lineBreakSetting; }
  std::u16string tempFolder() override {
    const std::string& folder = fuzzsupport::scratchFolder();
    return std::u16string(folder.begin(), folder.end());
  }
};

// The application editor documents need, and the services, for the process's life; the
// application is deleted at exit, so that what it set up is released too.
struct Setup {
  std::unique_ptr<QApplication> application;
  Services services;
  Setup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "opensave_fuzz";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QApplication>(argc, argv);
    installDocumentServices(&services);
    // A first document sets up what Qt keeps for the process (fonts): made now, it is released
    // after this object at exit, not before it.
    fileinfoclass warmUp(nullptr);
  }
  ~Setup() { installDocumentServices(nullptr); }
};

Services& services() {
  static Setup setup;
  return setup.services;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// bytes with every line break in the style of setting, in units of unitSize bytes (the first
// byte holding the value at lowByte); a dangling byte after the last whole unit stays as it is.
std::string withLineBreaks(const std::string& bytes, int setting, std::size_t unitSize, std::size_t lowByte) {
  auto unitAt = [&](std::size_t i) {
    unsigned value = 0;
    for (std::size_t k = 0; k < unitSize; ++k)
      value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + k])) << (8 * (k == lowByte ? 0 : 1));
    return value;
  };
  auto unitOf = [&](char c) {
    std::string unit(unitSize, '\0');
    unit[lowByte] = c;
    return unit;
  };
  const std::string lineBreak = setting == 2 ? unitOf('\n') : setting == 3 ? unitOf('\r') : unitOf('\r') + unitOf('\n');
  std::string out;
  std::size_t i = 0;
  for (; i + unitSize <= bytes.size(); i += unitSize) {
    const unsigned unit = unitAt(i);
    if (unit == '\r' && i + 2 * unitSize <= bytes.size() && unitAt(i + unitSize) == '\n') {
      out += lineBreak;
      i += unitSize;
    } else if (unit == '\r' || unit == '\n') {
      out += lineBreak;
    } else {
      out.append(bytes, i, unitSize);
    }
  }
  out.append(bytes, i, std::string::npos);
  return out;
}

void printBytes(const char* label, const std::string& bytes) {
  std::fprintf(stderr, "%s (%zu bytes):", label, bytes.size());
  for (std::size_t i = 0; i < bytes.size() && i < 256; ++i)
    std::fprintf(stderr, " %02X", static_cast<unsigned char>(bytes[i]));
  std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kCodePages[] = {-1, -1, -1, -1, -1, 65001, 1252, 1200, 1201, 932, 28592};
  constexpr std::size_t kCodePageCount = sizeof kCodePages / sizeof kCodePages[0];
  const int codePage = kCodePages[data[0] % kCodePageCount];
  Services& s = services();
  s.lineBreakSetting = 1 + data[0] / kCodePageCount % 3;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = fuzzsupport::scratchFolder() + "/page.html";
  fuzzsupport::writeScratchFile(path, input);
  const std::u16string widePath(path.begin(), path.end());

  int decided = 0;
  bool bom = false;
  {
    fileinfoclass document(nullptr);
    document.path.setString(widePath.c_str());
    document.localFile = 1;
    document.saveCodePage = codePage;
    const bool loaded = document.LoadFromFile(document.path.getBuffer(), 1) == 0;  // else a code page we cannot decode
    if (loaded && document.SaveFile() != 0) {
      std::fprintf(stderr, "an unchanged document could not be saved in code page %d\n", document.saveCodePage);
      std::abort();
    }
    if (!loaded || document.lossy) decided = -1;
    else decided = document.loadCodePage;
    bom = document.loadBom != 0;
  }
  if (decided < 0) return 0;
  const bool utf16 = decided == vlm::kCodePageUtf16LE || decided == vlm::kCodePageUtf16BE;
  const std::size_t mark = bom ? (utf16 ? 2 : decided == vlm::kCodePageUtf8 ? 3 : 0) : 0;
  const std::string expected = input.substr(0, mark) +
                               withLineBreaks(input.substr(mark), s.lineBreakSetting, utf16 ? 2 : 1,
                                              decided == vlm::kCodePageUtf16BE ? 1 : 0);
  const std::string saved = readBytes(path);
  if (saved != expected) {
    std::fprintf(stderr, "open and save changed the bytes: code page %d (asked %d), mark %d, line breaks %d\n",
                 decided, codePage, bom ? 1 : 0, s.lineBreakSetting);
    printBytes("expected", expected);
    printBytes("saved", saved);
    std::abort();
  }
  return 0;
}
