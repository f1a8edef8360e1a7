#pragma once

#include <QPointer>
#include <QWidget>
#include <string_view>

#include "app/FolderDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class PictureBox;
class TReportForm;
class TVersionForm;
struct AppState;

// The main window: the inputs of a conversion, the two conversion buttons, the thumbnail of
// the template, the help button and the debug status line. Closing it ends the program.
class TMainForm : public QWidget {
 public:
  // Builds the controls and runs the creation handler, which installs this window as the
  // debug channel's target. state must outlive the window.
  explicit TMainForm(AppState& state, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The report and help windows, which start-up creates after this one.
  void AttachWindows(TReportForm& report, TVersionForm& help);

  // The debug channel's receiver: shows text in the status line while the help window exists
  // and its debug check box is ticked; drops it otherwise.
  void ShowDebugText(std::string_view text);
  // Shows or hides the status line; the window grows or shrinks by its height.
  void SetStatusBarVisible(bool visible);
  QString StatusText() const;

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
  QComboBox* const Cmb_qvlFile;
  QLabel* const Lb_PixelFormat;
  QComboBox* const Cmb_PixelFormat;
  QWidget* const Pnl_Thumbnail;
  PictureBox* const Img_Thumbnail;
  QPushButton* const Btn_Vantrim;
  QPushButton* const Btn_Skin2Temp;
  QPushButton* const Btn_Help;
  QStatusBar* const StatusBar1;
  TFolderDialog FolderDialog1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void FormCreate();
  void FormClose();
  void FormResize();
  void Btn_HelpClick();
  void ApplyCaptions();
  void ResetThumbnail();

  AppState& state_;
  QLabel* const statusPanel_;
  QPointer<TReportForm> reportForm_;
  QPointer<TVersionForm> versionForm_;
};
