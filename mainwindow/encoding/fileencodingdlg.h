// The small modal dialog in which the user picks the text encoding for opening or saving a
// document. The main form keeps one for the whole run; between uses it keeps its rows and
// selection as long as it is used for the same direction (opening or saving).
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class TFileEncodingDlg : public QDialog {
public:
  // Row code of "Unicode (autodetect)" (opening only) and of a row that cannot be chosen.
  static constexpr int kAutodetect = -1;
  static constexpr int kSeparator = -2;

  explicit TFileEncodingDlg(QWidget *owner = nullptr);
  ~TFileEncodingDlg() override;

  // openDialog (not owned) is the File Open dialog the user has just run; Browse runs it again.
  // On OK: path := the path box, codePage := the chosen code page (0 for autodetect),
  // autodetect := whether "Unicode (autodetect)" was chosen. Cancel leaves the outputs alone.
  bool RunForOpen(QFileDialog *openDialog, std::u16string &path, int &codePage, bool &autodetect);
  // saveDialog (not owned) is the Save dialog that Browse runs; the caller fills the path box
  // (edPath) first and reads it afterwards. On OK: codePage := the chosen code page,
  // signature := whether a byte-order mark is to be written (never for a code page without one).
  bool RunForSave(QFileDialog *saveDialog, int &codePage, bool &signature);

  // Handlers, public so that a scripted answer can press them.
  void btnBrowseClick();
  void cbEncodingsChange();

  QLabel *Label1 = nullptr;
  QLineEdit *edPath = nullptr;
  QPushButton *btnBrowse = nullptr;
  QLabel *Label2 = nullptr;
  QComboBox *cbEncodings = nullptr;
  QCheckBox *cbPreamble = nullptr;
  QPushButton *OKBtn = nullptr;
  QPushButton *CancelBtn = nullptr;
  QLabel *Label3 = nullptr;

  // The code of the selected row; kSeparator when nothing is selected.
  int selectedCode() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  enum class Mode { None = -1, Saving = 0, Opening = 1 };

  void BuildEncodingList();
  void SelectEncodingItem(int code);
  void UpdateSignatureCheckBox();
  void ShowSelectedFiles();

  bool m_saving = false;
  QFileDialog *m_openDialog = nullptr;
  QFileDialog *m_saveDialog = nullptr;
  std::vector<int> m_codes;  // one per row of cbEncodings
  Mode m_builtFor = Mode::None;
  bool m_preambleShown = false;  // cbPreamble is part of the dialog (saving)
};
