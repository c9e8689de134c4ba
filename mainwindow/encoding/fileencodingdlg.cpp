// The file-encoding dialog: rows from the code-page layer, the path box, the signature box.
#include "mainwindow/encoding/fileencodingdlg.h"
#include "mainwindow/encoding/textencodinglist.h"

#include "app/dialogs/dialogseam.h"
#include "app/ui/widgethelpers.h"
#include "platform/base/codepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These texts are shown in the path box when it holds no path that can be edited; the hints match
// eventFilter and btnBrowseClick.
const QString kReadOnlyPathText =
  QStringLiteral("(read only - to change use browse button or double-click)");
const QString kMultipleFilesText =
  QStringLiteral("(multiple files selected - use browse button or double-click to change)");

} // namespace

TFileEncodingDlg::TFileEncodingDlg(QWidget *owner) : QDialog(owner)
{
  setObjectName(QStringLiteral("FileEncodingDlg"));
  setWindowTitle(QStringLiteral("File Encoding"));
  setModal(true);

  Label1 = new QLabel(QStringLiteral("&File path:"), this);
  // The box starts read-only, and ShowSelectedFiles makes it editable for one file or none; the
  // event filter catches double-clicks on it.
  edPath = new QLineEdit(kReadOnlyPathText, this);
  edPath->setReadOnly(true);
  edPath->installEventFilter(this);
  Label1->setBuddy(edPath);
  btnBrowse = new QPushButton(QStringLiteral("..."), this);
  // Only OK is the default button, so Enter accepts the dialog and the browse button never takes
  // Enter.
  btnBrowse->setAutoDefault(false);
  Label2 = new QLabel(QStringLiteral("&Encoding:"), this);
  cbEncodings = new QComboBox(this);
  cbEncodings->setMaxVisibleItems(20);
  Label2->setBuddy(cbEncodings);
  cbPreamble = new QCheckBox(QStringLiteral("&Use encoding signature"), this);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setAutoDefault(false);

  auto *tipPanel = new QFrame(this);
  tipPanel->setObjectName(QStringLiteral("TipPanel"));
  tipPanel->setFrameShape(QFrame::StyledPanel);
  Label3 = new QLabel(
    QStringLiteral("TIP: To use this dialog, hold 'Shift' while selecting most Open/Save commands."),
    tipPanel);
  Label3->setWordWrap(true);  // the whole tip, whatever the desktop's font
  auto *tipLayout = new QHBoxLayout(tipPanel);
  tipLayout->setContentsMargins(6, 2, 6, 2);
  tipLayout->addWidget(Label3);

  auto *grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(edPath, 0, 1);
  grid->addWidget(btnBrowse, 0, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(cbEncodings, 1, 1);
  grid->addWidget(cbPreamble, 2, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(buttons);
  outer->addWidget(tipPanel);

  setMinimumWidth(500);
  resize(500, 150);
  SetVistaFonts(this);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
  // Each change checks again for separator rows and for the signature box.
  connect(cbEncodings, &QComboBox::currentIndexChanged, this, [this] { cbEncodingsChange(); });
}

TFileEncodingDlg::~TFileEncodingDlg() = default;

bool TFileEncodingDlg::RunForOpen(QFileDialog *openDialog, std::u16string &path, int &codePage,
                                  bool &autodetect)
{
  // Opening hides the signature box and lists an autodetect row first; after acceptance, the path
  // box's text is returned as it stands.
  m_saving = false;
  m_openDialog = openDialog;
  m_saveDialog = nullptr;
  m_preambleShown = false;
  cbPreamble->hide();
  BuildEncodingList();
  SelectEncodingItem(codePage);
  ShowSelectedFiles();
  if (dialogSeam().runModal(*this) != QDialog::Accepted)
    return false;
  path = edPath->text().toStdU16String();
  const int code = selectedCode();
  autodetect = code == kAutodetect;
  // Autodetect and code page 0 both give 0, and the autodetect flag tells them apart; for example,
  // choosing the autodetect row gives codePage 0 and autodetect true.
  codePage = (code == kAutodetect || code == 0) ? 0 : code;
  return true;
}

bool TFileEncodingDlg::RunForSave(QFileDialog *saveDialog, int &codePage, bool &signature)
{
  m_saving = true;
  m_saveDialog = saveDialog;
  m_openDialog = nullptr;
  m_preambleShown = true;
  cbPreamble->show();
  BuildEncodingList();
  SelectEncodingItem(codePage);
  cbPreamble->setChecked(signature);
  if (dialogSeam().runModal(*this) != QDialog::Accepted)
    return false;
  const int code = selectedCode();
  // Any negative code, including what selectedCode gives when no row is valid, is treated like a
  // cancel.
  if (code < 0)
    return false;
  codePage = code;
  // A check mark left over from a Unicode row must not put a byte-order mark on a code page
  // that has none.
  signature = cbPreamble->isChecked() && vlm::isUnicodeCodePage(code);
  return true;
}

int TFileEncodingDlg::selectedCode() const
{
  const int row = cbEncodings->currentIndex();
  // An out-of-range row, including -1 for an empty box, reads as the separator code.
  if (row < 0 || row >= static_cast<int>(m_codes.size()))
    return kSeparator;
  return m_codes[row];
}

void TFileEncodingDlg::BuildEncodingList()
{
  const Mode mode = m_saving ? Mode::Saving : Mode::Opening;
  // The list is rebuilt only when the mode switches between opening and saving, because only the
  // autodetect row differs between them.
  if (m_builtFor == mode)
    return;
  // Signals are blocked so that clearing and refilling do not run cbEncodingsChange.
  const QSignalBlocker block(cbEncodings);
  cbEncodings->clear();
  m_codes.clear();
  if (!m_saving) {
    cbEncodings->addItem(QStringLiteral("Unicode (autodetect)"));
    // m_codes runs parallel to the rows: index i holds the code of row i.
    m_codes.push_back(kAutodetect);
  }
  // The rows are the program's list of text encodings, built here when nothing built it yet.
  if (TextEncodingList().empty())
    BuildTextEncodingList();
  for (const TextEncodingEntry &entry : TextEncodingList()) {
    cbEncodings->addItem(QString::fromStdU16String(entry.description));
    m_codes.push_back(entry.codePage);
  }
  m_builtFor = mode;
  // Row 0 is only a placeholder until SelectEncodingItem picks the document's row.
  cbEncodings->setCurrentIndex(0);
}

void TFileEncodingDlg::SelectEncodingItem(int code)
{
  // Every use starts from the document's own code page. Code page 0 is the system code page,
  // UTF-8 here; a code page without a row falls back to the first row rather than keeping the
  // previous document's choice.
  auto rowOf = [this](int wanted) {
    for (size_t i = 0; i < m_codes.size(); ++i)
      if (m_codes[i] == wanted)
        return static_cast<int>(i);
    return -1;
  };
  // A kCodePageAnsi code with no row of its own picks the UTF-8 row; any other code that is
  // missing picks row 0, which is autodetect when opening.
  int row = rowOf(code);
  if (row < 0 && code == vlm::kCodePageAnsi)
    row = rowOf(vlm::kCodePageUtf8);
  if (row < 0)
    row = 0;
  {
    // Selection is blocked so the separator check does not run; the signature box is then updated
    // by hand.
    const QSignalBlocker block(cbEncodings);
    cbEncodings->setCurrentIndex(row);
  }
  if (m_preambleShown)
    UpdateSignatureCheckBox();
}

void TFileEncodingDlg::UpdateSignatureCheckBox()
{
  if (!m_preambleShown)
    return;
  const int code = selectedCode();
  // The box is enabled only for Unicode code pages; its checked state is left alone here and
  // filtered in RunForSave.
  cbPreamble->setEnabled(code >= 0 && vlm::isUnicodeCodePage(code));
}

void TFileEncodingDlg::cbEncodingsChange()
{
  const int row = cbEncodings->currentIndex();
  // A separator row cannot stay selected, so the selection steps back one row, for example from
  // row 5 to row 4; row 0 is never moved.
  if (row > 0 && selectedCode() == kSeparator) {
    const QSignalBlocker block(cbEncodings);
    cbEncodings->setCurrentIndex(row - 1);
  }
  if (m_preambleShown)
    UpdateSignatureCheckBox();
}

void TFileEncodingDlg::btnBrowseClick()
{
  // When opening, the open dialog runs again and its selection is shown; when saving, the first
  // chosen file is used. A rejected dialog leaves the path box unchanged.
  if (!m_saving) {
    if (m_openDialog && dialogSeam().runModal(*m_openDialog) == QDialog::Accepted)
      ShowSelectedFiles();
    return;
  }
  if (m_saveDialog && dialogSeam().runModal(*m_saveDialog) == QDialog::Accepted &&
      !m_saveDialog->selectedFiles().isEmpty())
    edPath->setText(m_saveDialog->selectedFiles().constFirst());
}

void TFileEncodingDlg::ShowSelectedFiles()
{
  // The box becomes editable again, unless several files are chosen; then the read-only hint is
  // shown, and with no files the box is cleared.
  edPath->setReadOnly(false);
  const QStringList files = m_openDialog ? m_openDialog->selectedFiles() : QStringList();
  if (files.size() >= 2) {
    edPath->setText(kMultipleFilesText);
    edPath->setReadOnly(true);
  } else if (files.size() == 1) {
    edPath->setText(files.constFirst());
  } else {
    edPath->clear();
  }
}

bool TFileEncodingDlg::eventFilter(QObject *watched, QEvent *event)
{
  // A double-click on the path box acts like the browse button and is consumed; all other events
  // take the usual route.
  if (watched == edPath && event->type() == QEvent::MouseButtonDblClick) {
    btnBrowseClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
