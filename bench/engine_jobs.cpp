// Times the engine's validation job in-process, as the editor runs it (the document handed over,
// the job run, every message read), on a tiny page, a 22 KB page, a 2 MB page and a 1.5 MB module
// checked as a script file, and compares two engine libraries.
//
// Usage: engine_jobs [OLD.so [NEW.so]]
//   With two libraries, each runs in fresh processes of this program, alternating, three each;
//   a process times 15 jobs per input after two untimed ones, so each row's median is of 45 jobs.
//   Both builds' medians (wall clock and process CPU time) and NEW / OLD are printed.
//   With one library (or none: the engine beside this program) only its figures are printed.
// For a profile of one input: engine_jobs --child LIB [name-fragment] [jobs].
//
// Usage: engine_jobs --minified [LIB]
//   A page of definition lists, lists, details, fieldsets and figures of 1 MB and of 4 MB, all on
//   one line (a minified page) against the same page with one element per line: each side in
//   three fresh processes, alternating, three timed jobs after one untimed; prints both medians
//   and one line / per line (the goal: at most 1.5). Each job must report the one fault placed at
//   the page's end, so a check that stopped early gives no figures.
//
// Usage: engine_jobs --hostile [LIB]
//   Pages that make libtidy slow or recurse without end against a plain page: one <p> with
//   100,000 data attributes (1.6 MB) against a plain page of its size, and each page that makes
//   libtidy fail against a plain 1 MB page. Each side in three fresh processes, alternating,
//   three timed jobs after one untimed; prints both medians and hostile / plain (the goals: at
//   most 3 for the attributes, below 1 for the failing pages). A hostile page's job must give
//   the message that says it was refused or stopped, so a page checked some other way gives no
//   figures.
// An engine that lacks VLMSetTextUtf8 (older builds) gets the lines one by one, as the editor
// sends them to such an engine.
#include <dlfcn.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/vlmengineapi.h"
#include "support/benchtiming.h"
#include "validation/engine/enginelibrary.h"

namespace api = vlm::engineapi;

namespace {

constexpr int kProcessesPerLibrary = 3;
constexpr int kWarmJobs = 2;
constexpr int kTimedJobs = 15;

// A fixed pseudo-random sequence, so every process and build sees the same pages.
struct Sequence {
  uint64_t state = 1;
  double next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

// A page of paragraphs with a known mix of faults, with a style sheet and a script in its head.
QByteArray makePage(qsizetype bytes) {
  QByteArray html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Page</title>\n"
      "<style>\n  body { margin: 0 auto; max-width: 60em; font: 16px/1.5 system-ui, sans-serif; }\n"
      "  .c1 { color: rgb(10 20 30 / 50%); } .c2 { colr: red; }\n  a:hover { text-decoration: underline; }\n"
      "</style>\n<script>\n  const links = document.querySelectorAll('a');\n"
      "  for (const a of links) a.addEventListener('click', (e) => { e.preventDefault?.(); });\n</script>\n"
      "</head>\n<body>\n";
  Sequence random;
  for (int i = 1; html.size() < bytes; ++i) {
    const double r = random.next();
    const QByteArray n = QByteArray::number(i);
    if (r < 0.02) html += "<p>Paragraph " + n + " with <b>bold <i>nested</b></i> text</p>\n";
    else if (r < 0.03) html += "<img src=\"x" + n + ".png\">\n";
    else if (r < 0.04) html += "<foo" + QByteArray::number(i % 7) + ">odd</foo" + QByteArray::number(i % 7) + ">\n";
    else
      html += "<p class=\"c" + QByteArray::number(i % 10) + "\">Paragraph " + n + ": Lorem ipsum dolor sit amet, <a href=\"/p/" +
              n + "\">link</a> &amp; caf\xc3\xa9.</p>\n";
  }
  html += "</body>\n</html>";
  return html;
}

// Real script code (the jQuery and lodash fixtures, each a function expression called at once)
// until the text holds `bytes`, then module syntax: a file whose module syntax shows late.
QByteArray makeModule(qsizetype bytes) {
  const QByteArray pieces[] = {readFixture("lodash.js"), readFixture("jquery.js")};
  if (pieces[0].isEmpty() || pieces[1].isEmpty()) return {};
  QByteArray module;
  for (int i = 0; module.size() < bytes - 4096; ++i) module += pieces[i % 2] + "\n";
  module +=
      "import { helper, version as libraryVersion } from './helper.js';\n"
      "import * as util from './util.js';\n"
      "export const settings = Object.freeze({ debug: false, retries: 3, ...util.defaults });\n"
      "export function format(value, { width = 8, fill = ' ' } = {}) {\n"
      "  return String(value ?? '').padStart(width, fill);\n}\n"
      "export class Queue {\n  #items = [];\n  static create() { return new Queue(); }\n"
      "  push(item) { this.#items.push(helper(item)); return this; }\n"
      "  get size() { return this.#items.length; }\n  async *drain() { while (this.#items.length) yield this.#items.shift(); }\n}\n"
      "export default { format, Queue, libraryVersion };";
  return module;
}

struct Input {
  const char* name;
  int32_t kind;
  QByteArray text;
  const char16_t* expected = nullptr;  // a text one of the job's messages must hold
};

// Blocks whose checks look at their children until the text holds `bytes`, then one fault (a
// <dd> before any <dt>); with `perLine` every tag starts a line of its own.
QByteArray makeMinified(qsizetype bytes, bool perLine) {
  const QByteArray block =
      "<dl><dt>term</dt><dd>definition</dd></dl><ul><li>one</li><li>two</li></ul>"
      "<details><summary>more</summary><p>text</p></details><fieldset><legend>group</legend><input name=\"n\"></fieldset>"
      "<figure><img src=\"a.png\" alt=\"a\"><figcaption>caption</figcaption></figure>";
  QByteArray body;
  while (body.size() < bytes) body += block;
  body += "<dl><dd>x</dd></dl>";
  if (perLine) body.replace("><", ">\n<");
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Minified</title>\n</head>\n<body>\n" +
         body + "\n</body>\n</html>";
}

std::vector<Input> minifiedInputs() {
  return {
      {"1 MB one line", api::kJobKindValidate, makeMinified(1 << 20, false)},
      {"1 MB per line", api::kJobKindValidate, makeMinified(1 << 20, true)},
      {"4 MB one line", api::kJobKindValidate, makeMinified(4 << 20, false)},
      {"4 MB per line", api::kJobKindValidate, makeMinified(4 << 20, true)},
  };
}

// One paragraph with `count` data attributes, then the page's end.
QByteArray makeManyAttributes(int count) {
  QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>Attributes</title>\n</head>\n<body>\n<p";
  for (int i = 0; i < count; ++i) page += " data-a" + QByteArray::number(i) + "=\"v\"";
  return page + ">text</p>\n</body>\n</html>";
}

// Pages that make libtidy recurse without end: a start tag cut short, then a declaration.
QByteArray makeRecursing(int variant) {
  if (variant == 0)
    return "<html><head><title>t</title></head><body><p>text</p><button <ul\"<!D d>>\n</body></html>\n";
  if (variant == 1)
    return "<html><head><title>t</title>\n<style>p { colr: red }</style>\n<script>let x = ;</script>\n</head><body>"
           "<p>text</p><button <dl\"<!D d>>\n</body></html>\n";
  QByteArray page = "<html><head><title>t</title></head><body>\n<p>text</p>\n<button <ul\"<!D d>>\n";
  for (int line = 4; line < 54; ++line) page += "Some text on line " + QByteArray::number(line) + ".\n";
  return page + "</body></html>\n";
}

constexpr const char16_t* kRefused = u"Too many attributes to check";
constexpr const char16_t* kStopped = u"The HTML check stopped: the page makes the HTML parser (libtidy) fail";

std::vector<Input> hostileInputs() {
  const QByteArray attributes = makeManyAttributes(100000);
  return {
      {"100,000 attributes", api::kJobKindValidate, attributes, kRefused},
      {"plain page of their size", api::kJobKindValidate, makePage(attributes.size())},
      {"87-byte page", api::kJobKindValidate, makeRecursing(0), kStopped},
      {"page in lines", api::kJobKindValidate, makeRecursing(1), kStopped},
      {"text after it", api::kJobKindValidate, makeRecursing(2), kStopped},
      {"plain 1 MB page", api::kJobKindValidate, makePage(1 << 20)},
  };
}

std::vector<Input> inputs() {
  return {
      {"tiny page", api::kJobKindValidate,
       "<!DOCTYPE html>\n<html lang=\"en\">\n<head><title>Tiny</title></head>\n<body>\n<p>Hello <b>world</p>\n</body>\n"
       "</html>"},
      {"22 KB page", api::kJobKindValidate, makePage(22 << 10)},
      {"2 MB page", api::kJobKindValidate, makePage(2 << 20)},
      {"1.5 MB module", api::kJobKindScript, makeModule(1536 << 10)},
  };
}

std::vector<std::u16string> linesOf(const QByteArray& text) {
  std::vector<std::u16string> lines;
  for (const QByteArray& line : text.split('\n')) lines.push_back(QString::fromUtf8(line).toStdU16String());
  return lines;
}

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct JobOutcome {
  int32_t inputLines = -1;
  int32_t messages = -1;
  int32_t errors = -1;
  bool expectedSeen = false;
};

// One job as the editor runs it: the document handed over, the job run, every message read.
JobOutcome runJob(const api::EntryPoints& e, int32_t config, const Input& input, const std::vector<std::u16string>& lines) {
  JobOutcome outcome;
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  e.VLMSetInteger(job, api::kJobKind, input.kind);
  if (!e.VLMSetTextUtf8 ||
      e.VLMSetTextUtf8(job, api::kJobTextDocument, input.text.constData(), static_cast<intptr_t>(input.text.size())) < 0) {
    e.VLMSetInteger(job, api::kJobLines, 0);
    for (const std::u16string& line : lines) e.VLMSetStringW(job, api::kJobTextLine, line.c_str());
  }
  e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
  e.VLMSetStringW(job, api::kJobTextName, u"benchmark input");
  const int32_t result = e.VLMRunJob(0, config, job, 0);
  e.VLMFreeHandle(job, 0);
  if (result < 0) return outcome;
  outcome.inputLines = e.VLMGetIntegerEZ(result, api::kResultInputLines);
  outcome.messages = e.VLMGetIntegerEZ(result, api::kResultMessages);
  outcome.errors = e.VLMGetIntegerEZ(result, api::kResultErrors);
  for (int32_t i = 1; i <= outcome.messages; ++i) {
    volatile int32_t sink = e.VLMGetInteger2EZ(result, api::kMsgType, i) + e.VLMGetInteger2EZ(result, api::kMsgLine, i) +
                            e.VLMGetInteger2EZ(result, api::kMsgCharacter, i);
    (void)sink;
    const char16_t* text = e.VLMGetString2W(result, api::kTextMessage, i);
    if (input.expected && text && std::u16string_view(text).find(input.expected) != std::u16string_view::npos)
      outcome.expectedSeen = true;
  }
  e.VLMFreeHandle(result, 0);
  return outcome;
}

// The child: loads `library`, times every input, prints one line per input:
// name<TAB>input lines<TAB>messages<TAB>wall ms ...<TAB>cpu ms ...
int child(const char* library, const std::string& only, int timedJobs, const std::string& set) {
  const bool minified = set == "minified", hostile = set == "hostile";
  void* module = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  api::EntryPoints e;
  if (!module || BindEngineEntryPoints(module, e) != 0) {
    std::fprintf(stderr, "cannot use the engine %s: %s\n", library, module ? "an entry point is missing" : dlerror());
    return 1;
  }
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  if (config < 0 || e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault) < 0) {
    std::fprintf(stderr, "the engine %s has no configuration\n", library);
    return 1;
  }
  for (const Input& input : minified ? minifiedInputs() : hostile ? hostileInputs() : inputs()) {
    if (input.text.isEmpty()) return 1;
    if (!only.empty() && std::string(input.name).find(only) == std::string::npos) continue;
    const std::vector<std::u16string> lines = linesOf(input.text);
    JobOutcome outcome;
    for (int i = 0; i < (minified || hostile ? 1 : kWarmJobs); ++i) outcome = runJob(e, config, input, lines);
    if (minified && outcome.errors != 1) outcome.inputLines = -1;  // the fault at the end was not seen
    if (input.expected && !outcome.expectedSeen) outcome.inputLines = -1;  // not refused or stopped as it should be
    std::string wall, cpu;
    for (int i = 0; i < timedJobs; ++i) {
      QElapsedTimer timer;
      timer.start();
      const double cpuStart = cpuMs();
      const JobOutcome timed = runJob(e, config, input, lines);
      const double cpuTaken = cpuMs() - cpuStart, wallTaken = timer.nsecsElapsed() / 1e6;
      if (timed.inputLines != outcome.inputLines || timed.messages != outcome.messages ||
          timed.expectedSeen != outcome.expectedSeen)
        outcome.inputLines = -1;
      wall += " " + std::to_string(wallTaken);
      cpu += " " + std::to_string(cpuTaken);
    }
    // A job that did not read every line of its input checked something else.
    const int32_t lineCount = outcome.inputLines == static_cast<int32_t>(lines.size()) ? outcome.inputLines : -1;
    std::printf("%s\t%d\t%d\t%s\t%s\n", input.name, lineCount, outcome.messages, wall.c_str(), cpu.c_str());
  }
  return 0;
}

struct Row {
  std::string name;
  int32_t lines = 0, messages = 0;
  std::vector<double> wall, cpu;
};

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  for (const QByteArray& word : QByteArray::fromStdString(text).simplified().split(' '))
    if (!word.isEmpty()) out.push_back(word.toDouble());
  return out;
}

// Runs one child on `library` and adds its figures to `rows` (false when it failed).
bool runChild(const std::string& self, const std::string& library, std::vector<Row>& rows,
              const std::string& childArguments = "") {
  const std::string command = "'" + self + "' --child '" + library + "'" + childArguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  QByteArray output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, static_cast<qsizetype>(n));
  if (pclose(pipe) != 0) return false;
  size_t index = 0;
  for (const QByteArray& line : output.split('\n')) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 5) continue;
    if (index >= rows.size()) rows.push_back({fields[0].toStdString(), 0, 0, {}, {}});
    Row& row = rows[index++];
    row.lines = fields[1].toInt();
    row.messages = fields[2].toInt();
    for (double v : numbers(fields[3].toStdString())) row.wall.push_back(v);
    for (double v : numbers(fields[4].toStdString())) row.cpu.push_back(v);
  }
  return index > 0;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The minified pages against their one-element-per-line copies, with one library.
int compareMinified(const std::string& self, const std::string& library) {
  constexpr int kMinifiedJobs = 3;
  const char* const sizes[] = {"1 MB", "4 MB"};
  std::printf("engine: %s\nmedian of %d jobs per row, milliseconds (wall clock / process CPU)\n", library.c_str(),
              kProcessesPerLibrary * kMinifiedJobs);
  std::printf("%-6s %9s %9s %7s %9s %9s %7s %9s\n", "page", "one line", "per line", "ratio", "one cpu", "per cpu",
              "ratio", "messages");
  bool sound = true;
  for (const char* size : sizes) {
    std::vector<Row> sides[2];  // one line, per line
    for (int round = 0; round < kProcessesPerLibrary; ++round) {
      for (int k = 0; k < 2; ++k) {
        const int side = round % 2 ? 1 - k : k;  // alternate which goes first
        const std::string name = std::string(size) + (side == 0 ? " one line" : " per line");
        if (!runChild(self, library, sides[side], " '" + name + "' " + std::to_string(kMinifiedJobs) + " minified")) {
          std::fprintf(stderr, "the run of %s on the %s page failed\n", library.c_str(), name.c_str());
          return 1;
        }
      }
    }
    const Row &one = sides[0][0], &per = sides[1][0];
    if (one.lines < 0 || per.lines < 0 || one.messages != per.messages) sound = false;
    const double oneWall = median(one.wall), perWall = median(per.wall), oneCpu = median(one.cpu), perCpu = median(per.cpu);
    std::printf("%-6s %9.2f %9.2f %7.2f %9.2f %9.2f %7.2f %9d\n", size, oneWall, perWall, perWall > 0 ? oneWall / perWall : 0.0,
                oneCpu, perCpu, perCpu > 0 ? oneCpu / perCpu : 0.0, one.messages);
  }
  if (!sound) {
    std::fprintf(stderr, "a job did not read its whole page or missed the fault at its end, or the two copies differ\n");
    return 1;
  }
  return 0;
}

// Each hostile page against its plain page, with one library.
int compareHostile(const std::string& self, const std::string& library) {
  constexpr int kHostileJobs = 3;
  const std::pair<const char*, const char*> pairs[] = {{"100,000 attributes", "plain page of their size"},
                                                       {"87-byte page", "plain 1 MB page"},
                                                       {"page in lines", "plain 1 MB page"},
                                                       {"text after it", "plain 1 MB page"}};
  std::printf("engine: %s\nmedian of %d jobs per row, milliseconds (wall clock / process CPU: the editor's side)\n",
              library.c_str(), kProcessesPerLibrary * kHostileJobs);
  std::printf("%-20s %-25s %9s %9s %7s %9s %9s %7s\n", "hostile page", "plain page", "hostile", "plain", "ratio",
              "host cpu", "plain cpu", "ratio");
  bool sound = true;
  for (const auto& [hostileName, plainName] : pairs) {
    std::vector<Row> sides[2];  // hostile, plain
    for (int round = 0; round < kProcessesPerLibrary; ++round) {
      for (int k = 0; k < 2; ++k) {
        const int side = round % 2 ? 1 - k : k;  // alternate which goes first
        const std::string name = side == 0 ? hostileName : plainName;
        if (!runChild(self, library, sides[side], " '" + name + "' " + std::to_string(kHostileJobs) + " hostile")) {
          std::fprintf(stderr, "the run of %s on the %s page failed\n", library.c_str(), name.c_str());
          return 1;
        }
      }
    }
    const Row &bad = sides[0][0], &plain = sides[1][0];
    if (bad.lines < 0 || plain.lines < 0) sound = false;
    const double badWall = median(bad.wall), plainWall = median(plain.wall), badCpu = median(bad.cpu),
                 plainCpu = median(plain.cpu);
    std::printf("%-20s %-25s %9.2f %9.2f %7.2f %9.2f %9.2f %7.2f\n", hostileName, plainName, badWall, plainWall,
                plainWall > 0 ? badWall / plainWall : 0.0, badCpu, plainCpu, plainCpu > 0 ? badCpu / plainCpu : 0.0);
  }
  if (!sound) {
    std::fprintf(stderr, "a hostile page was not refused or stopped, or a job did not read its whole page\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--child")
    return child(argv[2], argc > 3 ? argv[3] : "", argc > 4 ? std::atoi(argv[4]) : kTimedJobs, argc > 5 ? argv[5] : "");
  std::vector<std::string> libraries;
  for (int i = 1; i < argc; ++i) libraries.push_back(argv[i]);
  if (libraries.empty()) libraries.push_back(VLM_BIN_DIR "/vlmvalidatorliteV120.so");
  if (libraries.size() > 2) {
    std::fprintf(stderr, "usage: engine_jobs [OLD.so [NEW.so]]\n");
    return 2;
  }
  char selfPath[4096] = {};
  if (readlink("/proc/self/exe", selfPath, sizeof selfPath - 1) <= 0) return 1;
  if (argc >= 2 && std::string(argv[1]) == "--minified")
    return compareMinified(selfPath, argc > 2 ? argv[2] : VLM_BIN_DIR "/vlmvalidatorliteV120.so");
  if (argc >= 2 && std::string(argv[1]) == "--hostile")
    return compareHostile(selfPath, argc > 2 ? argv[2] : VLM_BIN_DIR "/vlmvalidatorliteV120.so");

  std::vector<std::vector<Row>> sides(libraries.size());
  for (int round = 0; round < kProcessesPerLibrary; ++round) {
    for (size_t k = 0; k < libraries.size(); ++k) {
      const size_t side = round % 2 ? libraries.size() - 1 - k : k;  // alternate which goes first
      if (!runChild(selfPath, libraries[side], sides[side])) {
        std::fprintf(stderr, "the run of %s failed\n", libraries[side].c_str());
        return 1;
      }
    }
  }

  bool sound = true;
  for (size_t side = 0; side < libraries.size(); ++side)
    std::printf("%s: %s\n", libraries.size() == 2 ? (side == 0 ? "old" : "new") : "engine", libraries[side].c_str());
  std::printf("median of %d jobs per row, milliseconds (wall clock / process CPU)\n", kProcessesPerLibrary * kTimedJobs);
  if (libraries.size() == 2) {
    std::printf("%-14s %7s %9s %9s %9s %9s %9s %9s %9s %7s\n", "input", "lines", "old msgs", "new msgs", "old wall",
                "new wall", "ratio", "old cpu", "new cpu", "ratio");
  } else {
    std::printf("%-14s %7s %9s %9s %9s\n", "input", "lines", "messages", "wall", "cpu");
  }
  for (size_t i = 0; i < sides[0].size(); ++i) {
    const Row& first = sides[0][i];
    for (const auto& rows : sides)
      if (i >= rows.size() || rows[i].lines < 0) sound = false;
    if (libraries.size() == 1) {
      std::printf("%-14s %7d %9d %9.2f %9.2f\n", first.name.c_str(), first.lines, first.messages, median(first.wall),
                  median(first.cpu));
      continue;
    }
    const Row& second = sides[1][i];
    if (second.lines != first.lines) sound = false;
    const double oldWall = median(first.wall), newWall = median(second.wall);
    const double oldCpu = median(first.cpu), newCpu = median(second.cpu);
    std::printf("%-14s %7d %9d %9d %9.2f %9.2f %9.2f %9.2f %9.2f %7.2f\n", first.name.c_str(), first.lines,
                first.messages, second.messages, oldWall, newWall, oldWall > 0 ? newWall / oldWall : 0.0, oldCpu, newCpu,
                oldCpu > 0 ? newCpu / oldCpu : 0.0);
  }
  if (!sound) {
    std::fprintf(stderr, "a job did not read its whole input (lines -1), or the two builds read different lines\n");
    return 1;
  }
  return 0;
}
