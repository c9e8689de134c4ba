// The editor options dialog: a page tree over a stack of option pages that edit working copies
// of the editor settings and interface option words; OK writes them back, Cancel drops them.
// Made on first use, kept hidden between uses.
#pragma once

#include "app/options/editoroptionsmodel.h"

#include <QDialog>

#include <map>
#include <memory>
#include <string>

class EditorOptionsHost;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vlm {
class EditDocument;
class EditView;
struct LineAttributes;
} // namespace vlm

class TEditorOptionsForm : public QDialog {
  Q_OBJECT
public:
  // host: not owned, outlives the form (null: no preview set-up, engine, help or spelling).
  TEditorOptionsForm(QWidget *owner, EditorOptionsHost *host);
  ~TEditorOptionsForm() override;

  EditorOptionsModel model;

  // FormShow, then the modal run through the dialog seam.
  int showModal();
  void FormShow();
  void OKBtnClick();
  void HelpBtnClick();
  void VEOButtonClick();
  void EditorOptionsTreeViewChange(QTreeWidgetItem *node);
  void EditorOptionsPageControlChange();
  void setFlagBit(OptionWord word, uint32_t mask, bool on);
  OptionsPage activePage() const;

  void ChangeFontBtnClick();
  void ChangeColorBtnClick();
  void BackgroundColorBtnClick();
  void LineNumberColorBtnClick();
  void HighlightColorBtnClick();
  void FocusColorBtnClick();
  void UpdateFontLabel();
  bool LMDEditView1GetLineAttributes(int line, vlm::LineAttributes &attrs);

  void EditRowBtnClick();
  void LiveSpellingCheckBoxClick();
  void MoreSpellingOptionsButtonClick();
  void applyLiveSpelling();
  void readLiveSpelling();

  void FAAddBtnClick();
  void FARemoveBtnClick();
  void IEMakeSourceViewerBtnClick();
  void IERestoreSourceViewerBtnClick();

  // Controls the tests and the main window reach.
  QTreeWidget *EditorOptionsTreeView = nullptr;
  QLabel *HeaderLabel = nullptr;
  QStackedWidget *EditorOptionsPageControl = nullptr;
  std::map<std::string, QCheckBox *> checkBoxes;  // by control name
  QLineEdit *FocusTimeEdit = nullptr;
  QLineEdit *RightMarginEdit = nullptr;
  QLineEdit *TabWidthEdit = nullptr;
  QLineEdit *IndentWidthEdit = nullptr;
  QLineEdit *MaxLineLengthEdit = nullptr;
  QButtonGroup *SaveFileFormatRadioGroup = nullptr;
  QButtonGroup *DocumentChangesRadioGroup = nullptr;
  QTreeWidget *FileTypesListView = nullptr;
  QPushButton *EditRowBtn = nullptr;
  QLineEdit *DefaultExtEdit = nullptr;
  QComboBox *NoExtensionFileTypeComboBox = nullptr;
  QFontComboBox *ResultsFontComboBox = nullptr;
  QLabel *FontLabel = nullptr;
  vlm::EditView *LMDEditView1 = nullptr;
  QPushButton *OKBtn = nullptr;
  QPushButton *CancelBtn = nullptr;
  QPushButton *HelpBtn = nullptr;
  QPushButton *VEOButton = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *buildPage(OptionsPage page);
  void addCheckBoxes(QWidget *page, class QVBoxLayout *layout, OptionsPage which);
  QLineEdit *addNumberField(class QFormLayout *form, const QString &label, const char *name);
  void setControlsFromModel();
  void fillFileTypesPage();
  void setFileTypeControls();
  void preparePreview();
  void refreshFileTypeRow(QTreeWidgetItem *row);
  bool chooseColor(uint32_t &value);
  bool askToEnable(const char16_t *content, const char16_t *caption, const char *checkBox);

  EditorOptionsHost *host_;
  std::unique_ptr<vlm::EditDocument> previewDocument_;
};
