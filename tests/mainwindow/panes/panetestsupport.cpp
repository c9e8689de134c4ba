// The stand-in main form of the pane tests.
#include "mainwindow/panes/panetestsupport.h"

#include "app/qttestapp.h"
#include "mainwindow/panes/panelinks.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QVBoxLayout>


namespace panetest {

// Every TestForm calls this before it creates any widget; it hands over to the shared Qt test
// application setup.
void ensureApplication()
{
  ensureQtTestApp();
}

TestForm::TestForm()
{
  ensureApplication();
  // The layout and all four widgets are parented to window, so they are deleted along with it.
  auto *layout = new QVBoxLayout(&window);
  view1 = new vlm::EditView(&window);
  tabs1 = new QTabBar(&window);
  view2 = new vlm::EditView(&window);
  tabs2 = new QTabBar(&window);
  for (QWidget *w : {static_cast<QWidget *>(view1), static_cast<QWidget *>(tabs1), static_cast<QWidget *>(view2),
                     static_cast<QWidget *>(tabs2)})
    layout->addWidget(w);
  // Both lists own their items, so deleteAll in the destructor deletes the documents and the
  // panes.
  documentList.setOwnsItems(true);
  paneList.setOwnsItems(true);
  // Each pane pairs a tab bar with an edit view over the one shared document list, which is why
  // both panes list every document.
  auto *pane1 = new tabinfoclass;
  pane1->attach(tabs1, view1, &documentList);
  auto *pane2 = new tabinfoclass;
  pane2->attach(tabs2, view2, &documentList);
  paneList.addPointer(pane1);
  paneList.addPointer(pane2);
  // Connecting both bars lets DocumentTabs react to changes in either one.
  tabs.connectTabControl(tabs1);
  tabs.connectTabControl(tabs2);
  current = view1;
  // The previous services are kept so the destructor can install them again.
  services_ = std::make_unique<PaneDocumentServices>(tabs);
  previousServices_ = installDocumentServices(services_.get());
  window.resize(500, 400);
  window.show();
}

TestForm::~TestForm()
{
  // Documents go before the views that may show them, and before the services they call.
  selectionEnabled = 0;
  isClosing = true;
  documentList.deleteAll();
  paneList.deleteAll();
  installDocumentServices(previousServices_);
}

fileinfoclass *TestForm::open(const std::u16string &path, bool modified)
{
  // The form's own addNewFileTab adds the document last in the list, so the last pointer is the
  // new one.
  addNewFileTab(nullptr, path, -1, 0);
  fileinfoclass *doc = documentList.getPointer(documentList.getCount() - 1);
  if (modified)
    doc->editDocument->setText(u"changed text");
  doc->UpdateModifiedState();
  return doc;
}

fileinfoclass *TestForm::docOfTab(QTabBar *bar, int index) const
{
  return GetTabFileInfo(bar, index);
}

std::vector<std::u16string> TestForm::captions(QTabBar *bar) const
{
  std::vector<std::u16string> out;
  for (int i = 0; i < bar->count(); ++i)
    out.push_back(bar->tabText(i).toStdU16String());
  return out;
}

int TestForm::checkDocumentOnDisk(QTabBar *, fileinfoclass &document, int, int &)
{
  diskChecked.push_back(&document);
  if (duringDiskCheck) {
    // Runs once; taken out first so the hook may select again without re-entering itself.
    const std::function<void()> hook = std::move(duringDiskCheck);
    duringDiskCheck = nullptr;
    hook();
  }
  return &document == changedOnDisk ? 1 : 0;
}

int TestForm::addNewFileTab(QTabBar *tabControl, const std::u16string &path, int, unsigned addFlags)
{
  auto *doc = new fileinfoclass(&documentList);
  doc->path.setString(path.c_str());
  // An empty path makes an untitled document rather than a local file.
  doc->localFile = path.empty() ? 0 : 1;
  // Flag 0x2000 marks a document as the automatic blank one.
  if (addFlags & 0x2000)
    doc->stateFlags |= kDocAutoBlank;
  documentList.addPointer(doc);
  // A negative result from AddNewTabNew is returned as is, and the document is then not selected.
  // Otherwise selectTabWork selects it, which is how each opened document becomes current in the
  // current pane.
  const int added = tabinfoclass::AddNewTabNew(&paneList, &documentList, doc);
  if (added < 0)
    return added;
  tabs.selectTabWork(tabControl, doc, nullptr, 0);
  return 0;
}

int TestForm::saveFileTab(QTabBar *, fileinfoclass &document, unsigned)
{
  saved.push_back(&document);
  // Only a save whose result is 0 marks the document saved; any other result leaves it as it was.
  if (saveResult == 0)
    document.SetSaved(true);
  return saveResult;
}

void TestForm::setStatusText(const std::u16string &text, unsigned kind)
{
  // Only texts of kind 4 are recorded.
  if (kind == 4)
    statusTexts.push_back(text);
}

} // namespace panetest
