#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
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

  void theFormatBoxListsTheLayoutsByTitle() {
    ProgramFolder folder;
    folder.Write(QStringLiteral("b.qvl"), "x.bmp=0,0,1x1\r\n");
    folder.Write(QStringLiteral("A.qvl"), "$TITLE=Alpha\r\n$NOTE=two words\r\n");
    folder.Write(QStringLiteral("c.QVL"), "$FILENAME=x\r\n");
    folder.Write(QStringLiteral("a.b.qvl"), "");
    folder.Write(QStringLiteral("notes.txt"), "");
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TMainForm& main = windows.main;

    QCOMPARE(Items(*main.Cmb_qvlFile), (QStringList{"A", "a.b", "b", "c"}));
    QCOMPARE(main.FormatItemText(0), std::string("Alpha"));
    QCOMPARE(main.FormatItemText(1), std::string("a.b.qvl"));
    QCOMPARE(main.FormatItemText(2), std::string("b.qvl"));
    QCOMPARE(main.FormatItemText(3), std::string("x"));

    Choose(*main.Cmb_qvlFile, 0);
    QCOMPARE(main.Cmb_qvlFile->toolTip(),
             QStringLiteral("\nFILENAME=A.qvl\nTITLE=Alpha\nNOTE=two words\n"));
    // Read once: a layout changed while the program runs keeps its first title.
    folder.Write(QStringLiteral("A.qvl"), "$TITLE=Changed\r\n");
    QCOMPARE(main.FormatItemText(0), std::string("Alpha"));
  }

  void theTemplateNameGivesTheSkinName_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("skinName");
    QTest::newRow("extension dropped") << true << "C:\\work\\my.skin.bmp"
                                       << "my.skin";
    QTest::newRow("no extension") << true << "template"
                                  << "template";
    QTest::newRow("drive only") << true << "C:x.png"
                                << "x";
    QTest::newRow("POSIX path") << true << "/home/u/ui.png"
                                << "ui";
    QTest::newRow("not automatic") << false << "C:\\work\\my.skin.bmp"
                                   << "kept";
  }
  void theTemplateNameGivesTheSkinName() {
    QFETCH(bool, automatic);
    QFETCH(QString, templateFile);
    QFETCH(QString, skinName);
    ProgramFolder folder;
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TMainForm& main = windows.main;
    main.Chk_AutoSkinName->setChecked(automatic);
    main.Cmb_SkinName->setEditText(QStringLiteral("kept"));
    state.BackupDone = true;

    main.Edit_TemplateFileName->setText(templateFile);
    QCOMPARE(main.Cmb_SkinName->currentText(), skinName);
    QVERIFY(!state.BackupDone);
  }

  void aFormatBringsBackItsRootFolder() {
    ProgramFolder folder;
    folder.Write(QStringLiteral("a.qvl"), "");
    folder.Write(QStringLiteral("b.qvl"), "");
    const QString skins = folder.File(QStringLiteral("skins"));
    for (const char* skin : {"zeta", "Alpha", ".hidden", "beta"})
      QDir().mkpath(skins + "/" + skin);
    folder.Write(QStringLiteral("skins/file.bmp"), "");
    folder.Write(QStringLiteral("quorvane.ini"),
                 "@a=" + skins.toUtf8() + "\r\nposition=0,0,0x0\r\nrootfolder=c:\\other\r\n");
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TMainForm& main = windows.main;
    main.Cmb_SkinName->setEditText(QStringLiteral("typed"));
    state.BackupDone = true;

    Choose(*main.Cmb_qvlFile, 1);  // b: nothing remembered
    QCOMPARE(main.Edit_SkinRootFolder->text(), QStringLiteral("c:\\other"));
    QVERIFY(state.BackupDone);

    Choose(*main.Cmb_qvlFile, 0);
    QCOMPARE(main.Edit_SkinRootFolder->text(), skins);
    QCOMPARE(Items(*main.Cmb_SkinName), (QStringList{".hidden", "Alpha", "beta", "zeta"}));
    QCOMPARE(main.Cmb_SkinName->currentText(), QStringLiteral("typed"));
    QVERIFY(!state.BackupDone);

    // A root folder that does not exist lists nothing.
    main.Edit_SkinRootFolder->setText(skins + "/missing");
    QCOMPARE(main.Cmb_SkinName->count(), 0);
    QCOMPARE(main.SettingsList.Value("@a"), (skins + "/missing").toStdString());
  }

  void theThumbnailFitsThePanel_data() {
    QTest::addColumn<QSize>("templateSize");
    QTest::addColumn<QRect>("thumbnail");
    QTest::newRow("wide") << QSize(640, 480) << QRect(0, 14, 113, 84);
    QTest::newRow("wider") << QSize(200, 100) << QRect(0, 28, 113, 56);
    QTest::newRow("tall") << QSize(100, 200) << QRect(28, 0, 56, 113);
    QTest::newRow("small square") << QSize(50, 50) << QRect(0, 0, 113, 113);
    QTest::newRow("thin") << QSize(1, 200) << QRect(56, 0, 0, 0);
    QTest::newRow("empty") << QSize(0, 0) << QRect(56, 56, 0, 0);
  }
  void theThumbnailFitsThePanel() {
    QFETCH(QSize, templateSize);
    QFETCH(QRect, thumbnail);
    ProgramFolder folder;
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TABitmap bitmap;
    bitmap.SetBrushColor(0x00FF00);
    bitmap.SetSize(templateSize.width(), templateSize.height());

    windows.main.ShowThumbnail(bitmap);
    const PictureBox& image = *windows.main.Img_Thumbnail;
    QCOMPARE(image.geometry(), thumbnail);
    if (thumbnail.width() > 1 && thumbnail.height() > 1) {
      const QImage& picture = image.Picture();
      QCOMPARE(picture.pixel(0, 0), qRgb(0, 0, 0));
      QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1), qRgb(0, 0, 0));
      QCOMPARE(qGreen(picture.pixel(picture.width() / 2, picture.height() / 2)), 253);
    }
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
};

int RunMainWindowInputsTest(int argc, char** argv) {
  MainWindowInputsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainWindowInputsTest.moc"
