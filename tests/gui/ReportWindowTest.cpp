/*
 * Takes the report window through whole jobs by calling its Logic() and reads the controls
 * afterwards. A job starts with BeginJob, which shows the window and clears what an earlier job
 * left, goes on with messages, progress, previews and failures, and ends with FinishJob. That last
 * call leaves either the last preview or the list of failures in view, together with the OK
 * button. The preview tests use bitmaps whose colours encode their own coordinates, so a pixel on
 * screen tells which bitmap pixel landed there.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "app/PictureBox.h"
#include "app/Unit2.h"
#include "engine/AppUtils.h"
#include "tests/support/WindowTestPictures.h"

namespace {

QRgb Coded(int x, int y) {
  // qRgb keeps 8 bits of each value, so colours name a position uniquely only for coordinates up
  // to 255; the largest bitmap here, 250 x 200, stays within that.
  return qRgb(x, y, 7);
}

NameValueList DefaultCaptionList() {
  NameValueList captions;
  captions.SetText(DefaultCaptions);
  return captions;
}

}  // namespace

class ReportWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void runWithoutFailuresEndsOverTheLastPreview() {
    const NameValueList captions = DefaultCaptionList();
    TReportForm report(captions);
    // The two names make the title "source >> target", and the number becomes the progress bar's
    // maximum.
    report.Logic().BeginJob(kJapaneseName, "blue", 40);
    QCOMPARE(report.windowTitle(), QStringLiteral("テンプレ.bmp >> blue"));
    QVERIFY(report.isVisible());
    QCOMPARE(report.ProgressBar1->maximum(), 40);
    QCOMPARE(report.ProgressBar1->value(), 0);

    report.Logic().SetMessage("menu\\bar.bmp");
    report.Logic().SetProgress(15);
    QCOMPARE(report.MessageLabel->text(), QStringLiteral("menu\\bar.bmp"));
    QCOMPARE(report.ProgressBar1->value(), 15);
    report.Logic().ShowPreview(CodedBitmap(20, 10));
    report.Logic().FinishJob(40);

    QCOMPARE(report.MessageLabel->text(), QStringLiteral("Complete!"));
    QCOMPARE(report.ProgressBar1->value(), 40);
    QVERIFY(report.OkButton->isVisible());
    // focusWidget names the child that holds the focus within the window, so the check does not
    // need the window to be the active one.
    QCOMPARE(report.focusWidget(), report.OkButton);
    QVERIFY(!report.ReportArea->isVisible());
    QVERIFY(report.WorkedImage->isVisible());
    // The preview keeps the bitmap's own size, with no scaling to the control.
    QCOMPARE(report.WorkedImage->Picture().size(), QSize(20, 10));

    report.OkButton->click();
    QVERIFY(!report.isVisible());
  }

  void runWithFailuresShowsTheSummaryFirst_data() {
    QTest::addColumn<bool>("defaultCaptions");
    QTest::addColumn<QStringList>("expected");
    // The first line has the number of AddFailure calls and the job's total; the failures follow
    // in the order they were added.
    QTest::newRow("default captions")
        << true
        << QStringList{QStringLiteral("3枚失敗(合計40)"),
                       QStringLiteral("menu\\bar.bmp...不正な範囲指定"),
                       QStringLiteral("Line12...不正な範囲指定"),
                       QStringLiteral("テンプレ.bmp...書込禁止か不正なパス")};
    // Missing captions become empty texts, so just the numbers, brackets, names and dots remain:
    // "3(40)".
    QTest::newRow("empty caption table")
        << false
        << QStringList{QStringLiteral("3(40)"), QStringLiteral("menu\\bar.bmp..."),
                       QStringLiteral("Line12..."), QStringLiteral("テンプレ.bmp...")};
  }
  void runWithFailuresShowsTheSummaryFirst() {
    QFETCH(bool, defaultCaptions);
    QFETCH(QStringList, expected);
    const NameValueList captions = defaultCaptions ? DefaultCaptionList() : NameValueList();
    TReportForm report(captions);
    report.Logic().BeginJob("template.bmp", "blue", 40);
    report.Logic().AddFailure("menu\\bar.bmp", CaptionKey::EFBadRectangle);
    report.Logic().AddFailure("Line12", CaptionKey::EFBadRectangle);
    report.Logic().AddFailure(kJapaneseName, CaptionKey::EFCreateError);
    report.Logic().FinishJob(40);

    // Comparing the whole list of lines also catches a wrong order or an extra line at the end.
    QCOMPARE(report.ReportArea->toPlainText().split(QLatin1Char('\n')), expected);
    QVERIFY(report.ReportArea->isVisible());
    QVERIFY(!report.WorkedImage->isVisible());
    QVERIFY(report.OkButton->isVisible());
    QCOMPARE(report.focusWidget(), report.OkButton);
  }

  void secondBeginJobResetsEverything() {
    const NameValueList captions = DefaultCaptionList();
    TReportForm report(captions);
    report.Logic().BeginJob("template.bmp", "blue", 40);
    // The first job moves the bar, the picture, the list and the button away from their starting
    // state, so that each reset below has something to undo.
    report.Logic().SetProgress(30);
    report.Logic().ShowPreview(CodedBitmap(20, 10));
    report.Logic().AddFailure("menu\\bar.bmp", CaptionKey::EFUnknown);
    report.Logic().FinishJob(40);

    report.Logic().BeginJob("blue", "template.bmp", 80);
    QCOMPARE(report.windowTitle(), QStringLiteral("blue >> template.bmp"));
    QVERIFY(!report.OkButton->isVisible());
    QVERIFY(!report.ReportArea->isVisible());
    QVERIFY(report.ReportArea->toPlainText().isEmpty());
    QVERIFY(report.WorkedImage->isVisible());
    QCOMPARE(report.ProgressBar1->value(), 0);
    QCOMPARE(report.ProgressBar1->maximum(), 80);
    QVERIFY(report.MessageLabel->text().isEmpty());

    const QImage& picture = report.WorkedImage->Picture();
    // The size differs from the 20 x 10 preview of the first job: the picture is a fresh one, as
    // large as the control and filled with the button colour.
    QCOMPARE(picture.size(), QSize(224, 131));
    // Taken from the palette because the colour depends on the style in use.
    const QRgb face = report.palette().color(QPalette::Button).rgb();
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        QCOMPARE(picture.pixel(x, y), face);

    // A run without failures after one with failures ends without the list.
    report.Logic().FinishJob(0);
    QVERIFY(!report.ReportArea->isVisible());
    QVERIFY(report.WorkedImage->isVisible());
  }

  void showPreviewIsCentredAndNotScaled_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("origin");  // where the bitmap's (0, 0) lands in the control
    // Half the space left over: (224 - 20) / 2 = 102 and (131 - 10) / 2 = 60.5, cut to 60.
    QTest::newRow("smaller") << QSize(20, 10) << QPoint(102, 60);
    // The same sum turns negative: (224 - 250) / 2 = -13 and (131 - 200) / 2 = -34.5, which rounds
    // towards zero to -34.
    QTest::newRow("larger, clipped") << QSize(250, 200) << QPoint(-13, -34);
  }
  void showPreviewIsCentredAndNotScaled() {
    QFETCH(QSize, size);
    QFETCH(QPoint, origin);
    const NameValueList captions = DefaultCaptionList();
    TReportForm report(captions);
    report.Logic().BeginJob("template.bmp", "blue", 1);
    report.Logic().ShowPreview(CodedBitmap(size.width(), size.height()));

    const QImage shown = report.WorkedImage->grab().toImage();
    QCOMPARE(shown.size(), QSize(224, 131));
    for (const QPoint& at :
         {QPoint(0, 0), QPoint(5, 3), QPoint(size.width() - 1, size.height() - 1)}) {
      const QPoint onScreen = origin + at;
      // For the larger bitmap the three points land outside the control, for example (249, 199) at
      // (236, 165), so that row rests on the check after the loop.
      if (shown.rect().contains(onScreen))
        QCOMPARE(shown.pixel(onScreen), Coded(at.x(), at.y()));
    }
    // For the smaller bitmap the pixel just left of it, (101, 60), must show the background. For
    // the larger one the control's corner must show bitmap pixel (13, 34), the first one not
    // clipped.
    if (origin.x() > 0)
      QCOMPARE(shown.pixel(origin.x() - 1, origin.y()),
               report.palette().color(QPalette::Button).rgb());
    else
      QCOMPARE(shown.pixel(0, 0), Coded(-origin.x(), -origin.y()));
  }
};

int RunReportWindowTest(int argc, char** argv) {
  ReportWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ReportWindowTest.moc"
