// The program's own task dialog, built from a TaskDialogSpec.
#include "app/dialogs/taskdialogwidget.h"

#include "app/dialogs/dialogseam.h"
#include "app/dialogs/linkedtext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCommandLinkButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString qs(const std::u16string &text) { return QString::fromStdU16String(text); }

constexpr int kMinimumWidth = 360;
// Width added to the title text so the title still fits beside the frame's own controls.
constexpr int kTitleFrameRoom = 160;  // the frame's icon and buttons beside the title

QStyle::StandardPixmap pixmapOf(TaskDialogIcon icon)
{
  switch (icon) {
  case TaskDialogIcon::error: return QStyle::SP_MessageBoxCritical;
  case TaskDialogIcon::question: return QStyle::SP_MessageBoxQuestion;
  case TaskDialogIcon::warning: return QStyle::SP_MessageBoxWarning;
  // none also maps here, but iconLabel is only called for icons other than none.
  default: return QStyle::SP_MessageBoxInformation;
  }
}

// Footer codes 1, 3 and 4 as in TaskDialogSpec; any other value means no footer icon.
TaskDialogIcon footerIconOf(int footerIcon)
{
  switch (footerIcon) {
  case 1: return TaskDialogIcon::warning;
  case 3: return TaskDialogIcon::error;
  case 4: return TaskDialogIcon::information;
  default: return TaskDialogIcon::none;
  }
}

QLabel *iconLabel(QWidget *owner, TaskDialogIcon icon, int size)
{
  auto *label = new QLabel(owner);
  label->setPixmap(owner->style()->standardIcon(pixmapOf(icon)).pixmap(size, size));
  label->setAlignment(Qt::AlignTop);
  return label;
}

// True when any piece carries an address; decides whether a label needs rich text.
bool hasLink(const std::u16string &text)
{
  for (const LinkedTextPiece &piece : splitLinkedText(text))
    if (!piece.url.empty())
      return true;
  return false;
}

} // namespace

QString linkedTextHtml(const std::u16string &text)
{
  // pre-wrap keeps runs of spaces and newlines become <br>; each piece is escaped, and a piece
  // whose address fails isOpenableAddress shows as its text with no link.
  QString html = QStringLiteral("<span style=\"white-space: pre-wrap\">");
  for (const LinkedTextPiece &piece : splitLinkedText(text)) {
    QString shown = qs(piece.text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (!piece.url.empty() && isOpenableAddress(piece.url))
      html += QStringLiteral("<a href=\"%1\">%2</a>").arg(qs(piece.url).toHtmlEscaped(), shown);
    else
      html += shown;
  }
  return html + QStringLiteral("</span>");
}

TaskDialogWidget::TaskDialogWidget(const TaskDialogSpec &desc, QWidget *parent,
                                   std::function<void(bool)> verifyClicked)
    : QDialog(parent), m_spec(desc), m_verifyClicked(std::move(verifyClicked))
{
  // A dialog's frame: its title and, where the dialog may be closed, a close button; nothing to
  // minimize, maximize or ask help from.
  Qt::WindowFlags frame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (desc.cancelAllowed)
    frame |= Qt::WindowCloseButtonHint;
  // Without cancelAllowed the frame has no close button; closeEvent refuses closing as well.
  setWindowFlags(frame);
  setWindowTitle(qs(desc.title));
  // The answer starts as the spec's default button, verify state and input text, which answer()
  // gives until choose replaces them.
  m_answer.button = desc.defaultButton;
  m_answer.verifyChecked = desc.verifyChecked;
  m_answer.inputText = desc.inputText;

  auto *outer = new QVBoxLayout(this);
  // The size follows the content (the expandable text included) and is not the user's to
  // change: window managers then offer no maximize button and no resize handle. The width
  // leaves room for the title beside the frame's buttons.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  // Example: a title 300 pixels wide gives max(360, 300 + 160) = 460.
  const int width = std::max(kMinimumWidth, fontMetrics().horizontalAdvance(qs(desc.title)) + kTitleFrameRoom);
  // With SetFixedSize the layout's size becomes the window's, so this spacer fixes the dialog's
  // minimum width.
  outer->addSpacerItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
  auto *top = new QHBoxLayout;
  outer->addLayout(top);
  if (desc.icon != TaskDialogIcon::none)
    top->addWidget(iconLabel(this, desc.icon, 32));
  auto *body = new QVBoxLayout;
  top->addLayout(body, 1);

  if (!desc.instruction.empty()) {
    m_instruction = new QLabel(this);
    m_instruction->setTextFormat(Qt::PlainText);
    m_instruction->setText(qs(plainLinkedText(desc.instruction)));
    m_instruction->setWordWrap(true);
    QFont font = m_instruction->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_instruction->setFont(font);
    body->addWidget(m_instruction);
  }
  // The content label is made even for empty content; addTextLabel hides it then.
  m_content = addTextLabel(body, desc.content, desc.linksAllowed);

  if (desc.marquee) {
    auto *bar = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a busy indicator with no end.
    bar->setRange(0, 0);
    body->addWidget(bar);
  }
  if (desc.kind == TaskDialogKind::input && desc.inputType != 6) {
    // Kind 1 gets a several-line editor; kinds 0 and 2 to 5 a single line; 6 shows nothing.
    if (desc.inputType == 1) {
      m_text = new QPlainTextEdit(qs(desc.inputText), this);
      body->addWidget(m_text);
    } else {
      m_line = new QLineEdit(qs(desc.inputText), this);
      body->addWidget(m_line);
    }
  }
  if (!desc.expandedText.empty()) {
    m_expandButton = new QPushButton(qs(desc.collapseCaption), this);
    m_expandButton->setFlat(true);
    m_expandButton->setCheckable(true);
    m_expandButton->setAutoDefault(false);
    body->addWidget(m_expandButton, 0, Qt::AlignLeft);
    m_expanded = addTextLabel(body, desc.expandedText, desc.linksAllowed);
    m_expanded->setVisible(false);
    // The toggle shows or hides the expanded text and swaps in the matching caption.
    connect(m_expandButton, &QPushButton::toggled, this, [this](bool open) {
      m_expanded->setVisible(open);
      m_expandButton->setText(qs(open ? m_spec.expandCaption : m_spec.collapseCaption));
    });
  }

  auto *row = new QHBoxLayout;
  QPushButton *defaultButton = nullptr;
  for (const TaskDialogButton &b : desc.buttons) {
    QPushButton *button = nullptr;
    // Command links go in the body above the row; plain buttons wait until the check box is
    // placed.
    if (b.commandLink) {
      button = new QCommandLinkButton(qs(b.caption), this);
      body->addWidget(button);
    } else {
      button = new QPushButton(qs(b.caption), this);
    }
    m_buttons[b.id] = button;
    const int id = b.id;
    // Every button ends the dialog through choose with its own identifier.
    connect(button, &QPushButton::clicked, this, [this, id] { choose(id); });
    if (b.id == desc.defaultButton)
      defaultButton = button;
  }
  if (!desc.verifyText.empty()) {
    m_verify = new QCheckBox(qs(desc.verifyText), this);
    m_verify->setChecked(desc.verifyChecked);
    // Each change is stored in the answer and passed to verifyClicked at once, which keeps
    // extras->verifyState current while the dialog is open.
    connect(m_verify, &QCheckBox::toggled, this, [this](bool on) {
      m_answer.verifyChecked = on;
      if (m_verifyClicked)
        m_verifyClicked(on);
    });
    row->addWidget(m_verify);
  }
  row->addStretch(1);
  // A second pass, so the row reads: check box, stretch, then the plain buttons in spec order.
  for (const TaskDialogButton &b : desc.buttons)
    if (!b.commandLink)
      row->addWidget(m_buttons[b.id]);
  outer->addLayout(row);

  if (!desc.footer.empty()) {
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    outer->addWidget(line);
    auto *footerRow = new QHBoxLayout;
    if (footerIconOf(desc.footerIcon) != TaskDialogIcon::none)
      footerRow->addWidget(iconLabel(this, footerIconOf(desc.footerIcon), 16));
    auto *footerBox = new QVBoxLayout;
    m_footer = addTextLabel(footerBox, desc.footer, desc.linksAllowed);
    footerRow->addLayout(footerBox, 1);
    outer->addLayout(footerRow);
  }

  if (defaultButton) {
    defaultButton->setDefault(true);
    defaultButton->setFocus();
  }
  // An input field takes the focus after the default button, so typing goes into the field.
  if (m_line)
    m_line->setFocus();
  if (m_text)
    m_text->setFocus();
}

QLabel *TaskDialogWidget::addTextLabel(QVBoxLayout *layout, const std::u16string &text, bool links)
{
  auto *label = new QLabel(this);
  label->setWordWrap(true);
  // Rich text only when links are allowed and the text holds one; otherwise the markup becomes
  // plain labels and the text can only be selected.
  if (links && hasLink(text)) {
    label->setTextFormat(Qt::RichText);
    label->setText(linkedTextHtml(text));
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(false);
    connect(label, &QLabel::linkActivated, this, &TaskDialogWidget::openLink);
  } else {
    label->setTextFormat(Qt::PlainText);
    label->setText(qs(plainLinkedText(text)));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  // Labels for empty text stay in the layout but hidden.
  label->setVisible(!text.empty());
  layout->addWidget(label);
  return label;
}

void TaskDialogWidget::openLink(const QString &url)
{
  // The address is checked again before the seam opens it.
  if (isOpenableAddress(url.toStdU16String()))
    dialogSeam().openUrl(QUrl(url));
}

TaskDialogAnswer TaskDialogWidget::answer() const { return m_answer; }

QAbstractButton *TaskDialogWidget::buttonFor(int id) const
{
  auto it = m_buttons.find(id);
  return it == m_buttons.end() ? nullptr : it->second;
}

void TaskDialogWidget::choose(int id)
{
  // Final states are read from the widgets, and done(id) makes the button identifier the result
  // code as well.
  m_answer.button = id;
  if (m_verify)
    m_answer.verifyChecked = m_verify->isChecked();
  if (m_line)
    m_answer.inputText = m_line->text().toStdU16String();
  if (m_text)
    m_answer.inputText = m_text->toPlainText().toStdU16String();
  done(id);
}

void TaskDialogWidget::reject()
{
  // Escape ends up here; without cancelAllowed it is swallowed and the dialog stays open, else it
  // closes as escapeButton.
  if (m_spec.cancelAllowed)
    choose(m_spec.escapeButton);
}

void TaskDialogWidget::closeEvent(QCloseEvent *event)
{
  if (!m_spec.cancelAllowed) {
    // A close request is refused when Escape is not allowed, matching the missing close button.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
