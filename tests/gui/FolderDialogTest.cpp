/*
 * Drives TFolderDialog without a user. Each test installs a runner that is handed the
 * FolderBrowser, works on it in place of a person and returns the dialog code. Execute turns that
 * code into its bool result and, on acceptance, into the new Folder, which the tests then compare.
 * The paths lie in one temporary tree that is made once and shared, so a test must not change it.
 */
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "app/FolderDialog.h"

namespace {

// What the browser showed when it opened, and what the test then did in it.
struct BrowserVisit {
  QString openedAt;
  QString statusAtOpen;
  QString title;
};

}  // namespace

class FolderDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
    // without the tree.
    QVERIFY(temp_.isValid());
    for (const char* name : {"skins", "skins/blue", "other"})
      QVERIFY(QDir(temp_.path()).mkpath(QString::fromLatin1(name)));
  }

  void cancelLeavesFolderAsItWas() {
    TFolderDialog dialog(nullptr);
    dialog.Folder = Path("skins");
    dialog.SetRunner([&](FolderBrowser& browser) {
      // Selecting another folder before rejecting would expose a dialog that writes Folder on
      // selection instead of on acceptance.
      browser.SelectFolder(Path("other"));
      return static_cast<int>(QDialog::Rejected);
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(dialog.Folder, Path("skins"));
  }

  void opensAtAnExistingFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("openedAt");
    const QString skins = Path("skins");
    QTest::newRow("exact path") << skins << skins;
    // Paths are written as on the skin makers' system: "\" separators, any letter case.
    QTest::newRow("backslashes, other case")
        << QDir::toNativeSeparators(temp_.path()) + QStringLiteral("\\SKINS\\Blue")
        << Path("skins/blue");
    // A missing folder and an empty text both open the browser with nothing selected, hence the
    // empty expectation.
    QTest::newRow("missing folder") << Path("missing") << QString();
    QTest::newRow("empty") << QString() << QString();
  }
  void opensAtAnExistingFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, openedAt);
    TFolderDialog dialog(nullptr);
    dialog.Folder = folder;
    // The runner only records; the checks follow Execute, because a failing QCOMPARE does a plain
    // return, which a lambda giving an int cannot contain.
    BrowserVisit visit;
    dialog.SetRunner([&](FolderBrowser& browser) {
      visit.openedAt = browser.SelectedPath();
      visit.statusAtOpen = browser.StatusLabel->text();
      return static_cast<int>(QDialog::Accepted);
    });

    QVERIFY(dialog.Execute());
    QCOMPARE(visit.openedAt, openedAt);
    QCOMPARE(visit.statusAtOpen, openedAt);
    // Confirming at once gives the folder it opened at; with nothing selected, Folder stays.
    QCOMPARE(dialog.Folder, openedAt.isEmpty() ? folder : openedAt);
  }

  void confirmingAnotherFolderGivesItsFullPath() {
    TFolderDialog dialog(nullptr);
    dialog.Title = QStringLiteral("スキンの作成位置");
    dialog.Folder = Path("missing");
    BrowserVisit visit;
    dialog.SetRunner([&](FolderBrowser& browser) {
      visit.title = browser.TitleLabel->text();
      browser.SelectFolder(Path("skins/blue"));
      // Read between two selections: the status text must follow the first one, while the last one
      // alone decides Folder.
      visit.statusAtOpen = browser.StatusLabel->text();
      browser.SelectFolder(Path("other"));
      return static_cast<int>(QDialog::Accepted);
    });

    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.Folder, Path("other"));
    QCOMPARE(visit.title, QStringLiteral("スキンの作成位置"));
    QCOMPARE(visit.statusAtOpen, Path("skins/blue"));
  }

  void theTitleStartsAsTheFolderSelectionText() {
    QCOMPARE(TFolderDialog(nullptr).Title, QStringLiteral("フォルダーの選択"));
  }

 private:
  QString Path(const char* relative) const {
    // filePath only joins texts and does not look at the disk, so Path("missing") works too.
    return QDir::toNativeSeparators(QDir(temp_.path()).filePath(QString::fromLatin1(relative)));
  }

  QTemporaryDir temp_;
};

int RunFolderDialogTest(int argc, char** argv) {
  FolderDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "FolderDialogTest.moc"
