// The file-type dialog.
#include "app/options/editparserform.h"

#include "app/filetypes/parserclass.h"
#include "app/ui/widgethelpers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The width is shared by every dialog of this class for the run. It stays 0 until a visible dialog
// is resized.
int TEditParserForm::rememberedWidth = 0;

namespace {
// The width the dialog opens with when no width has been remembered.
constexpr int kDesignWidth = 542;
// With a minimum of 173 and a maximum of 175, the height is all but fixed, while the width can
// grow freely from 400.
constexpr int kMinHeight = 173;
constexpr int kMaxHeight = 175;
constexpr int kMinWidth = 400;
} // namespace

TEditParserForm::TEditParserForm(QWidget *owner) : QDialog(owner)
{
  auto *group = new QGroupBox(tr("Parser Options"), this);
  auto *form = new QFormLayout(group);
  FileExtEdit = new QLineEdit(group);
  FileExtEdit->setObjectName("FileExtEdit");
  DelimitersEdit = new QLineEdit(group);
  DelimitersEdit->setObjectName("DelimitersEdit");
  EnableParserCheckBox = new QCheckBox(QStringLiteral("&Enable syntax highlighting"), group);
  EnableParserCheckBox->setObjectName("EnableParserCheckBox");
  LiveSpellCheckBox = new QCheckBox(QStringLiteral("&Live-spelling"), group);
  LiveSpellCheckBox->setObjectName("LiveSpellCheckBox");
  // The box is hidden but still loaded and written back. That way the live-spelling bit goes
  // through OK unchanged.
  LiveSpellCheckBox->setVisible(false);
  form->addRow(QStringLiteral("&File extensions:"), FileExtEdit);
  form->addRow(QStringLiteral("&Delimiters:"), DelimitersEdit);
  form->addRow(EnableParserCheckBox);
  form->addRow(LiveSpellCheckBox);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(OKBtn, QDialogButtonBox::AcceptRole);
  buttons->addButton(CancelBtn, QDialogButtonBox::RejectRole);
  // OK goes through OKBtnClick, which writes the record and then accepts. Cancel rejects without
  // touching the record.
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch(1);
  layout->addWidget(buttons);

  setMinimumSize(kMinWidth, kMinHeight);
  setMaximumHeight(kMaxHeight);
  resize(kDesignWidth, kMinHeight);
  SetVistaFonts(this);
  // This runs after the design-size resize, so a remembered width replaces 542 while the height is
  // kept.
  if (rememberedWidth > 0)
    resize(rememberedWidth, height());
  FileExtEdit->setFocus();
}

TEditParserForm::~TEditParserForm() = default;

void TEditParserForm::LoadFileType()
{
  // With no record, the fields stay empty and the title is not set.
  if (!record)
    return;
  setWindowTitle(QStringLiteral("Edit Options for ") + QString::fromStdU16String(record->description.toU16String()) +
                 QStringLiteral(" Documents"));
  FileExtEdit->setText(QString::fromStdU16String(record->extensions.toU16String()));
  DelimitersEdit->setText(QString::fromStdU16String(record->delimiters.toU16String()));
  EnableParserCheckBox->setChecked(record->parserFlags & kParserHighlighting);
  LiveSpellCheckBox->setChecked(record->parserFlags & kParserLiveSpelling);
}

void TEditParserForm::OKBtnClick()
{
  if (record) {
    record->extensions.setString(FileExtEdit->text().toStdU16String().c_str());
    record->delimiters.setString(DelimitersEdit->text().toStdU16String().c_str());
    // Only the two parser bits are cleared and set again from the boxes, so every other bit of
    // parserFlags is kept.
    uint32_t flags = record->parserFlags & ~(kParserHighlighting | kParserLiveSpelling);
    if (EnableParserCheckBox->isChecked())
      flags |= kParserHighlighting;
    if (LiveSpellCheckBox->isChecked())
      flags |= kParserLiveSpelling;
    record->parserFlags = flags;
  }
  // The dialog is accepted even when there is no record to write.
  accept();
}

void TEditParserForm::resizeEvent(QResizeEvent *event)
{
  QDialog::resizeEvent(event);
  // The isVisible check stops the constructor's resize to 542 from being remembered as a user's
  // choice.
  if (isVisible())
    rememberedWidth = width();
}

void TEditParserForm::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (QWidget *owner = parentWidget()) {
    const QRect o = owner->window()->frameGeometry();
    // The dialog is centred on the owner's top-level frame. For example, with a frame left of 100,
    // a frame width of 800 and a dialog width of 542, x = 100 + (800 - 542) / 2 = 229.
    move(o.left() + (o.width() - width()) / 2, o.top() + (o.height() - height()) / 2);
  }
}
