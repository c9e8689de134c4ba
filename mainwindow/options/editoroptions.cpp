// The editor options command and the main window's side of the dialog: its preview set up as the
// pane views, the engine's options and help, and the form's spell checker.
#include "mainwindow/options/editoroptions.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/filetypes/parserclass.h"
#include "app/options/editoroptionsform.h"
#include "app/options/editoroptionshost.h"
#include "app/settings/settingsio.h"
#include "app/ui/placement.h"
#include "engine/vlmengineapi.h"
#include "foundation/ui/windowcontrol.h"
#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/results/resultspane.h"
#include "mainwindow/spelling/formspelling.h"
#include "mainwindow/view/viewoptionbits.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"
#include "validation/spelling/spellservice.h"

#include <QPointer>

namespace {

// The host through which the options dialog reaches the main window: it sets up the preview like a
// pane view, draws special-character glyphs, opens the engine's options and help, and hands over
// the form's spell checker.
class MainWindowOptionsHost : public EditorOptionsHost {
public:
  void setupPreview(vlm::EditView &view, vlm::EditDocument &document) override
  {
    // The preview gets the same view set-up and settings as the pane views. Without a master
    // document it stops here, with no shared schemes.
    SetupEditView(&view, kEditViewPreview);
    ApplyEditorViewSettings(&view, 0);
    vlm::EditDocument *master = editorViewContext().masterDocument;
    if (!master)
      return;
    document.shareSchemesOf(*master);
    FileTypeList *types = prg && prg->runState ? prg->runState->fileTypes.get() : nullptr;
    // Only when FindFileType finds a type for (2, 1) does the preview get the "default" colors. A
    // parserType of 8 gives an empty syntax scheme; any other type gives its own id.
    if (parserclass *html = FindFileType(types, 2, 1, nullptr)) {
      document.setColorScheme(u"default");
      document.setSyntaxScheme(html->parserType == 8 ? std::u16string_view() : html->id.view());
    }
  }

  void setSpecialCharGlyphs(vlm::EditView &view, std::u16string_view fontName) override
  {
    SetSpecialCharGlyphs(&view, fontName);
  }

  void openEngineOptions(QWidget *owner, int page) override { OpenEngineOptions(owner, page); }

  void displayHelp(QWidget *window, const char16_t *topic) override
  {
    // Help is shown only when UsableEngine returns an engine; with no window the engine gets
    // handle 0.
    if (const vlm::engineapi::EntryPoints *engine = UsableEngine())
      engine->VLMDisplayHelpW(window ? static_cast<intptr_t>(window->winId()) : 0, vlm::engineapi::kHelpTopic, topic,
                              0);
  }

  vlm::SpellChecker *spellChecker() override
  {
    FormSpelling *spelling = formSpelling();
    // Null when the form has no spelling object.
    return spelling ? &spelling->checker : nullptr;
  }

  void spellingSetupDialog() override { SpellServiceCallback(nullptr, vlm::engineapi::kSpellSetup); }
};

MainWindowOptionsHost &host()
{
  // One host, shared by every options form this file creates.
  static MainWindowOptionsHost one;
  return one;
}

// QPointer turns null when the form is deleted with its parent, so the checks below never see a
// dangling form.
QPointer<TEditorOptionsForm> optionsForm;  // a child of the main form: gone with it

} // namespace

TEditorOptionsForm *editorOptionsForm() { return optionsForm; }

int ShowEditorOptions(TVLMQEForm &form, unsigned flags)
{
  // Refused with 0 while the window is closing or before start-up has finished.
  if (formstate::closing() || !formstate::startupFinished())
    return 0;
  // Created on first use, then reused by later calls.
  if (!optionsForm)
    optionsForm = new TEditorOptionsForm(&form, &host());
  // Already showing: it is brought to the front and no second modal run starts.
  if (optionsForm->isVisible()) {
    optionsForm->raise();
    optionsForm->activateWindow();
    return 0;
  }
  clampFormToDesktop(optionsForm);
  if (flags & kEditorOptionsFileTypesPage)
    optionsForm->model.openOnFileTypes = 1;
  const int result = optionsForm->showModal();
  // Any result but Accepted returns without saving or applying anything.
  if (result != QDialog::Accepted)
    return result;
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  // The settings are saved first; then every document, the view options and the results list take
  // them up.
  SaveSettings();
  if (prg && prg->runState)
    ApplyToAllDocuments(prg->runState->documents.get(), 0);
  if (mainFormHooks().applyViewOptions)
    mainFormHooks().applyViewOptions(form, kAvoRefreshAll | kAvoKeepFileType);
  if (ResultsPane *pane = ResultsPane::of(form))
    pane->ResultsListRefreshClick();
  return result;
}

void DeleteEditorOptionsForm()
{
  delete optionsForm;
  optionsForm = nullptr;
}

void AttachEditorOptionsCommand(TVLMQEForm &form)
{
  TVLMQEForm *f = &form;
  // Flags 0: the dialog opens on its usual page, not on the file types.
  form.AttachCommand("OptionsEditorOptions", [f] { ShowEditorOptions(*f, 0); });
}
