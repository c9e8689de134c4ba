// The file-type dialog: the extensions, delimiters and syntax highlighting of one file-type
// record, written straight into the record on OK.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class parserclass;

class TEditParserForm : public QDialog {
  Q_OBJECT
public:
  explicit TEditParserForm(QWidget *owner);
  ~TEditParserForm() override;

  parserclass *record = nullptr;  // not owned; set before LoadFileType

  void LoadFileType();
  void OKBtnClick();

  QLineEdit *FileExtEdit = nullptr;
  QLineEdit *DelimitersEdit = nullptr;
  QCheckBox *EnableParserCheckBox = nullptr;
  QCheckBox *LiveSpellCheckBox = nullptr;  // never shown: carries the live-spelling bit through
  QPushButton *OKBtn = nullptr;
  QPushButton *CancelBtn = nullptr;

  // The width a resized dialog had, for the next one of this run (0: none yet).
  static int rememberedWidth;

protected:
  void resizeEvent(QResizeEvent *event) override;  // FormResize
  void showEvent(QShowEvent *event) override;
};
