// Validation jobs through the entry points: HTML faults at the right UTF-16 position, own CSS
// and script checks, file mode with binary and mis-encoded files.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <QFile>
#include <string>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

// Fixture that gives each test one configuration handle, made in SetUp and freed in TearDown.
// Every job, result and file check in this suite runs against that handle, so a test that changes
// a configuration value (warning limit, CSS or script flags) affects only its own later jobs.
// Results and job handles are not tracked here: each test frees the handles it gets back itself.
class EngineChecks : public EngineTest {
 protected:
  // The base SetUp runs first so that whatever it prepares is in place before newConfiguration is
  // asked for a handle.
  void SetUp() override {
    EngineTest::SetUp();
    // Replaces the -1 default; if this handle is not positive, every later call in the test passes
    // a bad configuration.
    config = newConfiguration();
  }
  // Frees only the configuration handle; result and job handles are each freed by the test that
  // made them, right after they are read.
  void TearDown() override { e.VLMFreeHandle(config, 0); }

  // The first message whose text holds `fragment`; fails the test when there is none.
  static ReportedMessage find(const std::vector<ReportedMessage>& messages, const std::u16string& fragment) {
    // Returns a copy of the first match in report order, so when two messages hold the same
    // fragment the earlier one decides the line and column the caller checks.
    for (const auto& m : messages)
      if (m.text.find(fragment) != std::u16string::npos) return m;
    // On a miss, every message text is gathered, one per indented line, so the failure shows what
    // the engine did report instead.
    std::string all;
    for (const auto& m : messages) all += "\n  " + utf8(m.text);
    // ADD_FAILURE is non-fatal: the test goes on, and the caller's field checks then run against
    // the empty message returned below.
    ADD_FAILURE() << "no message with \"" << utf8(fragment) << "\" among:" << all;
    // Every number is 0 and the text is empty, so a caller's EXPECT_EQ on line, character or type
    // fails as well instead of reading an uninitialised value.
    return {0, 0, 0, 0, 0, u""};
  }

  // Writes the bytes as they are, with no encoding or line-break conversion, so binary and
  // mis-encoded content reaches the engine unchanged; the QFile closes when it goes out of scope,
  // before the path is handed back.
  std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = tempFolder() + "/" + name;
    // The path comes from a std::string, so the name is read as UTF-8 when it becomes a QString.
    QFile f(QString::fromStdString(path));
    // A failed open is only recorded; the path is still returned and the caller's check then runs
    // on whatever is at that path.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  // Runs one validate job in file mode on `path` and returns the result handle, or the error code
  // VLMRunJob gives. The job handle is freed before returning, so everything a test reads
  // afterwards comes from the result handle alone. `codePage` is passed through to kJobCodePage;
  // the tests use -1 and 65001.
  int32_t validateFile(const std::string& path, int32_t codePage) {
    const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
    e.VLMSetInteger(job, api::kJobKind, api::kJobKindValidate);
    e.VLMSetInteger(job, api::kJobCodePage, codePage);
    // The job takes the file name as UTF-16, so the path goes through QString rather than being
    // widened byte by byte.
    const std::u16string name = QString::fromStdString(path).toStdU16String();
    EXPECT_EQ(e.VLMSetStringW(job, api::kJobTextName, name.c_str()), 0);
    // Each of the three masks is set to 1 on kJobFlags, one call per mask, and each call must
    // return 0; file mode is one of them.
    for (uint32_t mask : {api::kJobFlagFileMode, 0x800u, 2u}) EXPECT_EQ(e.VLMSetFlag(job, api::kJobFlags, mask, 1), 0);
    // The first argument is 0 throughout this suite; a positive return is a result handle, which
    // the callers check with ASSERT_GT before reading messages.
    const int32_t result = e.VLMRunJob(0, config, job, 0);
    // The result outlives the job: callers read messages from the returned handle after this free.
    e.VLMFreeHandle(job, 0);
    return result;
  }

  // Stays -1 until SetUp stores a real handle.
  int32_t config = -1;
};

// One HTML fixture and the single message expected from it: a text fragment to find it by, and the
// type, line and 1-based UTF-16 column it must carry.
struct FaultCase {
  const char* fixture;
  const char16_t* fragment;
  int32_t type, line, character;
};

// Column numbers count UTF-16 code units, not bytes or code points: a TAB is one unit and a
// character outside the BMP is two, so the two special fixtures land their fault at columns 6 and
// 9.
TEST_F(EngineChecks, HtmlFaultsAtTheirUtf16Position) {
  const FaultCase cases[] = {
      {"unclosed_element.html", u"missing </b>", 2, 5, 9},
      {"unknown_element.html", u"<blink2> is not recognized", 1, 5, 9},
      {"bad_attribute.html", u"proprietary attribute \"colour\"", 2, 5, 1},
      // two TABs count one unit each
      {"tab_before_fault.html", u"<blink2> is not recognized", 1, 5, 6},
      // two characters outside the BMP take two units each: "<p>" 3 + 2 + 2 + blank 1, then '<'
      {"non_bmp_before_fault.html", u"<blink2> is not recognized", 1, 5, 9},
  };
  // Each case is a separate validate job on the shared configuration; the result handle is freed
  // at the end of each pass.
  for (const FaultCase& c : cases) {
    // Names the fixture in every failure inside this pass, since all cases share the same
    // expectations.
    SCOPED_TRACE(c.fixture);
    const int32_t result = validateLines(config, fixtureLines(c.fixture), api::kJobKindValidate);
    // ASSERT returns from the whole test, so a failed run here also skips the cases after it.
    ASSERT_GT(result, 0);
    const ReportedMessage m = find(messagesOf(result), c.fragment);
    EXPECT_EQ(m.type, c.type);
    EXPECT_EQ(m.line, c.line);
    // In the non-BMP case, 3 + 2 + 2 + 1 = 8 units come before the element, so its '<' is column
    // 9: columns start at 1.
    EXPECT_EQ(m.character, c.character);
    // HTML messages carry checker 1; the CSS test below expects 2 and the file-mode refusals
    // expect 4.
    EXPECT_EQ(m.checker, 1);
    // The result's error count is positive exactly when the expected message is type 1, so a
    // fixture whose fault is a type-2 message must hold no type-1 message at all.
    EXPECT_EQ(e.VLMGetIntegerEZ(result, api::kResultErrors) > 0, c.type == 1);
    // VLMFreeHandle returns 0 on success; this is the only place in the suite where that return is
    // checked.
    EXPECT_EQ(e.VLMFreeHandle(result, 0), 0);
  }
}

// Current HTML through the shipped configuration: custom elements and the elements and
// attributes libtidy predates pass without a word; unknown elements, other proprietary
// attributes and faults around custom elements are still reported.
TEST_F(EngineChecks, CurrentHtmlThroughTheShippedConfiguration) {
  // Only the four fields below are compared; defaulted == compares them member by member, so whole
  // vectors of found messages can be checked in one EXPECT_EQ, order included.
  struct Found {
    int32_t type, line, character;
    std::u16string text;
    bool operator==(const Found&) const = default;
  };
  struct Row {
    const char* name;
    std::u16string body;  // line 5 of the page
    std::vector<Found> messages;  // its errors and warnings
  } rows[] = {
      {"an autonomous custom element", u"<my-element>hello</my-element>", {}},
      {"a custom element holding blocks", u"<my-card><div>block</div><p>para</p></my-card>", {}},
      {"custom elements in custom elements", u"<my-app><my-header>h</my-header><main>m</main></my-app>", {}},
      {"a custom element in a paragraph", u"<p>Text <x-icon name=\"star\"></x-icon> more</p>", {}},
      {"search, data and slot",
       u"<search><form action=\"/s\"><input name=\"q\"></form></search><p><data value=\"1\">one</data></p>"
       u"<template><slot name=\"t\">d</slot></template>",
       {}},
      {"popover, inert and image loading",
       u"<button popovertarget=\"m\" popovertargetaction=\"show\">o</button><div id=\"m\" popover inert>x</div>"
       u"<img src=\"a.png\" alt=\"\" loading=\"lazy\" decoding=\"async\" fetchpriority=\"high\">",
       {}},
      {"input hints, media and links",
       u"<input name=\"n\" inputmode=\"numeric\" enterkeyhint=\"go\" autocapitalize=\"off\">"
       u"<video src=\"v.mp4\" playsinline muted></video>"
       u"<a href=\"/\" referrerpolicy=\"no-referrer\" ping=\"https://example.com/p\">a</a>",
       {}},
      {"exclusive details, dialogs and commands",
       u"<details name=\"g\"><summary>s</summary>x</details><dialog id=\"d\" closedby=\"any\">"
       u"<form method=\"dialog\"><button>c</button></form></dialog>"
       u"<button command=\"show-modal\" commandfor=\"d\">o</button>",
       {}},
      {"declarative shadow roots and slots",
       u"<div><template shadowrootmode=\"open\"><slot></slot></template><span slot=\"x\">l</span></div>", {}},
      {"template content as written: list items, options, terms, cells and a title on their own",
       u"<template id=\"row\"><li class=\"item\"><span>x</span></li></template><ol><template><li>x</li></template><li>b</li></ol>"
       u"<template><option value=\"1\">x</option></template><template><dt>a</dt><dd>b</dd></template>"
       u"<template><title>x</title><td>c</td></template>",
       {}},
      {"a template left open is still reported",
       u"<template><li>x</li>",
       {{2, 5, 1, u"missing </template> before <li>"},
        {2, 5, 1, u"missing </template>"},
        {2, 5, 11, u"inserting implicit <ul>"},
        {2, 5, 11, u"missing </ul>"},
        {2, 6, 1, u"discarding unexpected </body>"},
        {2, 7, 1, u"discarding unexpected </html>"}}},
      {"slots holding blocks, the style sheet of a shadow root; a style sheet in the body stays a warning",
       u"<my-card><template shadowrootmode=\"open\"><style>:host { display: block; }</style><slot name=\"a\"><div>d</div>"
       u"<p>p</p></slot></template></my-card><div><style>p { color: red; }</style></div>",
       {{2, 5, 150, u"moved <style> tag to <head>! fix-style-tags: no to avoid."}}},
      {"an unknown element stays an error",
       u"<p><foo>x</foo></p>",
       {{1, 5, 4, u"<foo> is not recognized!"},
        {2, 5, 4, u"discarding unexpected <foo>"},
        {2, 5, 10, u"discarding unexpected </foo>"}}},
      {"other proprietary attributes, and a standard one on the wrong element, are still warned about",
       u"<div bogus=\"1\" popover>x</div><div loading=\"lazy\">y</div>",
       {{2, 5, 1, u"<div> proprietary attribute \"bogus\""},
        {2, 5, 31, u"<div> proprietary attribute \"loading\""}}},
      {"another form method stays invalid",
       u"<form method=\"put\" action=\"/\"><input name=\"a\"></form>",
       {{2, 5, 1, u"<form> attribute \"method\" has invalid value \"put\""}}},
      {"current keywords in any case, custom commands and render blocking",
       u"<div popover=\"MANUAL\" hidden=\"until-found\" dir=\"auto\" enterkeyhint=\"send\" inputmode=\"decimal\" "
       u"autocapitalize=\"words\" contenteditable=\"plaintext-only\">x</div><dialog id=\"d\" closedby=\"closerequest\">y</dialog>"
       u"<button command=\"--spin-it\" commandfor=\"d\">a</button><button command=\"Request-Close\" commandfor=\"d\">b</button>"
       u"<img src=\"a.png\" alt=\"\" decoding=\"sync\" loading=\"eager\" fetchpriority=\"low\">"
       u"<script src=\"a.js\" blocking=\"render\" async=\"ASYNC\"></script>",
       {}},
      {"ARIA widgets, fallback roles and attributes newer than libtidy",
       u"<div role=\"tablist\" aria-orientation=\"horizontal\"><button role=\"tab\" aria-selected=\"true\" "
       u"aria-controls=\"p\" aria-current=\"page\" aria-haspopup=\"menu\">t</button></div>"
       u"<div id=\"p\" role=\"tabpanel\" aria-live=\"polite\" aria-relevant=\"additions text\" aria-hidden=\"False\" "
       u"aria-description=\"d\" aria-modal=\"true\">x</div><span role=\"switch checkbox\" aria-checked=\"mixed\" "
       u"tabindex=\"0\">s</span><section role=\"doc-chapter\" aria-label=\"c\">c</section>",
       {}},
      {"boolean attributes, numbers in range, dates and durations",
       u"<input type=\"checkbox\" name=\"c\" checked disabled=\"disabled\" required=\"\"><details open><summary>s</summary>x</details>"
       u"<table><tr><td colspan=\"1000\" rowspan=\"0\">a</td></tr></table><ol start=\"-2\" reversed><li value=\"-1\">a</li></ol>"
       u"<input type=\"number\" name=\"n\" min=\"-1.5\" max=\"1e3\" step=\"any\"><input type=\"date\" name=\"d\" min=\"2024-02-29\">"
       u"<input type=\"week\" name=\"w\" max=\"2020-W53\" step=\"2\"><img src=\"a.png\" alt=\"\" width=\"640\" height=\"480\">"
       u"<textarea name=\"t\" cols=\"40\" rows=\"4\" minlength=\"0\"></textarea><progress value=\"0.5\" max=\"1\">h</progress>"
       u"<p tabindex=\"-1\"><time datetime=\"PT4H18M3S\">t</time> <time datetime=\"4h 18m 3s\">u</time> "
       u"<time datetime=\"2011-11-18 14:54:39.929-06:00\">v</time> <ins datetime=\"2024-01-01\">i</ins></p>",
       {}},
      {"numbers, times and ARIA at the edges of what the standard allows",
       u"<input type=\"number\" name=\"n\" step=\"any\" min=\"-1.5e3\" max=\"1E+3\"><input type=\"range\" name=\"r\" min=\"-.5\">"
       u"<input type=\"datetime-local\" name=\"d\" min=\"2024-01-01 10:00\" step=\"0.5\">"
       u"<input type=\"time\" name=\"t\" step=\"0.001\" min=\"00:00:00.000\"><meter value=\"-0.5\" min=\"-1\" max=\"0\">m</meter>"
       u"<progress value=\"5\" max=\"1e2\">p</progress><video src=\"v.mp4\" preload></video>"
       u"<div role=\"none presentation\"><button type=\"button\" aria-haspopup=\"dialog\" aria-expanded=\"\">o</button></div>",
       {}},
      {"bad values of current attributes are reported as libtidy reports a bad value",
       u"<div popover=\"maybe\">x</div><dialog closedby=\"sometimes\">d</dialog><img src=\"a.png\" alt=\"\" "
       u"loading=\"later\" decoding=\"fast\" fetchpriority=\"urgent\"><button popovertargetaction=\"open\" command=\"open-it\">b</button>"
       u"<template shadowrootmode=\"half\"></template><input name=\"i\" enterkeyhint=\"jump\" inputmode=\"digits\" "
       u"autocapitalize=\"shout\"><script src=\"a.js\" blocking=\"later\"></script><video src=\"v.mp4\" playsinline=\"no\"></video>",
       {{2, 5, 1, u"<div> attribute \"popover\" has invalid value \"maybe\""},
        {2, 5, 29, u"<dialog> attribute \"closedby\" has invalid value \"sometimes\""},
        {2, 5, 68, u"<img> attribute \"loading\" has invalid value \"later\""},
        {2, 5, 68, u"<img> attribute \"decoding\" has invalid value \"fast\""},
        {2, 5, 68, u"<img> attribute \"fetchpriority\" has invalid value \"urgent\""},
        {2, 5, 147, u"<button> attribute \"popovertargetaction\" has invalid value \"open\""},
        {2, 5, 147, u"<button> attribute \"command\" has invalid value \"open-it\""},
        {2, 5, 210, u"<template> attribute \"shadowrootmode\" has invalid value \"half\""},
        {2, 5, 253, u"<input> attribute \"enterkeyhint\" has invalid value \"jump\""},
        {2, 5, 253, u"<input> attribute \"inputmode\" has invalid value \"digits\""},
        {2, 5, 253, u"<input> attribute \"autocapitalize\" has invalid value \"shout\""},
        {2, 5, 331, u"<script> attribute \"blocking\" has invalid value \"later\""},
        {1, 5, 376, u"<video> attribute \"playsinline\" has invalid value \"no\" (a boolean attribute takes \"\" or \"playsinline\"; leave it out for false)"}}},
      {"ARIA numbers and the values of date, time and number inputs as the standards write them",
       u"<div role=\"slider\" aria-valuenow=\"-1.5e2\" aria-valuemin=\"-200\" aria-valuemax=\".5\" tabindex=\"0\">s</div>"
       u"<div role=\"heading\" aria-level=\"2\">h</div><ul><li aria-setsize=\"-1\" aria-posinset=\"3\">a</li></ul>"
       u"<div role=\"grid\" aria-colcount=\"-1\" aria-rowcount=\"100\"><div role=\"row\" aria-rowindex=\"1\">"
       u"<div role=\"gridcell\" aria-colindex=\"1\" aria-colspan=\"2\" aria-rowspan=\"0\">c</div></div></div>"
       u"<input type=\"date\" name=\"d\" value=\"2024-02-29\"><input type=\"week\" name=\"w\" value=\"2020-W53\">"
       u"<input type=\"time\" name=\"t\" value=\"23:59:59.5\"><input type=\"month\" name=\"m\" value=\"\">"
       u"<input type=\"datetime-local\" name=\"l\" value=\"2024-02-29T14:30\"><input type=\"number\" name=\"n\" value=\"-1.5\">"
       u"<input type=\"text\" name=\"x\" value=\"25:00\"><input type=\"range\" name=\"r\" value=\"1e1\">",
       {}},
      {"ARIA numbers and date and time input values that are none",
       u"<div role=\"slider\" aria-valuenow=\"high\" tabindex=\"0\">s</div><h2 aria-level=\"0\">h</h2>"
       u"<ul><li aria-setsize=\"1.5\" aria-posinset=\"0\">a</li></ul><div role=\"gridcell\" aria-rowspan=\"-1\">c</div>"
       u"<input type=\"date\" name=\"d\" value=\"2026-02-30\"><input type=\"week\" name=\"w\" value=\"2026-W60\">"
       u"<input type=\"time\" name=\"t\" value=\"25:00\"><input type=\"number\" name=\"n\" value=\"ten\">",
       {{2, 5, 1, u"<div> attribute \"aria-valuenow\" has invalid value \"high\" (expected: a number)"},
        {2, 5, 61, u"<h2> attribute \"aria-level\" has invalid value \"0\" (expected: a whole number of 1 or more)"},
        {2, 5, 90, u"<li> attribute \"aria-setsize\" has invalid value \"1.5\" (expected: a whole number of 0 or more, or -1 when not known)"},
        {2, 5, 90, u"<li> attribute \"aria-posinset\" has invalid value \"0\" (expected: a whole number of 1 or more)"},
        {2, 5, 142, u"<div> attribute \"aria-rowspan\" has invalid value \"-1\" (expected: a whole number of 0 or more)"},
        {2, 5, 188, u"<input> attribute \"value\" has invalid value \"2026-02-30\" (expected: a date such as 2024-02-29)"},
        {2, 5, 235, u"<input> attribute \"value\" has invalid value \"2026-W60\" (expected: a week such as 2024-W09)"},
        {2, 5, 280, u"<input> attribute \"value\" has invalid value \"25:00\" (expected: a time such as 14:30)"},
        {2, 5, 322, u"<input> attribute \"value\" has invalid value \"ten\" (expected: a number)"}}},
      {"empty values where the attribute takes one",
       u"<div hidden>h</div><div hidden=\"\">i</div><div popover=\"\">p</div><input type=\"checkbox\" name=\"c\" checked=\"\">"
       u"<details open=\"\"><summary>s</summary>x</details><div role=\"\" aria-hidden=\"\">r</div><input name=\"v\" value=\" \">",
       {}},
      {"blanks where the attribute takes the empty value but no blanks; a blank role stays a left-out one",
       u"<div popover=\" \">x</div><input type=\"checkbox\" name=\"c\" checked=\" \"><div\n  hidden=\"  \">h</div>"
       u"<div role=\" \">r</div>",
       {{2, 5, 1, u"<div> attribute \"popover\" has invalid value \" \""},
        {1, 5, 25, u"<input> attribute \"checked\" has invalid value \" \" (a boolean attribute takes \"\" or \"checked\"; leave it out for false)"},
        {2, 5, 69, u"<div> attribute \"hidden\" has invalid value \"  \""}}},
      {"ARIA numbers as WAI-ARIA writes them: no '+', no blanks, no '.' without digits after it; -1 only for counts",
       u"<ul><li aria-posinset=\"+1\" aria-setsize=\"-2\">a</li></ul><div role=\"grid\" aria-colcount=\"-5\" aria-rowcount=\"-1\">g</div>"
       u"<div role=\"slider\" aria-valuenow=\"5.\" aria-valuemin=\"+0\" aria-valuemax=\" 9\" tabindex=\"0\">s</div>"
       u"<div role=\"heading\" aria-level=\" 2\">h</div><ul><li aria-setsize=\"0\" aria-posinset=\"007\">b</li></ul>",
       {{2, 5, 5, u"<li> attribute \"aria-posinset\" has invalid value \"+1\" (expected: a whole number of 1 or more)"},
        {2, 5, 5, u"<li> attribute \"aria-setsize\" has invalid value \"-2\" (expected: a whole number of 0 or more, or -1 when not known)"},
        {2, 5, 57, u"<div> attribute \"aria-colcount\" has invalid value \"-5\" (expected: a whole number of 0 or more, or -1 when not known)"},
        {2, 5, 119, u"<div> attribute \"aria-valuenow\" has invalid value \"5.\" (expected: a number)"},
        {2, 5, 119, u"<div> attribute \"aria-valuemin\" has invalid value \"+0\" (expected: a number)"},
        {2, 5, 119, u"<div> attribute \"aria-valuemax\" has invalid value \" 9\" (expected: a number)"},
        {2, 5, 215, u"<div> attribute \"aria-level\" has invalid value \" 2\" (expected: a whole number of 1 or more)"}}},
      {"keywords and boolean values read as written, blanks and all; copies libtidy makes of an element are not reported",
       u"<div hidden=\" hidden \">h</div><input type=\"checkbox\" name=\"c\" checked=\"checked \"><div dir=\" ltr\">d</div>"
       u"<my-el hidden=\" \"><div>x</div></my-el>",
       {{2, 5, 1, u"<div> attribute \"hidden\" has invalid value \" hidden \""},
        {1, 5, 31, u"<input> attribute \"checked\" has invalid value \"checked \" (a boolean attribute takes \"\" or \"checked\"; leave it out for false)"},
        {2, 5, 82, u"<div> attribute \"dir\" has invalid value \" ltr\""},
        {2, 5, 105, u"<my-el> attribute \"hidden\" has invalid value \" \""}}},
      {"blanks where the value is free text, keywords in any case",
       u"<div title=\" t \" class=\" c \" data-x=\" y \" hidden=\"HIDDEN\">x</div><input name=\"v\" value=\" v \" disabled=\"DISABLED\">",
       {}},
      {"ARIA roles and state values",
       u"<div role=\"buton\">x</div><div role=\"widget\">y</div><div aria-hidden=\"maybe\" aria-live=\"loud\" "
       u"aria-relevant=\"additions everything\" aria-bogus=\"x\">z</div>",
       {{1, 5, 1, u"<div> attribute \"role\" has unknown ARIA role \"buton\""},
        {1, 5, 26, u"<div> attribute \"role\" has abstract ARIA role \"widget\""},
        {2, 5, 52, u"<div> proprietary attribute \"aria-bogus\""},
        {2, 5, 52, u"<div> attribute \"aria-hidden\" has invalid value \"maybe\" (allowed: true, false, undefined)"},
        {2, 5, 52, u"<div> attribute \"aria-live\" has invalid value \"loud\" (allowed: assertive, off, polite)"},
        {2, 5, 52, u"<div> attribute \"aria-relevant\" has invalid value \"additions everything\" (allowed: additions, all, removals, text)"}}},
      {"boolean, number and date values",
       u"<input type=\"checkbox\" name=\"c\" checked=\"no\"><table><tr><td colspan=\"0\" rowspan=\"65535\">a</td></tr></table>"
       u"<input type=\"range\" name=\"r\" min=\"a\" step=\"0\"><img src=\"a.png\" alt=\"\" width=\"50%\">"
       u"<time datetime=\"2024-02-30\">t</time><del datetime=\"2024-01-01T10:00\">d</del>",
       {{1, 5, 1, u"<input> attribute \"checked\" has invalid value \"no\" (a boolean attribute takes \"\" or \"checked\"; leave it out for false)"},
        {2, 5, 57, u"<td> attribute \"colspan\" has invalid value \"0\" (expected: a whole number from 1 to 1000)"},
        {2, 5, 57, u"<td> attribute \"rowspan\" has invalid value \"65535\" (expected: a whole number from 0 to 65534)"},
        {2, 5, 108, u"<input> attribute \"min\" has invalid value \"a\" (expected: a number)"},
        {2, 5, 108, u"<input> attribute \"step\" has invalid value \"0\" (expected: \"any\" or a number above 0)"},
        {2, 5, 154, u"<img> attribute \"width\" has invalid value \"50%\" (expected: a whole number of pixels, without a unit or percent sign)"},
        {2, 5, 190, u"<time> attribute \"datetime\" has invalid value \"2024-02-30\" (expected: a date, time, date and time, week, year, time-zone offset or duration)"},
        {2, 5, 226, u"<del> attribute \"datetime\" has invalid value \"2024-01-01T10:00\" (expected: a date, or a date and time with a time-zone offset)"}}},
      {"a custom element's own attributes are its own, whatever libtidy holds of an HTML attribute of that name; "
       "global attributes keep their rules",
       u"<ion-button color=\"primary\" size=\"large\" shape=\"round\" fill=\"outline\">Go</ion-button>"
       u"<relative-time datetime=\"2014-04-01T16:30:00-08:00\" prefix=\"on\"></relative-time>"
       u"<x-grid align=\"center\" span=\"all\"></x-grid><x-tab dir=\"up\" tabindex=\"first\" role=\"tab\">t</x-tab>",
       {{2, 5, 209, u"<x-tab> attribute \"dir\" has invalid value \"up\""},
        {2, 5, 209, u"<x-tab> attribute \"tabindex\" has invalid value \"first\""}}},
      {"a custom element holding blocks left open",
       u"<my-card><div>x</div>",
       {{2, 5, 1, u"missing </my-card> before <div>"}, {2, 5, 15, u"inserting implicit <my-card>"}}},
      {"a custom element left open in a paragraph",
       u"<p>a <my-badge>b</p>",
       {{2, 5, 6, u"missing </my-badge> before </p>"}}},
  };
  // Every row is its own validate job on the shared configuration, so a message from one row never
  // shows up in another.
  for (const Row& row : rows) {
    // Row names are sentences, so a failure shows which rule of the table broke.
    SCOPED_TRACE(row.name);
    const std::vector<std::u16string> page = {u"<!DOCTYPE html>", u"<html lang=\"en\">",
                                              u"<head><title>t</title></head>", u"<body>", row.body,
                                              u"</body>", u"</html>"};
    const int32_t result = validateLines(config, page, api::kJobKindValidate);
    // Stops the test on a failed run; the rows after it are then not checked.
    ASSERT_GT(result, 0);
    std::vector<Found> got;
    // Columns point at the '<' of the element that holds the attribute: in the bad-values row,
    // `<div popover="maybe">x</div>` is 28 units long, so the dialog's message sits at column 29.
    for (const ReportedMessage& m : messagesOf(result))
      if (m.type == 1 || m.type == 2) got.push_back({m.type, m.line, m.character, m.text});
    // On a mismatch the full list of messages, comments and plain ones included, is printed, since
    // `got` keeps only errors and warnings.
    EXPECT_EQ(got, row.messages) << listMessages(messagesOf(result));
    // Freed inside the loop, one result handle per row.
    e.VLMFreeHandle(result, 0);
  }
}

// Content-model rules and srcset syntax libtidy does not check: valid current markup passes
// without a word, each fault is an error on its element's line.
TEST_F(EngineChecks, ContentModelAndSrcsetFaultsLibtidyMisses) {
  // Only the four fields below are compared; defaulted == lets whole vectors of found messages be
  // checked in one EXPECT_EQ, order included.
  struct Found {
    int32_t type, line, character;
    std::u16string text;
    bool operator==(const Found&) const = default;
  };
  struct Row {
    const char* name;
    std::u16string body;  // line 5 of the page
    std::vector<Found> messages;  // its errors and warnings
  } rows[] = {
      {"summary, legend and figcaption where they belong",
       u"<details open><summary>s</summary><p>x</p></details><details><p>no summary</p></details>"
       u"<fieldset><legend>l</legend><input name=\"a\"></fieldset><figure><img src=\"a.png\" alt=\"\">"
       u"<figcaption>c</figcaption></figure><figure><figcaption>c</figcaption><p>x</p></figure>",
       {}},
      {"definition lists, lists with scripts, pictures",
       u"<dl><dt>a</dt><dt>b</dt><dd>c</dd><dd>d</dd><dt>e</dt><dd>f</dd></dl>"
       u"<ol><li>a</li><li>b</li></ol>"
       u"<picture><source srcset=\"b.webp 1x, c.webp 2x\" type=\"image/webp\"><img src=\"a.png\" alt=\"\"></picture>",
       {}},
      {"links and buttons holding only phrasing content",
       u"<p><a href=\"/\"><img src=\"a.png\" alt=\"\"> x <input type=\"hidden\" name=\"h\"><audio src=\"a.mp3\"></audio></a>"
       u"<button type=\"button\"><span>b</span> <a>no link</a></button></p>",
       {}},
      {"srcset and sizes as written today",
       u"<img src=\"a.png\" alt=\"\" srcset=\"a.png, b,c.png 2x, data:image/png;base64,AA== .5x, d.png 1e1x\">"
       u"<img src=\"a.png\" alt=\"\" srcset=\"a.png 100w, b.png 200w\" sizes=\"(max-width: 600px) 100vw, 50vw\">"
       u"<picture><source srcset=\"a.png 100w\"><img src=\"a.png\" alt=\"\" loading=\"lazy\" sizes=\"auto\"></picture>"
       u"<img src=\"a.png\" alt=\"\" srcset=\"a.png 1.5x\"><img src=\"a.png\" alt=\"\" srcset=\"a.png 1x,b.png 2x\">"
       u"<img src=\"a.png\" alt=\"\" srcset=\"  a.png  1x ,  b.png  2x  \">",
       {}},
      {"a current page: dialog, popover, custom elements, declarative shadow roots",
       u"<dialog id=\"d\"><form method=\"dialog\"><button>ok</button></form></dialog><div popover id=\"p\">p</div>"
       u"<my-card><template shadowrootmode=\"open\"><slot></slot></template><p>para</p></my-card>"
       u"<x-icon name=\"star\"></x-icon>",
       {}},
      {"summary and legend after other content",
       u"<details><p>x</p><summary>s</summary></details><fieldset>text <legend>a</legend><legend>b</legend></fieldset>",
       {{1, 5, 18, u"<summary> must be the first child of <details>"},
        {1, 5, 63, u"<legend> must be the first child of <fieldset>"},
        {1, 5, 81, u"<legend> must be the first child of <fieldset>"}}},
      {"figcaption in the middle, and a second one",
       u"<figure><img src=\"a.png\" alt=\"\"><figcaption>a</figcaption><p>b</p></figure>"
       u"<figure><figcaption>a</figcaption><p>b</p><figcaption>c</figcaption></figure>",
       {{1, 5, 33, u"<figcaption> must be the first or last child of <figure>"},
        {1, 5, 118, u"<figure> may hold only one <figcaption>"}}},
      {"dd before any dt, dt without dd",
       u"<dl><dd>x</dd></dl><dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>",
       {{1, 5, 5, u"<dd> must follow a <dt> in <dl>"}, {1, 5, 44, u"<dt> must be followed by a <dd> in <dl>"}}},
      {"blocks and text directly in lists",
       u"<ul><p>x</p><li>y</li></ul><ol><div>d</div></ol><ul>text<li>y</li></ul>",
       {{1, 5, 5, u"<p> isn't allowed in <ul> elements"},
        {1, 5, 32, u"<div> isn't allowed in <ol> elements"},
        {1, 5, 53, u"plain text isn't allowed in <ul> elements"}}},
      {"source after img in picture",
       u"<picture><img src=\"a.png\" alt=\"\"><source srcset=\"b.webp\"></picture>",
       {{1, 5, 34, u"<source> must come before the <img> in <picture>"}}},
      {"interactive content inside links and buttons",
       u"<p><a href=\"/\"><button>b</button><input name=\"q\"><video controls src=\"v.mp4\"></video>"
       u"<span tabindex=\"0\">s</span></a><button><a href=\"/\">a</a><img src=\"a.png\" alt=\"\" usemap=\"#m\"></button></p>",
       {{1, 5, 16, u"<button> isn't allowed inside <a>"},
        {1, 5, 34, u"<input> isn't allowed inside <a>"},
        {1, 5, 50, u"<video> with controls isn't allowed inside <a>"},
        {1, 5, 86, u"<span> with tabindex isn't allowed inside <a>"},
        {1, 5, 125, u"<a> isn't allowed inside <button>"},
        {1, 5, 142, u"<img> with usemap isn't allowed inside <button>"}}},
      {"an image map in a link, a label and its control in a button",
       u"<p><a href=\"/\"><img src=\"a.png\" alt=\"\" usemap=\"#m\"></a><button type=\"button\"><label>l <input name=\"q\"></label></button></p>",
       {{1, 5, 16, u"<img> with usemap isn't allowed inside <a>"},
        {1, 5, 78, u"<label> isn't allowed inside <button>"},
        {1, 5, 87, u"<input> isn't allowed inside <button>"}}},
      {"srcset candidates at fault",
       u"<img src=\"a.png\" alt=\"\" srcset=\"a.png, b.png 1x\">\n"
       u"<img src=\"a.png\" alt=\"\" srcset=\"a.png 1x, b.png 2x\" sizes=\"100vw\">\n"
       u"<img src=\"a.png\" alt=\"\" srcset=\"a.png 100w, b.png 200w\">\n"
       u"<img src=\"a.png\" alt=\"\" srcset=\"a.png 100w, b.png 2x\" sizes=\"9px\">\n"
       u"<img src=\"a.png\" alt=\"\" srcset=\"a.png 2q\"><img src=\"a.png\" alt=\"\" srcset=\"a.png 1x,, b.png 2x\">\n"
       u"<picture><source srcset=\"a.png 0w\" sizes=\"9px\"><img src=\"a.png\" alt=\"\"></picture>",
       {{1, 5, 1, u"<img> attribute \"srcset\" has invalid value \"a.png, b.png 1x\": \"b.png\" has the same density as \"a.png\""},
        {1, 6, 1, u"<img> attribute \"srcset\" has invalid value \"a.png 1x, b.png 2x\": with \"sizes\" every image "
                  u"candidate needs a width (w) descriptor, not \"1x\""},
        {1, 7, 1, u"<img> attribute \"srcset\" gives widths (w) but the element has no \"sizes\" attribute"},
        {1, 8, 1, u"<img> attribute \"srcset\" has invalid value \"a.png 100w, b.png 2x\": it mixes width (w) "
                  u"descriptors with density (x) descriptors or none"},
        {1, 9, 1, u"<img> attribute \"srcset\" has invalid value \"a.png 2q\": \"2q\" is not a width (w) or density (x) descriptor"},
        {1, 9, 43, u"<img> attribute \"srcset\" has invalid value \"a.png 1x,, b.png 2x\": it holds an empty image candidate"},
        {1, 10, 10, u"<source> attribute \"srcset\" has invalid value \"a.png 0w\": \"0w\" is not greater than zero"}}},
      {"summary, legend and figcaption in a template",
       u"<template><summary>s</summary><legend>l</legend><figcaption>c</figcaption></template>",
       {}},
      {"summary, legend and figcaption outside their parents",
       u"<div><legend>stray</legend></div><figcaption>c</figcaption><section><summary>s</summary></section>",
       {{1, 5, 6, u"<legend> isn't allowed in <div> elements (only in <fieldset>)"},
        {1, 5, 34, u"<figcaption> isn't allowed in <body> elements (only in <figure>)"},
        {1, 5, 69, u"<summary> isn't allowed in <section> elements (only in <details>)"}}},
      {"a self-closed custom element stays open",
       u"<div><x-foo/><p>para</p></div>",
       {{1, 5, 6, u"<x-foo/> is not a void element: the slash is ignored and <x-foo> stays open"}}},
      {"summary, legend and figcaption first in blocks of custom elements, also with a <div> between",
       u"<my-el><details><summary>S</summary>x</details></my-el><x-gallery><figure><figcaption>c</figcaption>"
       u"<img src=\"a.png\" alt=\"\"></figure></x-gallery><my-card><div><details open><summary>s</summary><p>x</p></details>"
       u"<figure><img src=\"a.png\" alt=\"\"><figcaption>c</figcaption></figure></div></my-card>"
       u"<my-form><fieldset><legend>l</legend><input name=\"a\"></fieldset></my-form>",
       {}},
      {"summary, figcaption and slots in a declarative shadow root, details in a slot",
       u"<my-card><template shadowrootmode=\"open\"><details><summary><slot name=\"t\">T</slot></summary><slot></slot></details>"
       u"<figure><slot name=\"m\"></slot><figcaption>c</figcaption></figure><ul><slot name=\"i\"></slot></ul></template>"
       u"<span slot=\"t\">t</span></my-card><my-dialog><slot><details><summary>s</summary>x</details></slot></my-dialog>",
       {}},
      {"faults in blocks of a custom element are still found",
       u"<my-el><details><p>x</p><summary>s</summary></details><figure><p>a</p><figcaption>c</figcaption><p>b</p></figure>"
       u"<ul><p>x</p></ul></my-el>",
       {{1, 5, 25, u"<summary> must be the first child of <details>"},
        {1, 5, 71, u"<figcaption> must be the first or last child of <figure>"},
        {1, 5, 118, u"<p> isn't allowed in <ul> elements"}}},
      {"summary in the inline element it is written in, legend in a list, a slot outside a shadow root",
       u"<div><span><summary>s</summary></span></div><ul><legend>l</legend><li>a</li></ul><ul><slot></slot><li>b</li></ul>",
       {{2, 5, 6, u"missing </span> before <summary>"},
        {2, 5, 6, u"trimming empty <span>"},
        {1, 5, 12, u"<summary> isn't allowed in <span> elements (only in <details>)"},
        {2, 5, 21, u"inserting implicit <span>"},
        {2, 5, 32, u"discarding unexpected </span>"},
        {1, 5, 49, u"<legend> isn't allowed in <ul> elements (only in <fieldset>)"},
        {1, 5, 86, u"<slot> isn't allowed in <ul> elements"}}},
      {"an end tag of br",
       u"<p>a</br>b<br></p>",
       {{1, 5, 5, u"</br> is not allowed: <br> has no end tag (browsers read it as <br>)"}}},
  };
  // Each row is its own validate job; messages are filtered to types 1 and 2 just as in the test
  // above.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::u16string> page = {u"<!DOCTYPE html>", u"<html lang=\"en\">", u"<head><title>t</title></head>",
                                        u"<body>"};
    for (const QString& line : QString::fromStdU16String(row.body).split(QLatin1Char('\n')))
      page.push_back(line.toStdU16String());
    // The closing lines follow the last body line, after however many lines the body took.
    page.insert(page.end(), {u"</body>", u"</html>"});
    const int32_t result = validateLines(config, page, api::kJobKindValidate);
    // Stops the test on a failed run, skipping the remaining rows and the HTML 4.01 check below.
    ASSERT_GT(result, 0);
    std::vector<Found> got;
    for (const ReportedMessage& m : messagesOf(result))
      if (m.type == 1 || m.type == 2) got.push_back({m.type, m.line, m.character, m.text});
    // Order matters: several messages on one line must come in the order listed.
    EXPECT_EQ(got, row.messages) << listMessages(messagesOf(result));
    // Freed inside the loop, one result handle per row.
    e.VLMFreeHandle(result, 0);
  }
  // HTML 4.01 has rules of its own: these are left to libtidy there.
  const int32_t result = validateLines(
      config, {u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">",
               u"<html><head><title>t</title></head><body><p><a href=\"/\"><input name=\"q\"></a></p></body></html>"},
      api::kJobKindValidate);
  // Only errors are ruled out: under this doctype warnings may still appear, and an input inside a
  // link gives no type-1 message.
  for (const ReportedMessage& m : messagesOf(result)) EXPECT_NE(m.type, 1) << utf8(m.text);
  // The HTML 4.01 result is not checked with ASSERT_GT before its messages are read.
  e.VLMFreeHandle(result, 0);
}

// Real pages written in current HTML, valid for the HTML standard: not one error or warning.
// The web-component pages hold details, figures, fieldsets and lists in custom elements (which
// libtidy copies into every block below them), declarative shadow roots and slots.
TEST_F(EngineChecks, CurrentPagesGiveNoErrorsOrWarnings) {
  // Each fixture is a whole page, validated on its own; none may give a single error or warning.
  for (const char* fixture : {"current_widgets.html", "current_forms.html", "current_aria_widgets.html",
                              "webcomponents_cards.html", "webcomponents_shadow.html", "webcomponents_app.html"}) {
    // Names the fixture in failures, since all six share one expectation.
    SCOPED_TRACE(fixture);
    // Fixture lines go in as given, so reported lines are the fixture's own line numbers.
    const int32_t result = validateLines(config, fixtureLines(fixture), api::kJobKindValidate);
    // Stops the test on a failed run; the fixtures after it are then not checked.
    ASSERT_GT(result, 0);
    // Comments and plain messages are allowed; only types 1 and 2 fail, and each failure prints
    // its line, column and text.
    for (const ReportedMessage& m : messagesOf(result))
      EXPECT_TRUE(m.type != 1 && m.type != 2) << m.line << ":" << m.character << " " << utf8(m.text);
    // Freed inside the loop, one result handle per fixture.
    e.VLMFreeHandle(result, 0);
  }
}

// The date, time and duration forms of "datetime": each value on a line of its own, a message
// on exactly the lines whose value is not one of them.
TEST_F(EngineChecks, DateTimeValuesOfTimeInsAndDel) {
  // One datetime value, the element it sits on and whether it must pass; rows become page lines in
  // table order.
  struct Row {
    const char16_t* element;
    const char16_t* value;
    bool valid;
  } rows[] = {
      {u"time", u"2024-02-29", true},         {u"time", u"2023-02-29", false},  // no leap day that year
      {u"time", u"2024-13-01", false},        {u"time", u"2024-04-31", false},
      {u"time", u"2024-02", true},            {u"time", u"2024", true},
      {u"time", u"0000", false},              {u"time", u"24", false},
      {u"time", u"--02-29", true},            {u"time", u"02-29", true},
      {u"time", u"--02-30", false},           {u"time", u"14:54", true},
      {u"time", u"14:54:39.929", true},       {u"time", u"14:54:39.9291", false},
      {u"time", u"24:00", false},             {u"time", u"14:60", false},
      {u"time", u"2011-11-18T14:54", true},   {u"time", u"2011-11-18 14:54:39", true},
      {u"time", u"2011-11-18t14:54", false},  {u"time", u"2011-11-18T14:54Z", true},
      {u"time", u"2011-11-18T14:54-0800", true}, {u"time", u"2011-11-18T14:54+05:30", true},
      {u"time", u"2011-11-18T14:54+24:00", false}, {u"time", u"Z", true},
      {u"time", u"+05:30", true},             {u"time", u"+05", false},
      {u"time", u"2020-W53", true},           {u"time", u"2021-W53", false},  // 2021 has 52 weeks
      {u"time", u"2021-W00", false},          {u"time", u"PT4H18M3S", true},
      {u"time", u"P12DT7H12M13.5S", true},    {u"time", u"P3D", true},
      {u"time", u"P", false},                 {u"time", u"PT", false},
      {u"time", u"PT3.5H", false},            {u"time", u"4h 18m 3s", true},
      {u"time", u"1W 2d", true},              {u"time", u" 3.25s", true},
      {u"time", u"4h 5h", false},             {u"time", u"3.5m", false},
      {u"time", u"soon", false},              {u"time", u"", false},
      {u"time", u"2024-W01", true},           {u"time", u"2024-W1", false},
      {u"time", u"P1DT2H", true},             {u"time", u"PT0.5S", true},
      {u"time", u"P1D2H", false},             {u"time", u"+0000", true},
      {u"time", u"275760-09-13", true},       {u"time", u"1W 2D 3.5S", true},
      {u"ins", u"2024-01-01", true},          {u"ins", u"2024-01-01T10:00Z", true},
      {u"del", u"2024-01-01 10:00:00+01:00", true}, {u"del", u"2024-01-01T10:00", false},
      {u"ins", u"10:00", false},              {u"del", u"2024-01", false},
  };
  std::vector<std::u16string> page = {u"<!DOCTYPE html>", u"<html lang=\"en\">", u"<head><title>t</title></head>",
                                      u"<body>"};
  // Each row becomes `<p><element datetime="value">x</element></p>` on a line of its own, so any
  // message can be tied to its row by line number alone.
  for (const Row& row : rows)
    page.push_back(u"<p><" + std::u16string(row.element) + u" datetime=\"" + row.value + u"\">x</" + row.element + u"></p>");
  // A single closing line after the last row; no row's line is shifted by it.
  page.push_back(u"</body></html>");
  // All rows go through one validate job, so one result handle holds every message of the table.
  const int32_t result = validateLines(config, page, api::kJobKindValidate);
  // Stops the test when the job gives no result handle.
  ASSERT_GT(result, 0);
  // Messages are read once and then searched per row.
  const auto messages = messagesOf(result);
  for (size_t k = 0; k < std::size(rows); ++k) {
    const auto line = static_cast<int32_t>(k + 5);
    // A row counts as flagged only by a type-2 message on its own line whose text names the
    // datetime attribute; any other message on that line does not count.
    const bool flagged = std::any_of(messages.begin(), messages.end(), [&](const ReportedMessage& m) {
      return m.line == line && m.type == 2 && m.text.find(u"attribute \"datetime\" has invalid value") != std::u16string::npos;
    });
    // Valid rows must give no such warning and invalid rows must give one; a failure names the
    // element and the value.
    EXPECT_EQ(flagged, !rows[k].valid) << utf8(rows[k].element) << " datetime=\"" << utf8(rows[k].value) << "\"";
  }
  // Bad datetime values are warnings only: no row may produce a type-1 message.
  for (const ReportedMessage& m : messages) EXPECT_NE(m.type, 1) << utf8(m.text);
  // Freed once, after all rows are checked.
  e.VLMFreeHandle(result, 0);
}

// HTML 4.01 and XHTML 1.0 take lengths in percent, colspan 0 and any content type for enctype:
// there the values are libtidy's to judge, in current HTML the engine's.
TEST_F(EngineChecks, AttributeValuesFollowTheDocumentType) {
  // The same body under one doctype; `current` says whether the engine's own checks of attribute
  // values apply.
  struct Row {
    const char16_t* doctype;
    bool current;
  } rows[] = {
      {u"<!DOCTYPE html>", true},
      {u"<!DOCTYPE html SYSTEM \"about:legacy-compat\">", true},
      {u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">", false},
      {u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
       false},
  };
  // Each doctype is its own validate job with the same five following lines.
  for (const Row& row : rows) {
    // The doctype text names the pass in failures.
    SCOPED_TRACE(utf8(row.doctype));
    const int32_t result = validateLines(
        config,
        {row.doctype, u"<html lang=\"en\"><head><title>t</title></head><body>",
         u"<table summary=\"s\"><tr><td colspan=\"0\">a</td><td>b</td></tr></table>",
         u"<p><img src=\"a.png\" alt=\"x\" width=\"50%\" height=\"10%\"></p>",
         u"<form action=\"/x\" method=\"post\" enctype=\"text/xml\"><p><input name=\"a\"></p></form>", u"</body></html>"},
        api::kJobKindValidate);
    // Stops the test on a failed run, skipping the doctypes after it.
    ASSERT_GT(result, 0);
    // Collects the line of every "has invalid value" message, of any type, in report order.
    std::vector<int32_t> flagged;
    for (const ReportedMessage& m : messagesOf(result))
      if (m.text.find(u"has invalid value") != std::u16string::npos) flagged.push_back(m.line);
    const std::vector<int32_t> expected = row.current ? std::vector<int32_t>{3, 4, 4, 5} : std::vector<int32_t>{};
    // The list of messages is printed on failure, so a missing or extra flag can be seen in
    // context.
    EXPECT_EQ(flagged, expected)
        << listMessages(messagesOf(result));
    // Freed inside the loop, one result handle per doctype.
    e.VLMFreeHandle(result, 0);
  }
}

// Reads the counters and per-message values of one result, and the few per-message values a caller
// may change.
TEST_F(EngineChecks, ResultCodesAndMessageLines) {
  // The unknown-element fixture gives at least one error, so the result has messages to index.
  const int32_t result = validateLines(config, fixtureLines("unknown_element.html"), api::kJobKindValidate);
  // Stops the test when the job gives no result handle.
  ASSERT_GT(result, 0);
  // Total number of messages in the result; message indexes below are checked against it.
  const int32_t n = e.VLMGetIntegerEZ(result, api::kResultMessages);
  // The checks below read and change message 1, so at least two messages are required.
  ASSERT_GE(n, 2);
  // The four per-kind counters together account for every message, so no message is left outside
  // them.
  EXPECT_EQ(e.VLMGetIntegerEZ(result, api::kResultErrors) + e.VLMGetIntegerEZ(result, api::kResultWarnings) +
                e.VLMGetIntegerEZ(result, api::kResultComments) + e.VLMGetIntegerEZ(result, api::kResultPlainMessages),
            n);
  // A validate job gives no output text, which reads as -1 output lines.
  EXPECT_EQ(e.VLMGetIntegerEZ(result, api::kResultOutputLines), -1);
  // Input lines are the lines the fixture supplied to the job.
  EXPECT_EQ(e.VLMGetIntegerEZ(result, api::kResultInputLines), 8);
  // Bit 0 of the result's flags is 0 for this run.
  EXPECT_EQ(e.VLMGetFlag(result, api::kResultFlags, 0), 0);
  // Index 0 is refused with kErrBadArgument, so message indexes start at 1.
  EXPECT_EQ(e.VLMGetInteger2EZ(result, api::kMsgType, 0), api::kErrBadArgument);
  // One past the count is refused too, so the last valid index is n.
  EXPECT_EQ(e.VLMGetInteger2EZ(result, api::kMsgType, n + 1), api::kErrBadArgument);
  // The string getter gives nullptr for the same out-of-range index rather than an empty text.
  EXPECT_EQ(e.VLMGetString2W(result, api::kTextMessage, n + 1), nullptr);
  // The editor moves a message to the line its bookmark went to.
  EXPECT_EQ(e.VLMSetInteger2(result, api::kMsgLine, 1, 42), 0);
  // The new line is read back at once.
  EXPECT_EQ(e.VLMGetInteger2EZ(result, api::kMsgLine, 1), 42);
  // The message's original line stays 5 after its line was moved, so a caller can still find where
  // the message was first reported.
  EXPECT_EQ(e.VLMGetInteger2EZ(result, api::kMsgOriginalLine, 1), 5);
  // The message type cannot be set: it returns kErrUnknownCode rather than 0.
  EXPECT_EQ(e.VLMSetInteger2(result, api::kMsgType, 1, 2), api::kErrUnknownCode);
  // Freed after the per-message checks.
  e.VLMFreeHandle(result, 0);
}

// The status line reads 6000, 6001, 6007 and 6008 as errors, warnings, messages and comments.
TEST_F(EngineChecks, CountsOfEachMessageType) {
  // The limit of 2 is set on the shared configuration before the job runs, so it applies to this
  // job.
  e.VLMSetInteger(config, api::kIntMaxWarnings, 2);  // the rest is summed up in one message
  const int32_t result = validateLines(
      config, {u"<p>a", u"<p>b <blink2>x</blink2> <blink3>y</blink3>", u"<table><tr><td>a</td></tr><p>x</p></table>"},
      api::kJobKindValidate);
  // Stops the test when the job gives no result handle.
  ASSERT_GT(result, 0);
  // Messages are read once and then counted per type.
  const auto messages = messagesOf(result);
  // Counts the messages of one type in the list, for comparison with the result's own counters.
  const auto ofType = [&](int32_t type) {
    return static_cast<int32_t>(std::count_if(messages.begin(), messages.end(), [type](const ReportedMessage& m) { return m.type == type; }));
  };
  // Type 1 is counted as errors, type 2 as warnings, type 4 in the message count and type 3 in the
  // comment count.
  EXPECT_EQ(e.VLMGetIntegerEZ(result, api::kResultErrors), ofType(1));
  EXPECT_EQ(e.VLMGetIntegerEZ(result, api::kResultWarnings), ofType(2));
  EXPECT_EQ(e.VLMGetIntegerEZ(result, api::kResultMessageCount), ofType(4));
  EXPECT_EQ(e.VLMGetIntegerEZ(result, api::kResultCommentCount), ofType(3));
  EXPECT_EQ(ofType(1), 2);
  // The limit of 2 covers warnings and comments together.
  EXPECT_EQ(ofType(2) + ofType(3), 2);
  EXPECT_EQ(ofType(4), 1) << "the note of the messages not kept";
  // Three supplied lines give three input lines.
  EXPECT_EQ(e.VLMGetIntegerEZ(result, api::kResultInputLines), 3);
  // Freed after the counts are compared.
  e.VLMFreeHandle(result, 0);
}

// Jobs the engine refuses return a negative code from VLMRunJob instead of a result handle.
TEST_F(EngineChecks, JobsThatCannotRun) {
  // A new job with nothing set on it: no kind chosen, no lines, no file.
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  EXPECT_EQ(e.VLMRunJob(0, config, job, 0), api::kErrJobInput);  // neither lines nor a file
  e.VLMSetInteger(job, api::kJobKind, 7);                         // no job of this engine
  // With a line supplied, the input check passes, so the next run fails on the kind instead: input
  // is checked before the kind.
  e.VLMSetStringW(job, api::kJobTextLine, u"<p>x</p>");
  // Kind 7 is refused once there is input to check.
  EXPECT_EQ(e.VLMRunJob(0, config, job, 0), api::kErrJobKind);
  // The job handle passed where the configuration belongs is refused as a bad handle.
  EXPECT_EQ(e.VLMRunJob(0, job, job, 0), api::kErrBadHandle);
  // The kind is put back to validate so that only the file input is at fault in the next run.
  e.VLMSetInteger(job, api::kJobKind, api::kJobKindValidate);
  // Switches the job to file mode, so the name set next is read as a path.
  e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagFileMode, 1);
  e.VLMSetStringW(job, api::kJobTextName, u"/nonexistent/file.html");
  // A path that cannot be opened gives kErrJobInput and no result, unlike the non-regular files
  // further down, which get a result with one message.
  EXPECT_EQ(e.VLMRunJob(0, config, job, 0), api::kErrJobInput);
  // The job handle is freed; no result handle was made.
  e.VLMFreeHandle(job, 0);
}

// A CSS job reports unknown properties as warnings with their column and length, unclosed blocks
// at their opening brace, and open comments at their line.
TEST_F(EngineChecks, CssJobFindsUnknownPropertiesAndOpenBlocks) {
  // The three lines go through the job as written, with no HTML around them.
  const int32_t result = validateLines(config, {u"p { color: red; colr: blue; }", u".a { margin: 0", u"/* open"},
                                       api::kJobKindCss);
  // Stops the test when the job gives no result handle.
  ASSERT_GT(result, 0);
  // Messages are read once and then searched by text.
  const auto messages = messagesOf(result);
  const ReportedMessage unknown = find(messages, u"Unknown property \"colr\"");
  // An unknown property is a warning, not an error.
  EXPECT_EQ(unknown.type, 2);
  EXPECT_EQ(unknown.line, 1);
  // `p { color: red; ` is 16 units, so "colr" starts at column 17.
  EXPECT_EQ(unknown.character, 17);
  // The length covers the property name only: "colr" is 4 units.
  EXPECT_EQ(unknown.length, 4);
  // CSS messages carry checker 2, HTML messages checker 1.
  EXPECT_EQ(unknown.checker, 2);
  // An unclosed block is reported where it opens.
  const ReportedMessage open = find(messages, u"Missing '}'");
  EXPECT_EQ(open.line, 2);
  // In `.a { margin: 0` the '{' is the fourth unit, so the message points at the opening brace,
  // not at the end of the line.
  EXPECT_EQ(open.character, 4);
  EXPECT_EQ(find(messages, u"Unterminated comment").line, 3);
  // Freed before the second job runs.
  e.VLMFreeHandle(result, 0);

  // Nested at-rules, data URLs, custom properties and vendor-prefixed properties must give no
  // message of any kind.
  const int32_t clean = validateLines(config,
                                      {u"@media screen { a:hover { color: red } }",
                                       u"b { background: url(data:image/png;base64,AA==); --my-var: 1; -webkit-user-select: none }"},
                                      api::kJobKindCss);
  // Zero counts every kind of message, comments and plain ones included.
  EXPECT_EQ(e.VLMGetIntegerEZ(clean, api::kResultMessages), 0);
  // The clean result is not checked with ASSERT_GT before it is read.
  e.VLMFreeHandle(clean, 0);
}

// Style and script blocks in an HTML page are checked by their own checkers while the
// configuration's flags allow it; clearing the flags leaves only HTML messages.
TEST_F(EngineChecks, StyleAndScriptInsideHtmlFollowTheirFlags) {
  const std::vector<std::u16string> page = {
      u"<!DOCTYPE html>", u"<html><head><title>t</title>", u"<style>", u"  p { colr: red }", u"</style>",
      u"<script>if (a) { b(); </script>", u"</head><body><p>x</p></body></html>"};
  // The first run uses the configuration as SetUp made it.
  int32_t result = validateLines(config, page, api::kJobKindValidate);
  // Messages are read once and then searched by text.
  const auto messages = messagesOf(result);
  // The CSS message is found inside the HTML page's messages.
  const ReportedMessage css = find(messages, u"Unknown property \"colr\"");
  // CSS messages inside a page carry the page's line numbers, not lines counted from the style
  // block.
  EXPECT_EQ(css.line, 4);
  // In `  p { colr: red }`, two blanks, "p", a blank, "{" and a blank come first, so "colr" is
  // column 7 of its own page line.
  EXPECT_EQ(css.character, 7);
  // The script checker reports the unclosed block on the line of the script element.
  EXPECT_EQ(find(messages, u"missing } in compound statement").line, 6);
  // Freed before the flags are changed.
  e.VLMFreeHandle(result, 0);

  // Clears mask 1 of the CSS flag on the shared configuration, so the next job does no CSS checks.
  e.VLMSetFlag(config, api::kFlagCssChecking, 1, 0);
  // Clears the script-checking mask the same way.
  e.VLMSetFlag(config, api::kFlagScriptChecking, api::kMaskScriptChecking, 0);
  // The same page runs again with both checks off.
  result = validateLines(config, page, api::kJobKindValidate);
  // With both flags cleared, every message is from checker 1; a message from another checker
  // prints its text.
  for (const auto& m : messagesOf(result)) EXPECT_EQ(m.checker, 1) << utf8(m.text);
  // Freed after the second run.
  e.VLMFreeHandle(result, 0);
}

// Content that is not a readable text page still gives a result handle, holding the engine's own
// message instead of HTML checks.
TEST_F(EngineChecks, BinaryAndMisEncodedFilesGiveAResult) {
  // The literal is split so that "E" is not read as part of the \x7f hex escape; the explicit
  // length of 7 keeps every byte as written.
  std::string binary("\x7f" "ELF\x02\x01\x01", 7);
  // 200 NUL bytes follow; std::string keeps them, and writeFile writes them as they are.
  binary.append(200, '\0');
  // The "<p>" after the binary part gives no HTML message: the one message checked below is the
  // only one there is.
  binary += "<p>";
  // Code page -1 is passed here and in the detection case below.
  int32_t result = validateFile(writeFile("program.bin", binary), -1);
  // Stops the test when the job gives no result handle.
  ASSERT_GT(result, 0);
  // Messages are read once; the same name is reused for the later results.
  auto messages = messagesOf(result);
  // Exactly one message, so no HTML check ran on any of the content.
  ASSERT_EQ(messages.size(), 1u);
  // The refusal is an error from checker 4, the same kind of message as the non-regular files
  // below.
  EXPECT_EQ(messages[0].type, 1);
  EXPECT_EQ(messages[0].checker, 4);
  // Freed before the next file is written.
  e.VLMFreeHandle(result, 0);

  const std::string bad = "<!DOCTYPE html>\n<html><head><title>t</title></head>\n<body><p>caf\xe9 \xff\xfe</p>\n</body></html>\n";
  // With code page 65001 the file must be read as UTF-8, so the bad bytes give a warning.
  result = validateFile(writeFile("latin.html", bad), 65001);
  ASSERT_GT(result, 0);
  // Searched by text, so other messages about the page do not matter.
  const ReportedMessage invalid = find(messagesOf(result), u"not valid UTF-8");
  // A decoding problem is a warning, not an error, so the rest of the page is still checked.
  EXPECT_EQ(invalid.type, 2);
  // The warning names the line that holds the bad bytes.
  EXPECT_EQ(invalid.line, 3);
  // Freed before the same bytes are read with code page -1.
  e.VLMFreeHandle(result, 0);

  // The same bytes with code page -1 give a comment naming windows-1252 instead of a warning.
  result = validateFile(writeFile("latin-detect.html", bad), -1);
  // Stops the test when the job gives no result handle.
  ASSERT_GT(result, 0);
  // Type 3 is a comment, so no warning is expected from this reading.
  EXPECT_EQ(find(messagesOf(result), u"windows-1252").type, 3);
  // Freed before the surrogate check runs.
  e.VLMFreeHandle(result, 0);

  // Lone surrogates in supplied lines are checked like any other character.
  result = validateLines(config, {std::u16string(u"<p>") + char16_t(0xD800) + u"<blink2>x</blink2></p>"}, 6);
  // The lone surrogate is one unit: "<p>" 3 + 1 = 4, so the '<' of the unknown element is column
  // 5. The job kind is passed as a bare 6 here.
  EXPECT_EQ(find(messagesOf(result), u"<blink2> is not recognized").character, 5);
  // The surrogate result is not checked with ASSERT_GT before it is read.
  e.VLMFreeHandle(result, 0);
}

// File mode never blocks and reads only regular files: anything else gets a message and no check.
TEST_F(EngineChecks, FileModeRefusesWhatIsNotARegularFile) {
  // A folder of its own inside the temporary folder, which also serves as the directory case.
  const std::string folder = tempFolder() + "/kinds";
  // mkpath also succeeds when the folder is already there.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  // Named .html so that only the file's kind, not its name, can keep it from being checked.
  const std::string fifo = folder + "/pipe.html";
  // Opening a FIFO for reading with no writer blocks, so this case would hang if the engine opened
  // it as a normal file.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The link target is a regular file in the temporary folder itself, outside the new folder.
  const std::string page = writeFile("linked-target.html", "<p><blink2>x</blink2></p>");
  const std::string link = folder + "/link.html";
  // The link points at the regular file, so following it must lead to a normal check.
  ASSERT_EQ(symlink(page.c_str(), link.c_str()), 0);
  // A path and whether it must be checked as a page or refused with one message.
  struct Case {
    std::string path;
    bool checked;
  } cases[] = {{fifo, false}, {folder, false}, {"/dev/null", false}, {link, true}};
  // Every case runs through validateFile with code page -1.
  for (const Case& c : cases) {
    // Names the path in failures, since several cases share one expectation.
    SCOPED_TRACE(c.path);
    // Each path is its own file-mode job; its handle is freed inside validateFile.
    const int32_t result = validateFile(c.path, -1);
    // Refused paths still give a result handle, unlike the missing file in JobsThatCannotRun,
    // which gives an error code.
    ASSERT_GT(result, 0);
    // Messages are read once per case.
    const auto messages = messagesOf(result);
    if (c.checked) {
      EXPECT_EQ(find(messages, u"<blink2> is not recognized").line, 1);
    } else {
      // Exactly one message, so nothing of the path's content was checked.
      ASSERT_EQ(messages.size(), 1u);
      // The refusal is an error from checker 4, as for the binary file above.
      EXPECT_EQ(messages[0].type, 1);
      EXPECT_EQ(messages[0].checker, 4);
      // The refusal names the cause; a failure prints the text that came instead.
      EXPECT_NE(messages[0].text.find(u"is not a regular file"), std::u16string::npos) << utf8(messages[0].text);
    }
    // Freed inside the loop, one result handle per path.
    e.VLMFreeHandle(result, 0);
  }
}

// A UTF-16 file with a byte-order mark is read with code page -1, and lines and columns count as
// for any other input.
TEST_F(EngineChecks, FileModeReadsUtf16WithByteOrderMark) {
  const std::u16string text = u"<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>\r\n<p><blink2>x</blink2></p></body></html>";
  // FF FE is the little-endian UTF-16 byte-order mark.
  std::string bytes = "\xff\xfe";
  // Each code unit is written low byte first, matching the mark; every character here is ASCII, so
  // no surrogate pairs arise.
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  // Code page -1 is passed, so the mark alone tells the engine how to read the bytes.
  const int32_t result = validateFile(writeFile("utf16.html", bytes), -1);
  // Stops the test when the job gives no result handle.
  ASSERT_GT(result, 0);
  // Searched by text, so other messages about the page do not matter.
  const ReportedMessage m = find(messagesOf(result), u"<blink2> is not recognized");
  EXPECT_EQ(m.line, 3);
  // "<p>" takes three units, so the unknown element starts at column 4; the mark is not counted on
  // any line.
  EXPECT_EQ(m.character, 4);
  // Freed at the end of the test.
  e.VLMFreeHandle(result, 0);
}

}  // namespace
