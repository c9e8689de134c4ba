// Validate on open as the program wires it: with the option on, an HTML document is validated as
// it opens (its messages are there at once); other types, and opens that ask for no validation,
// are not.
#include "../formworld.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "support/cursorrecorder.h"
#include "validation/documents/fileinfoclass.h"

#include <gtest/gtest.h>

namespace {

// Fixture whose documents are opened through the program's own wiring, so opening a file runs the
// same path the desktop uses.
class ValidateOnOpen : public FormWorld {
protected:
  void SetUp() override
  {
    // The base set-up runs first, so that wireProgram works on a prepared world.
    FormWorld::SetUp();
    wireProgram();
  }
};

TEST_F(ValidateOnOpen, HtmlDocumentsAreValidatedAsTheyOpen)
{
  const QString page = writeFile("page.html", "<html><body><p>open <b>bold</p></body></html>\n");
  const QString quiet = writeFile("quiet.html", "<html><body><p>x</body></html>\n");
  const QString notes = writeFile("notes.txt", "just text\n");
  // The form gets one idle pass before any file is added; VerbQueue builds its form the same way.
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  FormPanes& panes = *form.Panes();
  // Each case gives a file, the option bits to set, the flags for adding the tab, and whether a
  // validation result is expected.
  const struct Case {
    const char* name;
    QString file;
    uint32_t optionBits;
    unsigned addFlags;
    bool validated;
  } cases[] = {
    {"HTML, option on", page, 0x2, kAddDownloadHttp, true},
    {"HTML, no validation asked", quiet, 0x2, kAddNoValidate, false},
    {"text file, option on", notes, 0x2, kAddNoTypeQuestion, false},
  };
  for (const Case& c : cases) {
    // Bit 0x2 is cleared and then the case's bits are ORed in, so each case sets the option itself
    // whatever the previous one left. The third case shows that a text file stays unvalidated even
    // with the option on. The second case shows that kAddNoValidate wins over the option.
    prg->interfaceSettings->Flags2V45 = (prg->interfaceSettings->Flags2V45 & ~0x2u) | c.optionBits;
    // A fresh recorder for each case, so the hourglass check covers only this one add.
    CursorRecorder cursor;
    ASSERT_EQ(panes.addNewFileTab(nullptr, c.file.toStdU16String(), -1, c.addFlags), 0) << c.name;
    EXPECT_EQ(cursor.heldTheHourglass(), c.validated) << c.name << ": the hourglass while validating";
    fileinfoclass* document = panes.files().FindOpenDocument(c.file.toStdU16String().c_str());
    ASSERT_NE(document, nullptr) << c.name;
    // A resultHandle of -1 means the document holds no validation result.
    EXPECT_EQ(document->resultHandle != -1, c.validated) << c.name;
    if (c.validated) {
      // page.html leaves a <b> unclosed, so a validated page must report a positive count here.
      EXPECT_GT(document->GetInteger(4096), 0) << c.name << ": the unclosed element is reported";
    }
  }
  // Option off: nothing validated.
  prg->interfaceSettings->Flags2V45 &= ~0x2u;
  const QString later = writeFile("later.html", "<p>x\n");
  // Flags 0 ask for nothing special, so with the option off the page must open unvalidated.
  ASSERT_EQ(panes.addNewFileTab(nullptr, later.toStdU16String(), -1, 0), 0);
  EXPECT_EQ(panes.files().FindOpenDocument(later.toStdU16String().c_str())->resultHandle, -1);
}

} // namespace
