#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QFileSystemModel;
class QLabel;
class QTreeView;
class QWidget;

// The browser that TFolderDialog runs: its title text above a tree of the drives and their
// folders, a status line with the path of the current selection, and OK / Cancel.
class FolderBrowser : public QDialog {
 public:
  FolderBrowser(const QString& title, QWidget* parent);

  // Makes the folder at path (an existing folder) the current item, its parents opened.
  void SelectFolder(const QString& path);
  // The file-system path of the current item in the platform's notation; empty when none.
  QString SelectedPath() const;

  QLabel* const TitleLabel;
  QTreeView* const Tree;
  QLabel* const StatusLabel;

 private:
  void ShowSelection();

  QFileSystemModel* model_;
};

// Lets the user pick a folder, opening at Folder. Owned by a window, which becomes the
// browser's parent.
class TFolderDialog {
 public:
  // How the browser is run: returns QDialog::Accepted when the user confirmed.
  using Runner = std::function<int(FolderBrowser&)>;

  explicit TFolderDialog(QWidget* owner);

  // Runs the browser modally over the owner. True when the user confirmed a choice; Folder
  // then holds the chosen folder's path. False, with Folder unchanged, on cancel.
  bool Execute();
  // Replaces the modal run, so that tests can drive the browser.
  void SetRunner(Runner runner) { runner_ = std::move(runner); }

  // The instruction shown above the tree.
  QString Title = QStringLiteral("フォルダーの選択");
  // Before Execute: the folder to open at (ignored unless it exists); after a confirmed
  // Execute: the chosen folder.
  QString Folder;

 private:
  QWidget* owner_;
  Runner runner_;
};
