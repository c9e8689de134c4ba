// The Go To Line dialog.
#include "mainwindow/form/gotolineform.h"

#include "app/ui/widgethelpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// The widgets are parented to the dialog, so they are deleted along with it.
TGoToLineForm::TGoToLineForm(QWidget* owner) : QDialog(owner)
{
  setWindowTitle(QStringLiteral("Go To Line"));
  setObjectName(QStringLiteral("GoToLineForm"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  // This one validator is shared by both fields and owned by the dialog. It accepts only digits,
  // and it also accepts an empty field.
  auto* digitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  // The line label is created without text; it gets its caption later.
  GoToLineLabel = new QLabel(this);
  GoToLineEdit = new QLineEdit(this);
  GoToLineEdit->setValidator(digitsOnly);
  GoToLineLabel->setBuddy(GoToLineEdit);
  // The buddy link below lets the label's mnemonic (the 'c' after '&') move the focus into its
  // field.
  GoToCharLabel = new QLabel(QStringLiteral("Go to &char position:"), this);
  GoToCharEdit = new QLineEdit(this);
  GoToCharEdit->setValidator(digitsOnly);
  GoToCharLabel->setBuddy(GoToCharEdit);
  fields->addRow(GoToLineLabel, GoToLineEdit);
  fields->addRow(GoToCharLabel, GoToCharEdit);
  layout->addLayout(fields);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Pressing Enter in either field triggers OK.
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  GoToLineEdit->setFocus();
  SetVistaFonts(this);
}
