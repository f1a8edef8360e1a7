#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "app/OwnerDrawComboBox.h"
#include "app/PictureBox.h"
#include "app/SjisText.h"
#include "app/Unit2.h"
#include "imaging/ABitmap.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/support/WindowTestPictures.h"

namespace {

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i)
    items << box.itemText(i);
  return items;
}

// The user picks item index of a box.
void Choose(QComboBox& box, int index) {
  box.setCurrentIndex(index);
  emit box.activated(index);
}

// The window tests' template and its layout.
void WriteTemplateAndLayout(const ProgramFolder& folder) {
  SaveImageFile(folder.File(QStringLiteral("tmpl.png")).toStdString(), TemplatePicture(), 7);
  folder.Write(QStringLiteral("ui.qvl"), kTemplateLayout);
}

}  // namespace

class MainWindowInputsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { ClearDebugTarget(); }

  void aWatchStartedFromTheButtonsMenuRecutsThroughTheEventLoop() {
    ProgramFolder folder;
    WriteTemplateAndLayout(folder);
    const QString root = folder.File(QStringLiteral("skins"));
    QDir().mkpath(root + "/tmpl");
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TMainForm& main = windows.main;
    main.Edit_SkinRootFolder->setText(root);
    main.Edit_TemplateFileName->setText(folder.File(QStringLiteral("tmpl.png")));
    Choose(*main.Cmb_qvlFile, 0);
    // The watch is the menu's item whose text begins with "監視".
    main.SetContextMenuRunner([](QMenu& menu) -> QAction* {
      for (QAction* action : menu.actions()) {
        if (action->text().startsWith(QStringLiteral("監視")))
          return action;
      }
      return nullptr;
    });
    const auto rightClick = [&] {
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4),
                              main.Btn_Vantrim->mapToGlobal(QPoint(4, 4)));
      QApplication::sendEvent(main.Btn_Vantrim, &event);
    };

    rightClick();
    QVERIFY(main.Logic().Watching());
    QCOMPARE(main.Btn_Vantrim->text(), QStringLiteral("temp>>skin (監視中)"));
    QVERIFY2(main.windowTitle().startsWith(QStringLiteral("quorvane - 監視中 (")),
             qPrintable(main.windowTitle()));
    const QByteArray before = folder.Read(QStringLiteral("skins/tmpl/left.bmp"));
    QVERIFY(!before.isEmpty());

    // A save of the template: its re-cut comes on the window thread while events are handled.
    TABitmap changed(8, 4);
    SaveImageFile(folder.File(QStringLiteral("tmpl.png")).toStdString(), changed, 7);
    QTRY_VERIFY_WITH_TIMEOUT(folder.Read(QStringLiteral("skins/tmpl/left.bmp")) != before, 10000);
    QVERIFY(windows.report.isVisible());
    // Both halves changed: "2枚書込" in the title.
    QVERIFY2(main.windowTitle().endsWith(QStringLiteral(" 2枚書込)")),
             qPrintable(main.windowTitle()));

    rightClick();
    QVERIFY(!main.Logic().Watching());
    QCOMPARE(main.Btn_Vantrim->text(), QStringLiteral("temp>>skin"));
    QCOMPARE(main.windowTitle(), QStringLiteral("quorvane"));
  }

  void theButtonsRunTheConversionsOnTheInputs() {
    ProgramFolder folder;
    WriteTemplateAndLayout(folder);
    const QString root = folder.File(QStringLiteral("skins"));
    QDir().mkpath(root + "/tmpl");
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TMainForm& main = windows.main;
    main.Edit_SkinRootFolder->setText(root);
    QString chosen = folder.File(QStringLiteral("tmpl.png"));
    main.SetFileDialogRunner([&](QFileDialog& dialog) {
      dialog.selectFile(chosen);
      return int{QDialog::Accepted};
    });

    main.Btn_TemplateFile->click();
    QCOMPARE(main.Edit_TemplateFileName->text(), QDir::toNativeSeparators(chosen));
    QCOMPARE(main.Cmb_SkinName->currentText(), QStringLiteral("tmpl"));
    QCOMPARE(state.WorkBitmap.Width(), 8);
    QCOMPARE(main.Img_Thumbnail->size(), QSize(113, 56));
    Choose(*main.Cmb_qvlFile, 0);
    main.Cmb_PixelFormat->setCurrentIndex(1);  // 32bit

    main.Btn_Vantrim->click();
    QVERIFY(QFile::exists(root + "/tmpl/left.bmp"));
    QVERIFY(QFile::exists(root + "/tmpl/sub/right.png"));
    QVERIFY(QFile::exists(folder.File(QStringLiteral("__backup"))));
    QVERIFY(state.BackupDone);
    QCOMPARE(Items(*main.Cmb_SkinName), QStringList{"tmpl"});

    // Same inputs: no second backup. The user's change of the skin name asks for one again.
    QDir(folder.File(QStringLiteral("__backup"))).removeRecursively();
    main.Btn_Vantrim->click();
    QVERIFY(!QFile::exists(folder.File(QStringLiteral("__backup"))));
    QTest::keyClick(main.Cmb_SkinName->lineEdit(), Qt::Key_End);
    QTest::keyClicks(main.Cmb_SkinName->lineEdit(), QStringLiteral("2"));
    QVERIFY(!state.BackupDone);
    QTest::keyClick(main.Cmb_SkinName->lineEdit(), Qt::Key_Backspace);

    // skin>>temp puts the pieces back together in the file chosen in the save dialog.
    chosen = folder.File(QStringLiteral("back.png"));
    main.Btn_Skin2Temp->click();
    TABitmap original;
    TABitmap assembled;
    PixelFormat unused = 0;
    QVERIFY(LoadImageFile(state, folder.File(QStringLiteral("tmpl.png")).toStdString(), original,
                          unused));
    QVERIFY(LoadImageFile(state, chosen.toStdString(), assembled, unused));
    QCOMPARE(assembled.Width(), 8);
    QCOMPARE(assembled.Height(), 4);
    for (int32_t y = 0; y < 4; ++y)
      QVERIFY(std::equal(original.ScanLine(y), original.ScanLine(y) + 32, assembled.ScanLine(y)));

    // A cancelled dialog changes nothing.
    main.SetFileDialogRunner([](QFileDialog&) { return int{QDialog::Rejected}; });
    main.Btn_TemplateFile->click();
    QCOMPARE(main.Edit_TemplateFileName->text(),
             QDir::toNativeSeparators(folder.File(QStringLiteral("tmpl.png"))));
  }

  void aRightClickOpensTheControlsContextMenu() {
    ProgramFolder folder;
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TMainForm& main = windows.main;
    int ran = 0;
    main.Logic().Menus().Add({MenuPlace::FormatBox, [] { return std::string("plain"); }, [] {}});
    main.Logic().Menus().Add({MenuPlace::FormatBox, [] { return std::string("\x83\x60"); },
                              [&] { ++ran; }, [] { return true; }, [] { return true; }});
    main.Logic().Menus().Add({MenuPlace::Thumbnail,
                              [] { return std::string("greyed"); },
                              [&] { ++ran; },
                              {},
                              [] { return false; }});

    QStringList shown;
    main.SetContextMenuRunner([&](QMenu& menu) -> QAction* {
      for (QAction* action : menu.actions()) {
        shown << QStringLiteral("%1 %2 %3")
                     .arg(action->text())
                     .arg(action->isChecked() ? "ticked" : "-")
                     .arg(action->isEnabled() ? "enabled" : "greyed");
      }
      return menu.actions().last();
    });
    const auto rightClick = [](QWidget* control) {
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4),
                              control->mapToGlobal(QPoint(4, 4)));
      QApplication::sendEvent(control, &event);
    };

    // The window's own features list their commands before the test's.
    rightClick(main.Cmb_qvlFile);
    shown = shown.mid(shown.size() - 2);
    QCOMPARE(shown, QStringList({QStringLiteral("plain - enabled"),
                                 QStringLiteral("\u30C1 ticked enabled")}));
    QCOMPARE(ran, 1);

    shown.clear();
    rightClick(main.Img_Thumbnail);
    QCOMPARE(shown.mid(shown.size() - 1), QStringList({QStringLiteral("greyed - greyed")}));
    QCOMPARE(ran, 1);
  }

  // The language item of the pixel-format box's menu relabels the window at once, the check
  // box moved beside the new label's text.
  void theEnglishItemRelabelsTheWindowAtOnce() {
    ProgramFolder folder;
    // The program folder is the current folder: no caption file there.
    struct CurrentFolder {
      explicit CurrentFolder(const QString& folder) { QDir::setCurrent(folder); }
      ~CurrentFolder() { QDir::setCurrent(before); }
      QString before = QDir::currentPath();
    } cwd(folder.File(QString()));
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TMainForm& main = windows.main;
    const QString japanese = main.Lb_TemplateFile->text();
    const auto pickEnglish = [&] {
      main.SetContextMenuRunner([](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions()) {
          if (action->text() == QStringLiteral("English"))
            return action;
        }
        return nullptr;
      });
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4),
                              main.Cmb_PixelFormat->mapToGlobal(QPoint(4, 4)));
      QApplication::sendEvent(main.Cmb_PixelFormat, &event);
    };

    pickEnglish();
    QCOMPARE(main.Lb_TemplateFile->text(), QStringLiteral("Template image"));
    QCOMPARE(main.Chk_AutoSkinName->text(), QStringLiteral("Automatic"));
    QCOMPARE(main.Btn_Help->text(), QStringLiteral("Settings"));
    QCOMPARE(main.Chk_AutoSkinName->x(),
             main.Lb_SkinName->width() + MainWindowLayout::kAutoCheckBoxGap);
    pickEnglish();
    QCOMPARE(main.Lb_TemplateFile->text(), japanese);
  }

  void theFormatBoxsMenuRunsTheLayoutTools() {
    ProgramFolder folder;
    WriteTemplateAndLayout(folder);
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TMainForm& main = windows.main;
    main.Edit_TemplateFileName->setText(folder.File(QStringLiteral("tmpl.png")));
    Choose(*main.Cmb_qvlFile, 0);
    // Picks the item of the format box's menu with the caption of key.
    const auto pick = [&](std::string_view key) {
      const QString text = ToQString(CaptionOrAdded(state.CaptionList, key));
      main.SetContextMenuRunner([text](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions()) {
          if (action->text() == text)
            return action;
        }
        return nullptr;
      });
      const QPoint place(4, 4);
      QContextMenuEvent event(QContextMenuEvent::Mouse, place,
                              main.Cmb_qvlFile->mapToGlobal(place));
      QApplication::sendEvent(main.Cmb_qvlFile, &event);
    };

    pick(CaptionKey::CheckLayout);
    // The summary first (the skin folder of the first inputs does not exist: a line says so).
    QCOMPARE(windows.report.ReportArea->toPlainText().section(u'\n', 0, 0),
             ToQString("0" + CaptionOrAdded(state.CaptionList, CaptionKey::LayoutErrors) + " 0" +
                       CaptionOrAdded(state.CaptionList, CaptionKey::LayoutWarnings)));

    const QString guide = folder.File(QStringLiteral("guide.png"));
    main.SetFileDialogRunner([&](QFileDialog& dialog) {
      dialog.selectFile(guide);
      return int{QDialog::Accepted};
    });
    pick(CaptionKey::SaveLayoutGuide);
    QVERIFY(QFile::exists(guide));
  }
};

int RunMainWindowInputsTest(int argc, char** argv) {
  MainWindowInputsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainWindowInputsTest.moc"
