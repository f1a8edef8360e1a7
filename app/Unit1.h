#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/FolderDialog.h"
#include "engine/AppMain.h"
#include "engine/NameValueList.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QStatusBar;
class OwnerDrawComboBox;
class PictureBox;
class TReportForm;
class TVersionForm;

// The main window: the inputs of a conversion, the two conversion buttons, the thumbnail of
// the template, the help button and the debug status line. Closing it ends the program.
// Its settings (the inputs, its position and a root folder per format) are read from
// appFolder + "quorvane.ini" at creation and written there when it closes.
class TMainForm : public QWidget {
 public:
  // Builds the controls and runs the creation handler, which installs this window as the
  // debug channel's target and makes appFolder the program's folder (with its trailing
  // separator). state must outlive the window.
  explicit TMainForm(AppState& state, std::string appFolder = ExecutableFolder(),
                     QWidget* parent = nullptr);
  ~TMainForm() override;

  // The report and help windows, which start-up creates after this one.
  void AttachWindows(TReportForm& report, TVersionForm& help);

  // The debug channel's receiver: shows text in the status line while the help window exists
  // and its debug check box is ticked; drops it otherwise.
  void ShowDebugText(std::string_view text);
  // Shows or hides the status line; the window grows or shrinks by its height.
  void SetStatusBarVisible(bool visible);
  QString StatusText() const;

  // Shows bitmap fitted into the thumbnail panel, framed in black.
  void ShowThumbnail(const TABitmap& bitmap);
  // Lists the skin folders of the root folder in the skin-name box and remembers the root
  // folder for the selected format.
  void RefreshSkinNames();

  // The header parameters of the format box's item index, read when first asked for.
  const NameValueList& FormatParams(int index);
  // What the format box shows for item index: its TITLE, or else its FILENAME.
  std::string FormatItemText(int index);

  // How the file dialogs are run: returns QDialog::Accepted when the user confirmed. Tests
  // replace the modal run.
  using FileDialogRunner = std::function<int(QFileDialog&)>;
  void SetFileDialogRunner(FileDialogRunner runner) { fileDialogRunner_ = std::move(runner); }

  // The controls; the window owns them.
  QLabel* const Lb_TemplateFile;
  QLineEdit* const Edit_TemplateFileName;
  QPushButton* const Btn_TemplateFile;
  QLabel* const Lb_SkinRootFolder;
  QLineEdit* const Edit_SkinRootFolder;
  QPushButton* const Btn_SkinRootFolder;
  QLabel* const Lb_SkinName;
  QCheckBox* const Chk_AutoSkinName;
  QComboBox* const Cmb_SkinName;
  QLabel* const Lb_qvlFile;
  OwnerDrawComboBox* const Cmb_qvlFile;
  QLabel* const Lb_PixelFormat;
  QComboBox* const Cmb_PixelFormat;
  QWidget* const Pnl_Thumbnail;
  PictureBox* const Img_Thumbnail;
  QPushButton* const Btn_Vantrim;
  QPushButton* const Btn_Skin2Temp;
  QPushButton* const Btn_Help;
  QStatusBar* const StatusBar1;
  QFileDialog* const OpenDialog1;
  QFileDialog* const SaveDialog1;
  TFolderDialog FolderDialog1;

  // The lines of the settings file while the window is open, remembered root folders
  // ("@" + format name) included.
  NameValueList SettingsList;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void ConnectHandlers();
  void FormCreate();
  void FormClose();
  void FormResize();
  void ApplyCaptions();
  void ResetThumbnail();
  void FillFormatBox();
  void SetOpenDialogFilter();

  void Btn_TemplateFileClick();
  void Edit_TemplateFileNameChange();
  void Btn_SkinRootFolderClick();
  void Edit_SkinRootFolderChange();
  void Cmb_qvlFileChange(int index);
  void Cmb_qvlFileDrawItem(int index, QPainter& painter, const QRect& rect, bool selected);
  void Cmb_SkinNameChange();
  void Btn_VantrimClick();
  void Btn_Skin2TempClick();
  void Btn_HelpClick();

  // Settings file.
  std::string SettingsFileName() const;
  void ReadSettings();
  void DropUnknownRootFolders();
  void StoreSettings();

  // The inputs as the engine takes them (Shift_JIS).
  std::string TemplateFileText() const;
  std::string RootFolderText() const;
  std::string SkinNameText() const;
  std::string SelectedFormat() const;
  std::string FormatFile() const;
  std::string SkinFolder() const;
  int RunFileDialog(QFileDialog& dialog);

  AppState& state_;
  const std::string appFolder_;
  QLabel* const statusPanel_;
  QPointer<TReportForm> reportForm_;
  QPointer<TVersionForm> versionForm_;
  FileDialogRunner fileDialogRunner_;
  // The format box's items as the engine names them (Shift_JIS), and their header
  // parameters once read.
  std::vector<std::string> formatNames_;
  std::vector<std::optional<NameValueList>> formatParams_;
  // The settings file existed but could not be read: closing leaves it as it is.
  bool settingsUnreadable_ = false;
};
