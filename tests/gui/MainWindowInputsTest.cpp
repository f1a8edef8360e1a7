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
