// The editor options dialog: construction from the tables, the show and OK cycle, the page tree,
// the fonts and colours with their preview, the file types, live spelling, help and the two
// pages of shell commands.
#include "app/options/editoroptionsform.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/tipform.h"
#include "app/options/editoroptionshost.h"
#include "app/options/editparserform.h"
#include "app/settings/interfaceclass.h"
#include "app/shell/fileassociations.h"
#include "app/shell/sourceviewer.h"
#include "app/ui/placement.h"
#include "app/ui/treehelpers.h"
#include "app/ui/widgethelpers.h"
#include "platform/base/spell/spellchecker.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QScreen>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMinWidth = 744;
constexpr int kMinHeight = 414;
// The role that holds each file-type row's parserclass pointer, stored as void*.
constexpr int kRecordRole = Qt::UserRole + 1;
// Combo index 0. setFileTypeControls falls back to it when no id matches.
const char16_t *const kUnrecognized = u"Unrecognized";

QString qs(const char16_t *text) { return QString::fromUtf16(text); }
QString qs(const StrStoreW &text) { return QString::fromStdU16String(text.toU16String()); }

QColor toQColor(uint32_t colour)
{
  // The colour packs red in the low byte, then green, then blue: 0x00FF8000 gives red 0x00, green
  // 0x80, blue 0xFF.
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

uint32_t fromQColor(const QColor &c)
{
  // The inverse of toQColor. Alpha is dropped, so the top byte is always 0.
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

// The preview's document: an HTML page with a comment naming the three message-line kinds.
const char16_t *const kPreviewText =
    u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\r\n"
    u"<!-- comment text\r\n"
    u" error line\r\n"
    u" warning line\r\n"
    u" message line\r\n"
    u"-->\r\n"
    u"<html>\r\n"
    u"<head>\r\n"
    u"\t<title>Velmora</title>\r\n"
    u"\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
    u"\t<style type=\"text/css\">\r\n"
    u"\t p.box {\r\n"
    u"\t  border: 5px solid;\r\n"
    u"\t  border-color: navy;\r\n"
    u"\t  padding: .5em;\r\n"
    u"\t }\r\n"
    u"\t</style>\r\n"
    u"</head>\r\n"
    u"<body>\r\n"
    u"<p class=\"box\">Welcome to Velmora!</p>\r\n"
    u"</body>\r\n"
    u"</html>";

// Shown once through ShowOneTimeTip after the font-colour button.
const char16_t *const kFontColorNotice =
    u"Please note that the font color setting has a different effect depending on whether or not syntax "
    u"highlighting is being used. If syntax highlighting is not being used, then the entire document text will be "
    u"the font color. If syntax highlighting is being used, then only certain portions of the document text may be "
    u"affected by the font color setting.";

FileTypeList *fileTypes()
{
  // Null until a root object with a run state exists. The file-types page then lists nothing.
  return prg && prg->runState ? prg->runState->fileTypes.get() : nullptr;
}

void setRadioItem(QButtonGroup *group, int item)
{
  // Exclusivity is turned off while the buttons are set, because an exclusive group will not
  // uncheck its checked button. An item with no button, such as -1, then leaves every button
  // unchecked.
  group->setExclusive(false);
  for (QAbstractButton *b : group->buttons())
    b->setChecked(group->id(b) == item);
  group->setExclusive(true);
}

} // namespace

TEditorOptionsForm::TEditorOptionsForm(QWidget *owner, EditorOptionsHost *host)
    : QDialog(owner, Qt::Dialog), host_(host)
{
  setWindowTitle(QStringLiteral("Velmora Editor Options"));
  setObjectName("EditorOptionsForm");
  setMinimumSize(kMinWidth, kMinHeight);

  EditorOptionsTreeView = new QTreeWidget(this);
  EditorOptionsTreeView->setObjectName("EditorOptionsTreeView");
  EditorOptionsTreeView->setHeaderHidden(true);
  EditorOptionsTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  EditorOptionsTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
  // Maps a node caption to its item. nodes.at throws if a row names a parent that has not come
  // earlier, so the rows must list parents before their children.
  std::map<std::u16string, QTreeWidgetItem *> nodes;
  for (const OptionsTreeRow &row : optionsTreeRows()) {
    QTreeWidgetItem *item = row.parent ? new QTreeWidgetItem(nodes.at(row.parent))
                                       : new QTreeWidgetItem(EditorOptionsTreeView);
    item->setText(0, qs(row.node));
    // A repeated caption replaces the earlier entry, so later children attach to the newer node.
    nodes[row.node] = item;
  }
  EditorOptionsTreeView->expandAll();

  HeaderLabel = new QLabel(QStringLiteral("Editor Options"), this);
  HeaderLabel->setObjectName("HeaderLabel");
  HeaderLabel->setAutoFillBackground(true);
  HeaderLabel->setBackgroundRole(QPalette::Highlight);
  HeaderLabel->setForegroundRole(QPalette::HighlightedText);
  HeaderLabel->setMargin(4);
  QFont bold = HeaderLabel->font();
  bold.setBold(true);
  HeaderLabel->setFont(bold);

  EditorOptionsPageControl = new QStackedWidget(this);
  EditorOptionsPageControl->setObjectName("EditorOptionsPageControl");
  // The pages go in OptionsPage order, so a stack index equals the enum value. activePage and
  // EditorOptionsTreeViewChange rely on this.
  for (int i = 0; i < kOptionsPageCount; ++i)
    EditorOptionsPageControl->addWidget(buildPage(static_cast<OptionsPage>(i)));

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  HelpBtn = new QPushButton(QStringLiteral("Help"), this);
  VEOButton = new QPushButton(QStringLiteral("Validator Engine Options"), this);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  // Cancel closes without ReadEditFields, so the configuration keeps its values. Live spelling is
  // the exception, because readLiveSpelling writes it at once.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
  connect(VEOButton, &QPushButton::clicked, this, [this] { VEOButtonClick(); });

  auto *right = new QWidget(this);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(HeaderLabel);
  rightLayout->addWidget(EditorOptionsPageControl, 1);
  auto *split = new QSplitter(this);
  split->addWidget(EditorOptionsTreeView);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({190, 560});
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(VEOButton);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  connect(EditorOptionsTreeView, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *node, QTreeWidgetItem *) { EditorOptionsTreeViewChange(node); });

  SetVistaFonts(this);
  EditorOptionsTreeView->resizeColumnToContents(0);
  // Adds 24 pixels to the text width so the widest caption is not cut off.
  EditorOptionsTreeView->setMinimumWidth(EditorOptionsTreeView->columnWidth(0) + 24);
  selectTreeNode(EditorOptionsTreeView, u"Editor");

  if (prg && prg->interfaceSettings) {
    StrStoreW &placement = prg->interfaceSettings->EditorOptionsFormPosition;
    // An empty stored placement gets a default that is built here and then restored like a saved
    // one.
    if (placement.isEmpty()) {
      int width = 0, height = 0;
      defaultOptionsDialogSize(width, height);
      // Wide enough for the widest page in the desktop's font (its check box texts are long).
      width = std::max(width, sizeHint().width());
      // The width is capped to the screen's available width; the height is not capped.
      if (const QScreen *screen = owner ? owner->screen() : nullptr)
        width = std::min(width, screen->availableGeometry().width());
      int left = 50, top = 50;
      if (QWidget *main = owner ? owner->window() : nullptr) {
        const QRect m = main->geometry();
        // Centres the dialog on the owner's window. For example, a main window at 100,100 sized
        // 1000x700 with a dialog of 800x500 gives left 200 and top 200.
        left = m.left() + (m.width() - width) / 2;
        top = m.top() + (m.height() - height) / 2;
      }
      // The last four numbers are left, top, width and height.
      placement.setString(QStringLiteral("1,4,%1,%2,%3,%4,").arg(left).arg(top).arg(width).arg(height)
                              .toStdU16String().c_str());
    }
    restoreFormPlacement(placement, this);
  }
}

TEditorOptionsForm::~TEditorOptionsForm()
{
  if (prg && prg->interfaceSettings)
    saveFormPlacement(prg->interfaceSettings->EditorOptionsFormPosition, this, 0);
  // The preview document is a member and is destroyed when this body ends, before the base class
  // deletes the child view. Detaching first keeps the view from pointing at a freed document.
  if (LMDEditView1)
    LMDEditView1->attachDocument(nullptr);
}

// ---- building the pages ----

void TEditorOptionsForm::addCheckBoxes(QWidget *page, QVBoxLayout *layout, OptionsPage which)
{
  // Each page takes only its own rows from the shared check-box table.
  for (const OptionsCheckBoxRow &row : optionsCheckBoxRows()) {
    if (row.page != which)
      continue;
    auto *box = new QCheckBox(qs(row.caption), page);
    box->setObjectName(row.control);
    // Keyed by control name; setControlsFromModel, askToEnable and the live-spelling code look
    // boxes up with at, which throws on an unknown name.
    checkBoxes[row.control] = box;
    layout->addWidget(box);
    // The live-spelling box reacts to clicked, so readLiveSpelling's programmatic setChecked does
    // not start another round trip. The other boxes use toggled, so askToEnable's setChecked(true)
    // still reaches the model through setFlagBit.
    if (row.word == OptionWord::Flags3 && row.mask == kFlags3LiveSpelling) {
      connect(box, &QCheckBox::clicked, this, [this] { LiveSpellingCheckBoxClick(); });
    } else {
      const OptionWord word = row.word;
      const uint32_t mask = row.mask;
      // The word and mask are captured by value, because the table row is not kept.
      connect(box, &QCheckBox::toggled, this, [this, word, mask](bool on) { setFlagBit(word, mask, on); });
    }
  }
}

QLineEdit *TEditorOptionsForm::addNumberField(QFormLayout *form, const QString &label, const char *name)
{
  // The edit's parent is the widget that owns the form's layout, so the form must already be added
  // to the page's layout; otherwise parentWidget is null.
  auto *edit = new QLineEdit(form->parentWidget());
  edit->setObjectName(name);
  edit->setMaximumWidth(100);
  form->addRow(label, edit);
  return edit;
}

QWidget *TEditorOptionsForm::buildPage(OptionsPage which)
{
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  addCheckBoxes(page, layout, which);
  // Makes a group box of exactly three radio buttons with ids 0, 1 and 2, in mapping order.
  // checkedId then gives the item, or -1 when none is checked.
  auto radioGroup = [&](const OptionsRadioMapping &mapping, const char *name) {
    auto *box = new QGroupBox(qs(mapping.title), page);
    box->setObjectName(name);
    auto *v = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < 3; ++i) {
      auto *radio = new QRadioButton(qs(mapping.items[i]), box);
      group->addButton(radio, i);
      v->addWidget(radio);
    }
    layout->addWidget(box);
    return group;
  };

  switch (which) {
  case OptionsPage::Blank:
    layout->addWidget(new QLabel(QStringLiteral("Please select a page that contains options to configure."), page));
    break;
  case OptionsPage::FontsAndColors: {
    auto *grid = new QGridLayout;
    struct Btn {
      const char *caption;
      void (TEditorOptionsForm::*click)();
    };
    const Btn btns[] = {
      {"Choose &Font...", &TEditorOptionsForm::ChangeFontBtnClick},
      {"Font &Color...", &TEditorOptionsForm::ChangeColorBtnClick},
      {"&Background Color...", &TEditorOptionsForm::BackgroundColorBtnClick},
      {"&Line Number Color...", &TEditorOptionsForm::LineNumberColorBtnClick},
      {"&Highlight Color...", &TEditorOptionsForm::HighlightColorBtnClick},
      {"Focu&s Color...", &TEditorOptionsForm::FocusColorBtnClick},
    };
    int i = 0;
    for (const Btn &b : btns) {
      auto *button = new QPushButton(QString::fromUtf8(b.caption), page);
      // The member-function pointer is captured by value, so each button calls its own handler.
      connect(button, &QPushButton::clicked, this, [this, click = b.click] { (this->*click)(); });
      // Three buttons per row: the fifth button, i = 4, goes to row 1, column 1, and the six
      // buttons fill two rows.
      grid->addWidget(button, i / 3, i % 3);
      ++i;
    }
    layout->addLayout(grid);
    FontLabel = new QLabel(QStringLiteral("Font:"), page);
    FontLabel->setObjectName("FontLabel");
    FontLabel->setCursor(Qt::PointingHandCursor);
    // With this event filter the font label acts as a second font button; see eventFilter.
    FontLabel->installEventFilter(this);
    layout->addWidget(FontLabel);
    LMDEditView1 = new vlm::EditView(page);
    LMDEditView1->setObjectName("LMDEditView1");
    LMDEditView1->onLineColors = [this](vlm::EditView &view, int displayLine, vlm::LineAttributes &attrs) {
      // Converts the display line to a document line before asking for its colours, so the colours
      // follow the document text.
      return LMDEditView1GetLineAttributes(view.lineFromDisplayLine(displayLine), attrs);
    };
    layout->addWidget(LMDEditView1, 1);
    // Returns before the closing stretch so the preview takes the spare height.
    return page;
  }
  case OptionsPage::LineHighlighting: {
    auto *form = new QFormLayout;
    // The form is added to the page's layout before addNumberField, which needs the page as its
    // parent.
    layout->addLayout(form);
    FocusTimeEdit = addNumberField(
        form, QStringLiteral("Focus &time for \"focus line\" option (milliseconds) (default: 500)"), "FocusTimeEdit");
    // Accepts digits only; an empty field is still allowed.
    FocusTimeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), FocusTimeEdit));
    break;
  }
  case OptionsPage::OtherEditor: {
    auto *form = new QFormLayout;
    layout->addLayout(form);
    RightMarginEdit = addNumberField(form, QStringLiteral("&Right margin (default: 80)"), "RightMarginEdit");
    TabWidthEdit = addNumberField(form, QStringLiteral("&Tab width (default: 4)"), "TabWidthEdit");
    IndentWidthEdit = addNumberField(form, QStringLiteral("I&ndent width (default: 1)"), "IndentWidthEdit");
    MaxLineLengthEdit =
        addNumberField(form, QStringLiteral("Ma&ximum line length to parse (default: 2000)"), "MaxLineLengthEdit");
    break;
  }
  case OptionsPage::Spelling: {
    auto *more = new QPushButton(QStringLiteral("&More Spelling Options..."), page);
    more->setObjectName("MoreSpellingOptionsButton");
    connect(more, &QPushButton::clicked, this, [this] { MoreSpellingOptionsButtonClick(); });
    layout->addWidget(more, 0, Qt::AlignLeft);
    auto *note = new QLabel(
        QStringLiteral("Press the 'More Spelling Options' button for more spelling options, including language and "
                       "custom dictionary options.\n\nFor spell checking options that affect spell checking in the "
                       "validator engine (rather than the editor) see the 'Spell Checking' Options Page in the "
                       "Validator Engine Options."),
        page);
    note->setWordWrap(true);
    layout->addWidget(note);
    break;
  }
  case OptionsPage::FileAssociations: {
    auto *add = new QPushButton(QStringLiteral("&Add File Associations"), page);
    auto *remove = new QPushButton(QStringLiteral("&Remove File Associations"), page);
    connect(add, &QPushButton::clicked, this, [this] { FAAddBtnClick(); });
    connect(remove, &QPushButton::clicked, this, [this] { FARemoveBtnClick(); });
    layout->addWidget(add, 0, Qt::AlignLeft);
    layout->addWidget(remove, 0, Qt::AlignLeft);
    break;
  }
  case OptionsPage::InternetExplorer: {
    auto *make = new QPushButton(QStringLiteral("&Make Source Viewer in Internet Explorer"), page);
    auto *restore = new QPushButton(QStringLiteral("&Restore Source Viewer in Internet Explorer"), page);
    connect(make, &QPushButton::clicked, this, [this] { IEMakeSourceViewerBtnClick(); });
    connect(restore, &QPushButton::clicked, this, [this] { IERestoreSourceViewerBtnClick(); });
    layout->addWidget(make, 0, Qt::AlignLeft);
    layout->addWidget(restore, 0, Qt::AlignLeft);
    break;
  }
  case OptionsPage::FileOptions:
    // The two groups are built in this order, so the file-format group sits above the
    // document-changes group.
    SaveFileFormatRadioGroup = radioGroup(saveFileFormatMapping(), "SaveFileFormatRadioGroup");
    DocumentChangesRadioGroup = radioGroup(docChangeActionMapping(), "DocumentChangesRadioGroup");
    break;
  case OptionsPage::FileTypes: {
    FileTypesListView = new QTreeWidget(page);
    FileTypesListView->setObjectName("FileTypesListView");
    FileTypesListView->setColumnCount(3);
    FileTypesListView->setHeaderLabels({QStringLiteral("File Type"), QStringLiteral("On/Off"),
                                        QStringLiteral("Extensions")});
    FileTypesListView->setRootIsDecorated(false);
    FileTypesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileTypesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileTypesListView->setAllColumnsShowFocus(true);
    // A double-click on a row does the same as the edit button.
    connect(FileTypesListView, &QTreeWidget::itemDoubleClicked, this, [this] { EditRowBtnClick(); });
    layout->addWidget(FileTypesListView, 1);
    EditRowBtn = new QPushButton(QStringLiteral("&Edit Selected Row"), page);
    connect(EditRowBtn, &QPushButton::clicked, this, [this] { EditRowBtnClick(); });
    layout->addWidget(EditRowBtn, 0, Qt::AlignLeft);
    auto *group = new QGroupBox(QStringLiteral("Other File Type Options"), page);
    auto *form = new QFormLayout(group);
    DefaultExtEdit = new QLineEdit(group);
    DefaultExtEdit->setObjectName("DefaultExtEdit");
    NoExtensionFileTypeComboBox = new QComboBox(group);
    NoExtensionFileTypeComboBox->setObjectName("NoExtensionFileTypeComboBox");
    form->addRow(QStringLiteral("&Default file extension"), DefaultExtEdit);
    form->addRow(QStringLiteral("If a file has no extension, &assume that it is of this type"),
                 NoExtensionFileTypeComboBox);
    layout->addWidget(group);
    return page;  // the list takes the height
  }
  case OptionsPage::Results: {
    auto *form = new QFormLayout;
    layout->addLayout(form);
    ResultsFontComboBox = new QFontComboBox(page);
    ResultsFontComboBox->setObjectName("ResultsFontComboBox");
    ResultsFontComboBox->setFontFilters(QFontComboBox::ScalableFonts);
    ResultsFontComboBox->setWritingSystem(QFontDatabase::Latin);  // leaves out symbol fonts
    form->addRow(QStringLiteral("&Font to use in Results Window (default: Verdana)"), ResultsFontComboBox);
    break;
  }
  default:
    break;
  }
  layout->addStretch(1);
  return page;
}

bool TEditorOptionsForm::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FontLabel && event->type() == QEvent::MouseButtonRelease) {
    ChangeFontBtnClick();
    // A mouse release on the font label opens the font dialog, and the event is consumed.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- show and OK ----

int TEditorOptionsForm::showModal()
{
  // FormShow runs before every modal run, so each showing starts from freshly loaded settings.
  FormShow();
  return dialogSeam().runModal(*this);
}

void TEditorOptionsForm::setControlsFromModel()
{
  for (const OptionsCheckBoxRow &row : optionsCheckBoxRows()) {
    // Every row has a box because the constructor builds every page, so this lookup finds one for
    // each row.
    QCheckBox *box = checkBoxes.at(row.control);
    // Blocks toggled while the box is set, so loading does not write the value back through
    // setFlagBit.
    QSignalBlocker quiet(box);
    box->setChecked(model.isSet(row.word, row.mask));
  }
  FocusTimeEdit->setText(QString::number(model.editor.EditorFocusTime));
  RightMarginEdit->setText(QString::number(model.editor.RightMargin));
  TabWidthEdit->setText(QString::number(model.editor.TabWidth));
  IndentWidthEdit->setText(QString::number(model.editor.IndentWidth));
  MaxLineLengthEdit->setText(QString::number(model.maxLineLength));
  setRadioItem(SaveFileFormatRadioGroup, radioItemOfValue(saveFileFormatMapping(), model.editor.SaveFileFormat));
  setRadioItem(DocumentChangesRadioGroup, radioItemOfValue(docChangeActionMapping(), model.editor.DocChangeAction));
  ResultsFontComboBox->setCurrentFont(QFont(qs(model.resultsFontName)));
  // Setting the edit text after the font keeps a stored name visible even when the font list lacks
  // it.
  ResultsFontComboBox->setEditText(qs(model.resultsFontName));
  // The file-type controls are set only once fillFileTypesPage has filled the combo; before that,
  // its items would be missing.
  if (model.preparedPages & kPreparedFileTypes)
    setFileTypeControls();
}

void TEditorOptionsForm::FormShow()
{
  // Reloads the model from the stored configuration, so changes left from a cancelled showing are
  // dropped.
  if (prg && prg->editorConfig && prg->interfaceSettings)
    model.load(*prg->editorConfig, *prg->interfaceSettings);
  setControlsFromModel();
  raise();
  activateWindow();
  // A one-shot request: it is reset to -1 so the next showing opens on the tree's current page.
  if (model.openOnFileTypes == 1) {
    selectTreeNode(EditorOptionsTreeView, u"File Types");
    model.openOnFileTypes = -1;
  }
  // Called directly, because the current tree item may not change and then no change signal would
  // fire.
  EditorOptionsTreeViewChange(EditorOptionsTreeView->currentItem());
  EditorOptionsTreeView->setFocus();
}

void TEditorOptionsForm::OKBtnClick()
{
  if (prg && prg->editorConfig && prg->interfaceSettings) {
    EditFieldTexts fields;
    fields.rightMargin = RightMarginEdit->text().toStdU16String();
    fields.tabWidth = TabWidthEdit->text().toStdU16String();
    fields.indentWidth = IndentWidthEdit->text().toStdU16String();
    fields.focusTime = FocusTimeEdit->text().toStdU16String();
    fields.maxLineLength = MaxLineLengthEdit->text().toStdU16String();
    fields.noExtensionType = NoExtensionFileTypeComboBox->currentText().toStdU16String();
    fields.defaultExtension = DefaultExtEdit->text().toStdU16String();
    fields.resultsFontName = ResultsFontComboBox->currentText().toStdU16String();
    // -1 when no button of the group is checked.
    fields.saveFileFormatItem = SaveFileFormatRadioGroup->checkedId();
    fields.docChangeItem = DocumentChangesRadioGroup->checkedId();
    // The list goes to ReadEditFields only when the file-types page was filled; otherwise its
    // controls are empty and null is passed.
    FileTypeList *types = (model.preparedPages & kPreparedFileTypes) ? fileTypes() : nullptr;
    model.ReadEditFields(fields, *prg->editorConfig, *prg->interfaceSettings, types, this);
  }
  // The dialog is accepted even when there was no configuration to write.
  accept();
}

void TEditorOptionsForm::setFlagBit(OptionWord word, uint32_t mask, bool on) { model.setFlagBit(word, mask, on); }

// ---- the tree ----

OptionsPage TEditorOptionsForm::activePage() const
{
  return static_cast<OptionsPage>(EditorOptionsPageControl->currentIndex());
}

void TEditorOptionsForm::EditorOptionsTreeViewChange(QTreeWidgetItem *node)
{
  if (!node)
    return;
  const std::u16string caption = node->text(0).toStdU16String();
  // The row is found by the node's caption, so the tree captions and the table captions must
  // agree.
  const OptionsTreeRow *row = findOptionsTreeRow(caption.c_str());
  if (!row)
    return;
  EditorOptionsPageControl->setCurrentIndex(static_cast<int>(row->page));
  if (row->fixedHeader) {
    HeaderLabel->setText(qs(row->fixedHeader));
  } else {
    StrStoreW path;
    treeNodePathText(path, node);
    HeaderLabel->setText(qs(path));
  }
  EditorOptionsPageControlChange();
}

void TEditorOptionsForm::EditorOptionsPageControlChange()
{
  // Each of these pages is prepared once. The bit keeps fillFileTypesPage from running again,
  // which would add every row a second time, because it never clears the list.
  if (activePage() == OptionsPage::FileTypes && !(model.preparedPages & kPreparedFileTypes)) {
    model.preparedPages |= kPreparedFileTypes;
    fillFileTypesPage();
  } else if (activePage() == OptionsPage::FontsAndColors && !(model.preparedPages & kPreparedPreview)) {
    model.preparedPages |= kPreparedPreview;
    preparePreview();
  }
}

// ---- file types ----

void TEditorOptionsForm::refreshFileTypeRow(QTreeWidgetItem *row)
{
  // The row keeps a raw pointer into the run state's list, so it is valid only while that record
  // lives. Without data, the row is left as it is.
  auto *record = static_cast<parserclass *>(row->data(0, kRecordRole).value<void *>());
  if (!record)
    return;
  row->setText(0, qs(record->description));
  row->setText(1, qs(GetFileTypeText(record, 3, -1)));
  row->setText(2, qs(record->extensions));
}

void TEditorOptionsForm::fillFileTypesPage()
{
  FileTypeList *list = fileTypes();
  NoExtensionFileTypeComboBox->clear();
  NoExtensionFileTypeComboBox->addItem(qs(kUnrecognized));
  if (list) {
    for (unsigned i = 0; i < list->getCount(); ++i) {
      parserclass *record = list->getPointer(i);
      if (!record)
        continue;
      // Records with the colour bit or bit 0x10 get no row in the list.
      if (!(record->parserFlags & (kParserColorScheme | 0x10))) {
        auto *row = new QTreeWidgetItem;
        row->setData(0, kRecordRole, QVariant::fromValue(static_cast<void *>(record)));
        FileTypesListView->addTopLevelItem(row);
        refreshFileTypeRow(row);
      }
      // The combo lists each record without the colour bit that has a description; the item data
      // is its id, which setFileTypeControls matches.
      if (!(record->parserFlags & kParserColorScheme) && !record->description.isEmpty())
        NoExtensionFileTypeComboBox->addItem(qs(record->description), qs(record->id));
    }
  }
  // Sorting is turned on after all the rows are in, so they are sorted once, by file type.
  FileTypesListView->setSortingEnabled(true);
  FileTypesListView->sortByColumn(0, Qt::AscendingOrder);
  for (int c = 0; c < 3; ++c)
    FileTypesListView->resizeColumnToContents(c);
  setFileTypeControls();
}

void TEditorOptionsForm::setFileTypeControls()
{
  int selected = 0;
  const QString id = qs(model.editor.NoExtensionFileTypeID);
  // The search starts at 1, past the fixed first item, and ignores case: an id of "cpp" selects
  // the "C++" item whose data is "CPP". An empty or unmatched id leaves 0 selected.
  for (int i = 1; i < NoExtensionFileTypeComboBox->count(); ++i)
    if (!id.isEmpty() && NoExtensionFileTypeComboBox->itemData(i).toString().compare(id, Qt::CaseInsensitive) == 0) {
      selected = i;
      break;
    }
  NoExtensionFileTypeComboBox->setCurrentIndex(selected);
  DefaultExtEdit->setText(qs(model.editor.DefaultFileExtension));
}

void TEditorOptionsForm::EditRowBtnClick()
{
  QTreeWidgetItem *row = FileTypesListView->currentItem();
  // A row can be current without being selected, for example after the selection is cleared; both
  // are required.
  if (!row || !row->isSelected()) {
    ShowTaskDialog(this, u"Please select a row to edit.", u"Velmora: Select Row", 0x10040, u"", nullptr);
    return;
  }
  auto *record = static_cast<parserclass *>(row->data(0, kRecordRole).value<void *>());
  TEditParserForm form(this);
  // The edit form changes the record itself, and the row is redrawn only when the form is
  // accepted.
  form.record = record;
  form.LoadFileType();
  if (dialogSeam().runModal(form) == QDialog::Accepted)
    refreshFileTypeRow(row);
}

// ---- fonts and colours ----

void TEditorOptionsForm::preparePreview()
{
  if (!LMDEditView1)
    return;
  // A new document is owned by the form, and the view is detached from it in the destructor.
  previewDocument_ = std::make_unique<vlm::EditDocument>();
  previewDocument_->setText(kPreviewText);
  LMDEditView1->attachDocument(previewDocument_.get());
  if (host_)
    host_->setupPreview(*LMDEditView1, *previewDocument_);
  // The colours are set after the host's setup, so any colour it sets there is replaced by the
  // model's.
  LMDEditView1->setViewColor(vlm::ViewColor::Background, static_cast<int>(model.editor.EditorBackgroundColor));
  LMDEditView1->setViewColor(vlm::ViewColor::ReadOnlyBackground, static_cast<int>(model.editor.EditorBackgroundColor));
  LMDEditView1->setViewColor(vlm::ViewColor::CaretLineBackground,
                             static_cast<int>(model.editor.EditorSelectedLineBgColor));
  LMDEditView1->setViewColor(vlm::ViewColor::LineNumberText, static_cast<int>(model.editor.EditorLineNumberColor));
  vlm::GutterSettings gutter = LMDEditView1->gutter();
  gutter.bookmarks = gutter.lineNumbers = gutter.fold = true;
  LMDEditView1->applyGutter(gutter);
  // The preview bit was set before preparePreview ran, so UpdateFontLabel also applies the font
  // and text colour to the view.
  UpdateFontLabel();
}

void TEditorOptionsForm::UpdateFontLabel()
{
  const QFont &font = model.editor.editorFont;
  FontLabel->setText(QStringLiteral("Font: ") + font.family() + QStringLiteral(", ") +
                     QString::number(font.pointSize()) + QStringLiteral("pt"));
  // The label always shows the font; the view is changed only once the preview exists.
  if (!(model.preparedPages & kPreparedPreview) || !LMDEditView1)
    return;
  LMDEditView1->setEditorFont(font);
  LMDEditView1->setViewColor(vlm::ViewColor::Text, static_cast<int>(model.editor.EditorFontColor));
  if (host_)
    host_->setSpecialCharGlyphs(*LMDEditView1, font.family().toStdU16String());
}

void TEditorOptionsForm::ChangeFontBtnClick()
{
  QFontDialog dialog(model.editor.editorFont, this);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // Clears NoButtons so the non-native dialog keeps its OK and Cancel buttons.
  dialog.setOption(QFontDialog::NoButtons, false);
  if (dialogSeam().runModal(dialog) != QDialog::Accepted)
    return;
  QFont chosen = dialog.currentFont();
  // The dialog offers effects; the editor font takes none.
  chosen.setUnderline(false);
  chosen.setStrikeOut(false);
  model.editor.editorFont = chosen;
  UpdateFontLabel();
}

bool TEditorOptionsForm::chooseColor(uint32_t &value)
{
  QColorDialog dialog(toQColor(value), this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // On cancel the value is left unchanged and false is returned.
  if (dialogSeam().runModal(dialog) != QDialog::Accepted)
    return false;
  value = fromQColor(dialog.currentColor());
  return true;
}

void TEditorOptionsForm::ChangeColorBtnClick()
{
  // UpdateFontLabel also sets the preview's text colour, so it is called again after the colour
  // changes.
  if (chooseColor(model.editor.EditorFontColor))
    UpdateFontLabel();
  // The tip is offered whether or not a colour was chosen.
  if (prg && prg->interfaceSettings)
    ShowOneTimeTip(this, kFontColorNotice, &prg->interfaceSettings->TipFlags, 0, kTipFontColorNotice);
}

void TEditorOptionsForm::BackgroundColorBtnClick()
{
  // Before the preview exists, only the model changes; preparePreview applies the colour later.
  if (chooseColor(model.editor.EditorBackgroundColor) && (model.preparedPages & kPreparedPreview)) {
    LMDEditView1->setViewColor(vlm::ViewColor::Background, static_cast<int>(model.editor.EditorBackgroundColor));
    LMDEditView1->setViewColor(vlm::ViewColor::ReadOnlyBackground,
                               static_cast<int>(model.editor.EditorBackgroundColor));
  }
}

void TEditorOptionsForm::LineNumberColorBtnClick()
{
  if (chooseColor(model.editor.EditorLineNumberColor) && (model.preparedPages & kPreparedPreview))
    LMDEditView1->setViewColor(vlm::ViewColor::LineNumberText, static_cast<int>(model.editor.EditorLineNumberColor));
}

bool TEditorOptionsForm::askToEnable(const char16_t *content, const char16_t *caption, const char *checkBox)
{
  const int answer = ShowTaskDialog(this, content, caption, 0x10044, nullptr, nullptr);
  // Only the answer 6 checks the box, and its toggled signal sets the model bit. The colour dialog
  // opens whatever the answer.
  if (answer == 6)
    checkBoxes.at(checkBox)->setChecked(true);
  return answer == 6;
}

void TEditorOptionsForm::HighlightColorBtnClick()
{
  if (!model.isSet(OptionWord::Flags4, kFlags4HighlightCurrentLine))
    askToEnable(u"For highlighting to work, the 'highlight current line' option must be enabled. This option is "
                u"currently disabled.\n\nDo you want to enable this option now?",
                u"Velmora: Enable Current Line Highlighting?", "HighlightCurrentLineCheckBox");
  if (chooseColor(model.editor.EditorSelectedLineBgColor) && (model.preparedPages & kPreparedPreview))
    LMDEditView1->setViewColor(vlm::ViewColor::CaretLineBackground,
                               static_cast<int>(model.editor.EditorSelectedLineBgColor));
}

void TEditorOptionsForm::FocusColorBtnClick()
{
  if (!model.isSet(OptionWord::Flags4, kFlags4HighlightFocusLine))
    askToEnable(u"For focus highlighting to work, the 'highlight focus line' option must be enabled. This option is "
                u"currently disabled.\n\nDo you want to enable this option now?",
                u"Velmora: Enable Focus Line Highlighting?", "HighlightFocusLineCheckBox");
  // The focus colour is stored only; the preview does not show it.
  chooseColor(model.editor.EditorFocusLineBgColor);
}

bool TEditorOptionsForm::LMDEditView1GetLineAttributes(int line, vlm::LineAttributes &attrs)
{
  if (!previewDocument_)
    return false;
  // The background and text colours come from the line's text, which lets the comment lines in the
  // preview show the message colours.
  return previewLineColors(previewDocument_->lineText(line), attrs.background, attrs.text);
}

// ---- live spelling ----

void TEditorOptionsForm::applyLiveSpelling()
{
  vlm::SpellChecker *checker = host_ ? host_->spellChecker() : nullptr;
  if (!checker)
    return;
  // Pushes the model's live-spelling bit into the checker's options and leaves the other option
  // bits as they are.
  checker->options = (model.flags3 & kFlags3LiveSpelling) ? (checker->options | vlm::soLiveSpelling)
                                                          : (checker->options & ~vlm::soLiveSpelling);
}

void TEditorOptionsForm::readLiveSpelling()
{
  vlm::SpellChecker *checker = host_ ? host_->spellChecker() : nullptr;
  if (!checker)
    return;
  // The checker may have changed the bit, for example in the spelling dialog, so the model, the
  // stored Flags3 and the box are all set from the checker.
  const bool live = checker->options & vlm::soLiveSpelling;
  model.setFlagBit(OptionWord::Flags3, kFlags3LiveSpelling, live);
  if (prg && prg->interfaceSettings) {
    uint32_t &own = prg->interfaceSettings->Flags3;
    // Written to the interface settings at once, without waiting for OK.
    own = live ? (own | kFlags3LiveSpelling) : (own & ~kFlags3LiveSpelling);
  }
  QCheckBox *box = checkBoxes.at("LiveSpellingCheckBox");
  QSignalBlocker quiet(box);
  box->setChecked(live);
}

void TEditorOptionsForm::LiveSpellingCheckBoxClick()
{
  // The round trip of box to model to checker and back leaves the box, the model and the settings
  // in agreement with the checker.
  model.setFlagBit(OptionWord::Flags3, kFlags3LiveSpelling, checkBoxes.at("LiveSpellingCheckBox")->isChecked());
  applyLiveSpelling();
  readLiveSpelling();
}

void TEditorOptionsForm::MoreSpellingOptionsButtonClick()
{
  // The current choice is pushed before the other dialog opens, so that dialog sees it, and is
  // read back after it closes.
  applyLiveSpelling();
  if (host_)
    host_->spellingSetupDialog();
  readLiveSpelling();
}

void TEditorOptionsForm::VEOButtonClick()
{
  applyLiveSpelling();
  // The same push and read-back as above, around the engine options.
  if (host_)
    host_->openEngineOptions(this, 4);
  readLiveSpelling();
}

void TEditorOptionsForm::HelpBtnClick()
{
  if (host_)
    host_->displayHelp(this, optionsPageHelpTopic(activePage()));
}

// ---- shell pages ----

void TEditorOptionsForm::FAAddBtnClick() { AddFileAssociations(this, false, true); }
void TEditorOptionsForm::FARemoveBtnClick() { RemoveFileAssociations(this, true); }
void TEditorOptionsForm::IEMakeSourceViewerBtnClick() { MakeIESourceViewer(this, true); }
void TEditorOptionsForm::IERestoreSourceViewerBtnClick() { RestoreIESourceViewer(this, 0); }
