#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

#include "app/OwnerDrawComboBox.h"
#include "engine/Fs.h"
#include "imaging/ABitmap.h"
#include "tests/gui/MainWindowFixture.h"

namespace {

QByteArray Lines(std::initializer_list<const char*> lines) {
  QByteArray text;
  for (const char* line : lines)
    text += QByteArray(line) + "\r\n";
  return text;
}

QByteArray PositionLine(const QWidget& window) {
  return "position=" + QByteArray::number(window.pos().x()) + "," +
         QByteArray::number(window.pos().y()) + ",0x0";
}

// Every write fails half-way, as on a full disk.
class FullDisk : public Fs::WriteFaults {
 public:
  std::optional<size_t> FailAfter(std::string_view, size_t size) override { return size / 2; }
};

}  // namespace

class SettingsFileTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { ClearDebugTarget(); }

  void aStoredFileIsAppliedAndRewrittenInPlace() {
    ProgramFolder folder;
    folder.Write(QStringLiteral("sprites.qvl"), "a.bmp=0,0,1x1\r\n");
    TABitmap picture(4, 2);
    SaveImageFile(folder.File(QStringLiteral("tmpl.png")).toStdString(), picture, 7);
    const QByteArray templateFile = folder.File(QStringLiteral("tmpl.png")).toUtf8();
    const QByteArray stored =
        Lines({"; written by hand", "", "[Quorvane]", ("TemplateFile=" + templateFile).data(),
               "templatefile=second", "rootfolder=c:\\nowhere", "skinname=mine",
               "pixelformat=16BIT", "@sprites=c:\\old", "@gone=c:\\gone", "@Sprites=c:\\case",
               "position=-4,10,0x0", "format=sprites"});
    folder.Write(QStringLiteral("quorvane.ini"), stored);
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    TMainForm& main = windows.main;

    QCOMPARE(main.Edit_TemplateFileName->text(), QString::fromUtf8(templateFile));
    QCOMPARE(main.Edit_SkinRootFolder->text(), QStringLiteral("c:\\nowhere"));
    QCOMPARE(main.Cmb_SkinName->currentText(), QStringLiteral("mine"));
    QCOMPARE(main.Cmb_PixelFormat->currentText(), QStringLiteral("16bit"));
    QCOMPARE(main.Cmb_qvlFile->currentText(), QStringLiteral("sprites"));
    QCOMPARE(main.pos(), QPoint(-4, 10));
    QCOMPARE(state.WorkBitmap.Width(), 4);
    QCOMPARE(main.OpenDialog1->directory().absolutePath(),
             QDir(folder.File(QString())).absolutePath());
    // The format's remembered folder waits for the user's choice of it.
    QCOMPARE(main.Edit_SkinRootFolder->text(), QStringLiteral("c:\\nowhere"));

    main.Edit_TemplateFileName->setText(QStringLiteral("new.png"));
    main.Cmb_SkinName->setEditText(QString());
    QVERIFY(main.close());
    // Lines keep their places; the root folder stored at start-up without a format ("@") and
    // the folders of unknown formats are gone, the letter case of names included.
    QCOMPARE(
        folder.Read(QStringLiteral("quorvane.ini")),
        Lines({"; written by hand", "", "[Quorvane]", "templatefile=new.png", "templatefile=second",
               "rootfolder=c:\\nowhere", "pixelformat=16bit", "@sprites=c:\\old"}) +
            PositionLine(main) + "\r\n" + Lines({"format=sprites"}));
  }

  void aFailedWriteKeepsTheWindowOpenAndTheOldFileWhole() {
    ProgramFolder folder;
    const QByteArray stored = Lines({"[Quorvane]", "skinname=old", "position=3,4,0x0"});
    folder.Write(QStringLiteral("quorvane.ini"), stored);
    AppState state = StateWithDefaultCaptions();
    Windows windows(state, folder);
    windows.main.show();
    windows.main.Cmb_SkinName->setEditText(QStringLiteral("new"));
    {
      FullDisk fullDisk;
      Fs::ScopedWriteFaults faults(fullDisk);
      bool closed = true;
      const QString shown = ErrorBoxTextDuring([&] { closed = windows.main.close(); });
      QVERIFY2(shown.contains(QStringLiteral("quorvane.ini")), qPrintable(shown));
      QVERIFY(!closed);
      QVERIFY(windows.main.isVisible());
      QCOMPARE(folder.Read(QStringLiteral("quorvane.ini")), stored);
      QVERIFY(!state.CaptionList.Empty());
    }
    // Closing again stores the settings again and writes them.
    QVERIFY(windows.main.close());
    QVERIFY(folder.Read(QStringLiteral("quorvane.ini")).contains("skinname=new\r\n"));
  }
};

int RunSettingsFileTest(int argc, char** argv) {
  SettingsFileTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SettingsFileTest.moc"
