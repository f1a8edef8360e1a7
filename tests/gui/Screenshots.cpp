// Builds each window in a typical state and saves a PNG of it into the folder given as the
// one argument. Run by scripts/screenshots under a virtual display.

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <initializer_list>

#include "app/FolderDialog.h"
#include "app/OwnerDrawComboBox.h"
#include "app/QuorvaneApplication.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "engine/AppMain.h"
#include "engine/AppUtils.h"

namespace {

bool Save(QWidget& window, const QDir& folder, const char* name) {
  // Lets pending layout and paint events run first, so that the picture shows the state the caller
  // has just set up.
  QApplication::processEvents();
  const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

// A gradient with a frame, so that placement and stretching are easy to see.
TABitmap SampleBitmap(int width, int height) {
  TABitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // Multiplying before dividing keeps the integer result from being 0 throughout. With a
      // height of 90 the last row gets 255 * 89 / 90 = 252.
      row[x * 4 + 0] = static_cast<uint8_t>(255 * y / height);
      row[x * 4 + 1] = static_cast<uint8_t>(128);
      row[x * 4 + 2] = static_cast<uint8_t>(255 * x / width);
      row[x * 4 + 3] = 255;  // fully transparent: the preview ignores it
    }
  }
  // Drawn after the loops, which would otherwise paint over the frame.
  bitmap.FrameRect({0, 0, width, height}, clBlack);
  return bitmap;
}

// What the screen shows of the rectangle that holds every widget of widgets, as a person sees
// it (a window with a menu open over it).
bool SaveScreen(std::initializer_list<QWidget*> widgets, const QDir& folder, const char* name) {
  QApplication::processEvents();
  QRect area;
  for (const QWidget* widget : widgets)
    area |= widget->frameGeometry();
  const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                       area.width(), area.height());
  if (!picture.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QuorvaneApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  bool ok = true;

  AppState state;
  state.CaptionList.SetText(DefaultCaptions);
  TMainForm mainForm(state);
  TReportForm reportForm(state.CaptionList);
  TVersionForm versionForm;
  mainForm.AttachWindows(reportForm, versionForm);
  mainForm.show();
  ok &= Save(mainForm, folder, "main");

  // The temp>>skin button's context menu, with magenta chosen as the key colour.
  mainForm.Logic().SetKeyColour(0xFF00FF);
  mainForm.SetContextMenuRunner([&](QMenu& menu) -> QAction* {
    menu.popup(mainForm.Btn_Vantrim->mapToGlobal(QPoint(8, 8)));
    ok &= Save(menu, folder, "main-vantrim-menu");
    menu.close();
    return nullptr;
  });
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(8, 8),
                               mainForm.Btn_Vantrim->mapToGlobal(QPoint(8, 8)));
  QApplication::sendEvent(mainForm.Btn_Vantrim, &rightClick);
  mainForm.SetContextMenuRunner({});
  mainForm.Logic().SetKeyColour(std::nullopt);

  // The menu bar's layout menu, opened below its title.
  if (QMenu* const layoutMenu = mainForm.MenuBar1->actions().value(0)->menu()) {
    layoutMenu->popup(mainForm.mapToGlobal(QPoint(0, mainForm.MenuBar1->height())));
    ok &= Save(*layoutMenu, folder, "main-layout-menu");
    layoutMenu->close();
  }

  versionForm.ShowPage(HelpPage::Workflow, mainForm.Logic().WorkflowPageLines());
  versionForm.show();
  ok &= Save(versionForm, folder, "help-workflow");
  versionForm.ShowPage(HelpPage::About, {});
  ok &= Save(versionForm, folder, "help");
  versionForm.CheckBoxShowDebug->click();
  DebugMessage("Serach SkinNameComboboxItems...");
  ok &= Save(mainForm, folder, "main-debug");
  ok &= Save(versionForm, folder, "help-ticked");
  versionForm.hide();

  const TABitmap sample = SampleBitmap(160, 90);
  reportForm.Logic().BeginJob("template.bmp", "blue", 40);
  reportForm.Logic().SetMessage("menu\\bar.bmp");
  reportForm.Logic().SetProgress(15);
  reportForm.Logic().ShowPreview(sample);
  ok &= Save(reportForm, folder, "report-running");

  reportForm.Logic().FinishJob(40);
  ok &= Save(reportForm, folder, "report-done");

  reportForm.Logic().BeginJob("blue", "template.bmp", 80);
  reportForm.Logic().ShowPreviewRect(sample, {70, 40, 90, 50});
  ok &= Save(reportForm, folder, "report-stretched");
  reportForm.Logic().AddFailure("menu\\bar.bmp", CaptionKey::EFBadRectangle);
  reportForm.Logic().AddFailure("Line12", CaptionKey::EFBadRectangle);
  reportForm.Logic().AddFailure("basic_interface\\btn_ok.bmp", CaptionKey::EFCreateError);
  reportForm.Logic().FinishJob(40);
  ok &= Save(reportForm, folder, "report-failures");
  reportForm.hide();

  // A first start: the program folder holds the sample layout and its template, as the
  // packages ship them, and no settings file yet.
  const QString formats = QStringLiteral(QUORVANE_FORMATS_DIR);
  {
    QTemporaryDir firstFolder;
    for (const char* file : {"sample.qvl", "sample-template.png"}) {
      const QString name = QString::fromLatin1(file);
      if (!QFile::copy(formats + u'/' + name, firstFolder.filePath(name))) {
        std::fprintf(stderr, "cannot copy %s\n", file);
        ok = false;
      }
    }
    AppState firstState;
    firstState.CaptionList.SetText(DefaultCaptions);
    TMainForm firstForm(firstState, firstFolder.path().toStdString() + "/");
    firstForm.AttachWindows(reportForm, versionForm);
    firstForm.move(16, 16);
    firstForm.show();
    ok &= Save(firstForm, folder, "first-start");
    // Its menu bar's layout menu opened from the bar, over the window, as the screen shows it.
    QAction* const layoutTitle = firstForm.MenuBar1->actions().value(0);
    firstForm.MenuBar1->setActiveAction(layoutTitle);
    if (QMenu* const layoutMenu = layoutTitle->menu()) {
      ok &= SaveScreen({&firstForm, layoutMenu}, folder, "main-menu-open");
      layoutMenu->close();
    }
    firstForm.hide();
  }

  // The sample layout's rectangles over the thumbnail of its template, in a program folder
  // that holds the sample layout.
  QTemporaryDir programFolder;
  if (!QFile::copy(formats + QStringLiteral("/sample.qvl"),
                   programFolder.filePath(QStringLiteral("sample.qvl")))) {
    std::fprintf(stderr, "cannot copy the sample layout\n");
    ok = false;
  }
  AppState layoutState;
  layoutState.CaptionList.SetText(DefaultCaptions);
  TMainForm layoutForm(layoutState, programFolder.path().toStdString() + "/");
  layoutForm.AttachWindows(reportForm, versionForm);
  layoutForm.Edit_TemplateFileName->setText(formats + QStringLiteral("/sample-template.png"));
  layoutForm.Cmb_qvlFile->setCurrentIndex(0);
  layoutForm.Logic().Cmb_qvlFileChange(0);
  layoutForm.Logic().Menu_ShowRectanglesClick();
  layoutForm.show();
  ok &= Save(layoutForm, folder, "main-rectangles");
  layoutForm.hide();

  TFolderDialog dialog(&mainForm);
  dialog.Folder = QDir::homePath();
  dialog.SetRunner([&](FolderBrowser& browser) {
    browser.show();
    ok &= Save(browser, folder, "folder");
    return static_cast<int>(QDialog::Rejected);
  });
  dialog.Execute();

  return ok ? 0 : 1;
}
