// Loads (detect, decode, split into lines) and writes back a 50 MB UTF-8 HTML file, a 50 MB
// windows-1252 file and a 50 MB UTF-16LE file with FileStoreW, and times the iconv program
// converting the same files in the same run. Prints MB/s, the ratio of our load time to iconv's
// (the goal: at most 1.3) and the load's peak memory against the file's size (the goal: at most
// 2.5). Each load runs in a child process of its own, so its peak is its own.
#include "foundation/files/filestorew.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of this process, or of its finished children: on a busy machine the wall time of
// both sides is stretched unevenly, their CPU time is not.
double cpuSeconds(int who)
{
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string htmlUtf8(std::size_t bytes)
{
  const std::string lines[] = {
    "<!DOCTYPE html>\r\n",
    "<p class=\"note\">Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC 12, \xE4\xB8\xAD\xE6\x96\x87 text &amp; more</p>\r\n",
    "  <a href=\"https://example.org/page?x=1&amp;y=2\">A link with a longer visible text</a>\r\n",
    "\t<td>cell</td><td>\xCE\xB1\xCE\xB2\xCE\xB3</td><td>12.5%</td>\r\n",
    "\r\n",
  };
  std::string out;
  out.reserve(bytes + 200);
  for (std::size_t i = 0; out.size() < bytes; ++i) out += lines[i % 5];
  return out;
}

std::string utf16le(const std::string &utf8)
{
  std::string out = "\xFF\xFE";
  StrStoreW s;
  s.setStringFromCodePage(utf8.data(), utf8.size(), 65001);
  out.resize(2 + 2 * s.getLength());
  for (unsigned i = 0; i < s.getLength(); ++i) {
    out[2 + 2 * i] = static_cast<char>(s.getBuffer()[i] & 0xFF);
    out[3 + 2 * i] = static_cast<char>(s.getBuffer()[i] >> 8);
  }
  return out;
}

// Runs iconv from -> to on in, writing to out; wall seconds, or -1 when iconv cannot be run.
// cpu receives the CPU seconds iconv used.
double timeIconv(const char *from, const char *to, const fs::path &in, const fs::path &out, double &cpu)
{
  const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
  const std::string inPath = in.string(), outPath = out.string();
  const char *argv[] = {"iconv", "-f", from, "-t", to, inPath.c_str(), "-o", outPath.c_str(), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "iconv", nullptr, nullptr, const_cast<char **>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = secondsSince(start);
  cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

long statusKb(const char *field)
{
  long value = 0;
  if (FILE *status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, field, n) == 0) {
        value = std::atol(line + n);
        break;
      }
    std::fclose(status);
  }
  return value;
}

// In a fresh process of this program: loads the file and prints the peak resident memory the
// load added, in MB.
int printLoadPeak(const char *file)
{
  const long before = statusKb("VmRSS:");
  FileStoreW f;
  const std::string path(file);
  f.loadFileEx(std::u16string(path.begin(), path.end()).c_str(), "rb", -1, LOAD_SNIFF);
  std::printf("%.1f\n", static_cast<double>(statusKb("VmHWM:") - before) / 1024.0);
  return 0;
}

// The peak resident memory a load of the file adds, in MB, measured in a process of its own.
double loadPeakMb(const fs::path &in)
{
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --peak '" + in.string() + "'";
  double mb = -1;
  if (FILE *child = popen(command.c_str(), "r")) {
    if (std::fscanf(child, "%lf", &mb) != 1) mb = -1;
    pclose(child);
  }
  return mb;
}

std::string windows1252(std::size_t bytes)
{
  const std::string lines[] = {
    "<!DOCTYPE html>\r\n",
    "<p class=\"note\">Caf\xE9 cr\xE8me \x80 12, na\xEFve \x93quoted\x94 text &amp; more</p>\r\n",
    "  <a href=\"https://example.org/page?x=1&amp;y=2\">A link with a longer visible text</a>\r\n",
    "\t<td>cell</td><td>\xE0\xE9\xEE</td><td>12.5%</td>\r\n",
    "\r\n",
  };
  std::string out;
  out.reserve(bytes + 200);
  for (std::size_t i = 0; out.size() < bytes; ++i) out += lines[i % 5];
  return out;
}

void run(const char *name, const std::string &bytes, const fs::path &dir, const char *from, const char *to)
{
  const fs::path in = dir / (std::string(name) + ".in");
  const fs::path out = dir / (std::string(name) + ".out");
  std::ofstream(in, std::ios::binary) << bytes;
  const double mb = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);

  auto f = std::make_unique<FileStoreW>();
  auto start = Clock::now();
  const double cpuBefore = cpuSeconds(RUSAGE_SELF);
  const int loaded = f->loadFileEx(in.u16string().c_str(), "rb", -1, LOAD_SNIFF);
  const double load = secondsSince(start);
  const double loadCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
  start = Clock::now();
  const int written = f->writeFile(StrStoreW(out.u16string().c_str()), u"\r\n", 0);
  const double write = secondsSince(start);
  std::ifstream back(out, std::ios::binary);
  const bool same = std::string(std::istreambuf_iterator<char>(back), {}) == bytes;
  const int lines = f->lineCount();
  const unsigned codePage = f->codePage;
  f.reset();
  // Again, in the memory the first load touched (kept by this process): on a machine where the
  // first touch of a page is costly (a virtual machine) the first figure is mostly that cost.
  start = Clock::now();
  FileStoreW again;
  again.loadFileEx(in.u16string().c_str(), "rb", -1, LOAD_SNIFF);
  const double warm = secondsSince(start);

  double iconvCpu = 0;
  const double iconv = timeIconv(from, to, in, dir / "iconv.out", iconvCpu);
  const double peak = loadPeakMb(in);
  std::printf("%-22s %6.1f MB  %d lines, code page %u%s\n", name, mb, lines, codePage,
              loaded == FileStoreW::kLoadOk && written == 0 && same ? "" : "  (ROUND TRIP FAILED)");
  std::printf("  load  %7.3f s  %8.1f MB/s   (CPU %.3f s)\n", load, mb / load, loadCpu);
  std::printf("  load again, memory already touched %7.3f s  %8.1f MB/s\n", warm, mb / warm);
  std::printf("  write %7.3f s  %8.1f MB/s\n", write, mb / write);
  std::printf("  peak memory of the load %7.1f MB = %.2f x the file (goal at most 2.5)\n", peak, peak / mb);
  if (iconv > 0)
    std::printf("  iconv %s -> %s %7.3f s  %8.1f MB/s   (CPU %.3f s)\n  load / iconv = %.2f wall, "
                "%.2f CPU, load again / iconv = %.2f wall (goal at most 1.3)\n", from, to, iconv, mb / iconv,
                iconvCpu, load / iconv, loadCpu / iconvCpu, warm / iconv);
  else
    std::printf("  iconv could not be run\n");
  fs::remove(in);
  fs::remove(out);
  fs::remove(dir / "iconv.out");
}

} // namespace

int main(int argc, char **argv)
{
  if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) return printLoadPeak(argv[2]);
  // Freed memory stays with the process (for the second load of each file).
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const fs::path dir = fs::temp_directory_path() / ("vlm-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string html = htmlUtf8(50u << 20);
  run("UTF-8 HTML", html, dir, "UTF-8", "UTF-16LE");
  run("windows-1252 HTML", windows1252(50u << 20), dir, "WINDOWS-1252", "UTF-16LE");
  const std::size_t half = html.rfind("\r\n", 25u << 20) + 2; // about 50 MB as UTF-16
  run("UTF-16LE HTML", utf16le(html.substr(0, half)), dir, "UTF-16", "UTF-8");
  fs::remove_all(dir);
  return 0;
}
