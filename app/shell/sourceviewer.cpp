// The View Source editor setting.
#include "app/shell/sourceviewer.h"

#include "app/core/prgclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/tipform.h"
#include "app/settings/interfaceclass.h"
#include "app/shell/programpaths.h"
#include "foundation/settings/zrregistryexw.h"

#include <memory>

namespace {

constexpr uint32_t kTipViewSourceShift = 0x800;
// The task-dialog result of the first custom button; 'Use Notepad', added second, answers one
// more.
constexpr int kOpenInEditor = 100;
constexpr const char16_t* kRunAsAdministratorFooter =
    u"You may be able to run this program with administrator privileges by right-clicking on the program shortcut "
    u"or EXE and choosing 'Run as administrator'.";
constexpr const char16_t* kRestartMayBeNeeded =
    u"This change usually takes effect immediately. However, if it does not, then please try restarting Internet "
    u"Explorer.";
constexpr const char16_t* kProblem = u"A problem occurred making the needed changes. Administrator privileges may be required.";

// The program's store in portable mode (its ini file holds the machine keys too), else one of
// our own, reset, on the machine root.
ZRRegistryExW& machineStore(std::unique_ptr<ZRRegistryExW>& own, bool newObject)
{
  ZRRegistryExW* store = prg ? prg->settingsStore : nullptr;
  // With newObject set outside portable mode, a store owned here is used and the program's own
  // store is left alone. In portable mode the program's store is reused either way.
  if (!store || (newObject && !prg->isPortable)) {
    own = std::make_unique<ZRRegistryExW>(false);
    store = own.get();
  }
  // Reset and rerooted on every call, so a reused program store does not keep the root set by its
  // last caller.
  store->Reset(false);
  store->SetRootKey(vlm::HKEY_LOCAL_MACHINE);
  return *store;
}

// The viewer into the open "Editor Name" key; the previous default is kept unless something is
// kept already (a second make must not keep our own path). previous receives the default found.
bool pointKeyAt(ZRRegistryExW& store, const StrStoreW& viewer, StrStoreW& previous)
{
  // previous keeps whatever the caller passed in when the key has no default value.
  if (store.ValueExists(u""))
    store.ReadString(u"", previous, 0);
  // Only the first make keeps anything. Once the kept value exists, the default (possibly our own
  // path) is overwritten without being kept, so restoring returns to the viewer from before the
  // first make.
  if (!store.ValueExists(kKeptViewerValue)) {
    if (store.ValueExists(u""))
      store.RenameValue(u"", kKeptViewerValue);
    else
      store.WriteString(kKeptViewerValue, u"", 0);  // nothing to put back: restoring removes ours
  }
  // The return value reports only whether the new default was written.
  return store.WriteString(u"", viewer, 0);
}

} // namespace

void MakeIESourceViewer(QWidget* owner, bool fromOptions)
{
  std::u16string content =
      u"Select 'Open in Editor' to open the source in Velmora's editor. Select 'Use Notepad' to validate the source "
      u"and display the results in Notepad (unless configured to use a different viewer).\n\nSelecting 'Use "
      u"Notepad' will result in using the older method that was used in v8.0 and earlier.";
  if (!fromOptions)
    content += u"\n\nIf you decide not to do this now, then it can be done later by selecting 'Make Source Viewer in "
               u"Internet Explorer' in the 'Options->Internet Explorer Source Viewer' menu.";
  ZRTDInfo ask;
  ask.addCustomButton(u"Open in &Editor");
  ask.addCustomButton(u"Use &Notepad");
  ask.flags |= ZRTD_ADD_CANCEL | ZRTD_REMOVE_OK;
  ask.setFooterInfo(u"Registry changes which may require administrator privileges will be made unless cancelled. "
                    u"These changes can be undone by choosing 'Restore Source Viewer in Internet Explorer' in the "
                    u"'Options->Internet Explorer Source Viewer' menu.",
                    0);
  const int answer = ShowTaskDialog(owner, content.c_str(), u"Velmora: What Would You Like Velmora to Do?", 0x10020,
                                    u"What would you like Velmora to do when choosing 'View Source' in Internet "
                                    u"Explorer?",
                                    &ask);
  // Cancel, or closing the dialog, gives any other value and leaves the registry as it is.
  if (answer != kOpenInEditor && answer != kOpenInEditor + 1)
    return;
  const bool editor = answer == kOpenInEditor;
  StrStoreW name, viewer;
  // In mode 0 a missing program value falls back to this executable, so this call does not fail
  // for EditorEXE or ValidatorEXE.
  if (!GetPathFromRegistry(owner, name, viewer, editor ? u"EditorEXE" : u"ValidatorEXE", 0))
    return;

  std::unique_ptr<ZRRegistryExW> own;
  bool ok = false;
  bool flushed = false;
  try {
    // newObject is false here, so the program's own store is reused whenever it exists, even
    // outside portable mode.
    ZRRegistryExW& store = machineStore(own, false);
    // Checked before any key is opened; the twin key is written only when the Wow6432Node key
    // exists.
    const bool wow = store.KeyExists(kWowNode);
    StrStoreW previous;
    // Both steps must succeed before the twin is touched. A failure leaves ok false, and only the
    // close and flush follow.
    ok = store.OpenKey(kViewSourceEditorName, true) && pointKeyAt(store, viewer, previous);
    if (ok && wow) {
      store.CloseKey();
      ok = store.OpenKey(kWowViewSourceEditorName, true);
      if (ok) {
        // The twin takes the main key's previous default when it has none of its own, so
        // pointKeyAt then keeps that viewer in the twin too. For example, main default
        // "notepad.exe" and an empty twin give the twin a kept value of "notepad.exe".
        if (!store.ValueExists(u""))
          store.WriteString(u"", previous, 0);
        StrStoreW twinPrevious;
        ok = pointKeyAt(store, viewer, twinPrevious);
      }
    }
    // Success needs both the writes and the flush. A store exception at any step is reported like
    // any other failure.
    flushed = store.CloseKeyAndFlush();
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok && flushed) {
    ShowTaskDialog(owner, kRestartMayBeNeeded, u"Velmora", 0x10040, u"A browser restart may be needed.", nullptr);
    // The shift-key tip is offered only for the Notepad choice, and only when interface settings
    // exist to record that it was shown.
    if (!editor && prg && prg->interfaceSettings)
      ShowOneTimeTip(owner,
                     u"If you hold down the shift key while selecting 'View Source' in Internet Explorer, then the "
                     u"source document will be displayed without validating it. This feature can be enabled or "
                     u"disabled in the Validator Engine Options (it is enabled by default).\n\nAlso, the output "
                     u"viewer can be changed in the 'Classic' page of the Validator Engine Options. The default is "
                     u"Notepad.",
                     &prg->interfaceSettings->TipFlags, 0, kTipViewSourceShift);
    return;
  }
  // Reached for a failed write, a failed flush or an exception; all give the same box with the
  // administrator footer.
  ZRTDInfo extras;
  extras.setFooterInfo(kRunAsAdministratorFooter, 0);
  ShowTaskDialog(owner, kProblem, u"Velmora: Problem", 0x10010, u"A problem occurred.", &extras);
}

RestoreOutcome RestoreIESourceViewerValue(ZRRegistryExW& store, QWidget* owner, const char16_t* editorNameKey,
                                          const char16_t* parentKey, bool quiet, bool twin)
{
  RestoreOutcome outcome;
  const std::u16string key = editorNameKey;
  // Closes whatever key the store has open before opening editorNameKey.
  store.CloseKey();
  // Nothing is changed when the key is absent or holds no kept value.
  if (store.OpenKey(key, false) && store.ValueExists(kKeptViewerValue)) {
    outcome.hadKept = true;
    StrStoreW kept;
    store.ReadString(kKeptViewerValue, kept, 0);
    // Our default must be deleted (or already be absent) before the kept one is put back. If the
    // deletion fails, the kept value stays, so a later restore can try again.
    outcome.deleted = !store.ValueExists(u"") || store.DeleteValue(u"");
    if (outcome.deleted) {
      // An empty kept value records that there was no earlier default, so it is simply removed and
      // the key is left without a default.
      if (kept.getLength() > 0)
        store.RenameValue(kKeptViewerValue, u"");
      else
        store.DeleteValue(kKeptViewerValue);
    }
  }
  // Only the main pair shows this box; the twin stays silent, so one box covers both.
  if (!outcome.hadKept && !quiet && !twin) {
    ShowTaskDialog(owner,
                   u"If there was a previously specified source viewer, then it could not be restored because it has "
                   u"already been restored or because it is unknown.",
                   u"Velmora: Restore Source Viewer Failed", 0x10010, u"The restore may have failed.", nullptr);
    outcome.reportedNothingKept = true;
  }
  store.CloseKey();
  store.DeleteKeyIfEmpty(key);
  // A key is deleted with its subkeys: the parent goes only when "Editor Name" went too, or the
  // viewer just put back would go with it.
  if (!store.KeyExists(key))
    store.DeleteKeyIfEmpty(parentKey);
  return outcome;
}

// Returns 1 for a declined prompt, a quiet run and every reported outcome; 0 only when making the
// store throws.
int RestoreIESourceViewer(QWidget* owner, int quiet)
{
  if (!quiet) {
    ZRTDInfo ask;
    ask.setFooterInfo(u"Making this registry change may require administrator privileges.", 0);
    if (ShowTaskDialog(owner, u"Would you like to restore the source viewer in Internet Explorer?",
                       u"Velmora: Restore Source Viewer in Internet Explorer?", 0x10024, u"Restore source viewer?",
                       &ask) != IDYES)
      return 1;
  }
  std::unique_ptr<ZRRegistryExW> own;
  ZRRegistryExW* store = nullptr;
  try {
    // newObject is true, so outside portable mode a fresh store is made rather than reusing the
    // program's.
    store = &machineStore(own, true);
  } catch (const std::exception&) {
    return 0;
  }
  std::vector<RestoreOutcome> outcomes;
  outcomes.push_back(RestoreIESourceViewerValue(*store, owner, kViewSourceEditorName, kViewSourceEditor, quiet, false));
  store->CloseKey();
  // The Wow6432Node key is checked only after the key left open by the first pair has been closed.
  if (store->KeyExists(kWowNode))
    outcomes.push_back(RestoreIESourceViewerValue(*store, owner, kWowViewSourceEditorName, kWowViewSourceEditor, quiet, true));
  const bool flushed = store->CloseKeyAndFlush();
  // Quiet runs skip all reporting, failures included.
  if (quiet)
    return 1;
  // A failed flush counts as failure even when every value was deleted.
  bool allDeleted = flushed;
  for (const RestoreOutcome& o : outcomes) {
    // The "nothing kept" box has already been shown, so no second box follows.
    if (o.reportedNothingKept)
      return 1;
    // A pair with nothing kept does not count against success. For example, main kept and deleted,
    // twin with no kept value and a successful flush give the success box.
    if (o.hadKept && !o.deleted)
      allDeleted = false;
  }
  if (allDeleted) {
    ShowTaskDialog(owner, kRestartMayBeNeeded, u"Velmora: Source Viewer Restored", 0x10040,
                   u"A browser restart may be needed.", nullptr);
  } else {
    ZRTDInfo extras;
    extras.setFooterInfo(kRunAsAdministratorFooter, 0);
    ShowTaskDialog(owner, kProblem, u"Velmora: Restore Source Viewer Failed", 0x10010, u"The restore failed.", &extras);
  }
  return 1;
}
