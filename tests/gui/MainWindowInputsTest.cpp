#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/OwnerDrawComboBox.h"
#include "app/PictureBox.h"
#include "imaging/ABitmap.h"
#include "tests/gui/MainWindowFixture.h"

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

// A template of 8 x 4 pixels, each of its own colour, and a layout cutting it into two files.
void WriteTemplateAndLayout(const ProgramFolder& folder) {
  TABitmap picture(8, 4);
  for (int32_t y = 0; y < picture.Height(); ++y) {
    for (int32_t x = 0; x < picture.Width(); ++x) {
      uint8_t* pixel = picture.ScanLine(y) + 4 * x;
      pixel[0] = static_cast<uint8_t>(x * 30);
      pixel[1] = static_cast<uint8_t>(y * 60);
      pixel[2] = 200;
      pixel[3] = 0;
    }
  }
  SaveImageFile(folder.File(QStringLiteral("tmpl.png")).toStdString(), picture, 7);
  folder.Write(QStringLiteral("ui.qvl"), "left.bmp=0,0,4x4\r\nsub\\right.png=4,0,4x4\r\n");
}

}  // namespace

class MainWindowInputsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { ClearDebugTarget(); }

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
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4));
      QApplication::sendEvent(control, &event);
    };

    rightClick(main.Cmb_qvlFile);
    QCOMPARE(shown, QStringList({QStringLiteral("plain - enabled"),
                                 QStringLiteral("\u30C1 ticked enabled")}));
    QCOMPARE(ran, 1);

    shown.clear();
    rightClick(main.Img_Thumbnail);
    QCOMPARE(shown, QStringList({QStringLiteral("greyed - greyed")}));
    QCOMPARE(ran, 1);
  }
};

int RunMainWindowInputsTest(int argc, char** argv) {
  MainWindowInputsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainWindowInputsTest.moc"
