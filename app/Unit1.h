#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/FolderDialog.h"
#include "engine/AppMain.h"
#include "engine/NameValueList.h"
#include "window/MainWindowLogic.h"
#include "window/WindowLayout.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QAction;
class QMenu;
class QMenuBar;
class QPainter;
class QPushButton;
class QStatusBar;
class OwnerDrawComboBox;
class PictureBox;
class TReportForm;
class TVersionForm;

// The main window: the inputs of a conversion, the two conversion buttons, the thumbnail of
// the template, the help button and the debug status line. Closing it ends the program.
// The Qt face of MainWindowLogic, which decides what the window does.
class TMainForm : public QWidget, private MainWindowFace {
 public:
  // Builds the controls and runs the logic's creation, which installs this window as the
  // debug channel's target and makes appFolder the program's folder (with its trailing
  // separator). state must outlive the window.
  explicit TMainForm(AppState& state, std::string appFolder = ExecutableFolder(),
                     QWidget* parent = nullptr);
  ~TMainForm() override;

  // The report and help windows, which start-up creates after this one.
  void AttachWindows(TReportForm& report, TVersionForm& help);

  // Shows or hides the status line; the window grows or shrinks by its height.
  void SetStatusBarVisible(bool visible) override;
  QString StatusText() const;

  MainWindowLogic& Logic() { return logic_; }

  // The control of the shared layout's name.
  QWidget* Control(MainWindowControl control) const;

  // How the file dialogs are run: returns QDialog::Accepted when the user confirmed. Tests
  // replace the modal run.
  using FileDialogRunner = std::function<int(QFileDialog&)>;
  void SetFileDialogRunner(FileDialogRunner runner) { fileDialogRunner_ = std::move(runner); }
  // How context menus are run: returns the action chosen, nullptr when dismissed. Tests
  // replace the modal run.
  using ContextMenuRunner = std::function<QAction*(QMenu&)>;
  void SetContextMenuRunner(ContextMenuRunner runner) { contextMenuRunner_ = std::move(runner); }

  // The menu bar, and below it the client area that holds the controls at their places.
  QMenuBar* const MenuBar1;
  QWidget* const ClientArea;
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

  // The logic's settings lines, remembered root folders ("@" + format name) included.
  NameValueList& SettingsList;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  // One menu of the menu bar a menu, filled from the logic each time it opens.
  void BuildMenuBar();
  void ShowMenuBarTitles();
  // Places the menu bar and the client area below it, and sizes the window to enclose them.
  void PlaceClientArea();
  void ConnectHandlers();
  void FormResize();
  void Cmb_qvlFileDrawItem(int index, QPainter& painter, const QRect& rect, bool selected);
  int RunFileDialog(QFileDialog& dialog);

  // MainWindowFace
  std::string TemplateFileText() const override;
  void SetTemplateFileText(const std::string& text) override;
  void StartTemplatePause() override;
  std::optional<ReportWindowSize> ReportWindowSizeNow() const override;
  std::string RootFolderText() const override;
  void SetRootFolderText(const std::string& text) override;
  bool AutoSkinName() const override;
  std::string SkinNameText() const override;
  void SetSkinNameText(const std::string& text) override;
  void SetSkinNameItems(const std::vector<std::string>& items) override;
  void SetFormatItems(const std::vector<std::string>& items) override;
  int FormatIndex() const override;
  void SetFormatIndex(int index) override;
  void SetFormatHint(const PartedText& hint) override;
  int PixelFormatIndex() const override;
  void SetPixelFormatIndex(int index) override;
  void SetCaptions(const MainWindowCaptions& captions) override;
  TPoint Position() const override;
  void SetPosition(TPoint position) override;
  void ShowThumbnail(const TABitmap& thumbnail, int left, int top) override;
  void SetStatusText(const std::string& text) override;
  void ToggleHelpWindow() override;
  void ShowHelpPage(HelpPage page) override;
  void SetOpenDialogFilter(const FileDialogFilter& filter) override;
  void SetOpenDialogFolder(const std::string& folder) override;
  std::optional<std::string> RunOpenDialog() override;
  std::optional<std::string> RunSaveDialog(const std::string& fileName) override;
  std::optional<std::string> RunSaveDialogFor(const std::string& fileName,
                                              const FileDialogFilter& filter) override;
  std::optional<std::string> RunFolderDialog(const std::string& folder) override;
  void ShowError(const std::string& message) override;
  std::optional<int> RunContextMenu(const std::vector<ContextMenuItem>& items) override;
  void SetVantrimCaption(const std::string& text) override;
  void SetWindowTitle(const PartedText& title) override;
  std::optional<uint32_t> RunColourDialog(uint32_t colour) override;
  void WakeWindowThread() override;
  bool AskYesNo(const std::string& question) override;
  bool AskRetryCancel(const std::string& message) override;

  QLabel* const statusPanel_;
  QPointer<TVersionForm> versionForm_;
  QPointer<TReportForm> reportForm_;
  // The pause after typing in the template field.
  QTimer* const templatePause_;
  FileDialogRunner fileDialogRunner_;
  ContextMenuRunner contextMenuRunner_;
  // The menu bar's menus in the order of kMenuBarMenus; the menu bar owns them.
  std::vector<QMenu*> barMenus_;
  MainWindowLogic logic_;
};
