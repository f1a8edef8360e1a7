#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "engine/AppMain.h"
#include "engine/AppUtils.h"

// A program folder of its own for each test: layouts, settings file, templates.
class ProgramFolder {
 public:
  // The folder with its trailing separator, as the window takes it.
  std::string Path() const { return dir_.path().toStdString() + "/"; }
  QString File(const QString& name) const { return dir_.filePath(name); }

  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(File(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
      qFatal("cannot write the test file %s", qPrintable(name));
  }
  QByteArray Read(const QString& name) const {
    QFile file(File(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir dir_;
};

inline AppState StateWithDefaultCaptions() {
  AppState state;
  state.CaptionList.SetText(DefaultCaptions);
  return state;
}

// The three windows as start-up makes them, in its order.
struct Windows {
  Windows(AppState& state, const ProgramFolder& folder)
      : main(state, folder.Path()), report(state.CaptionList) {
    main.AttachWindows(report, help);
  }
  TMainForm main;
  TReportForm report;
  TVersionForm help;
};

// Runs action, answering every message box it opens in turn: a question box takes the next of
// answers (Yes for true; No once they run out), any other box is closed. Gives the boxes'
// texts in order.
inline QStringList MessageBoxTextsDuring(const std::function<void()>& action,
                                         QList<bool> answers = {}) {
  QStringList texts;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
      return;
    texts << box->text();
    if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
      const bool answer = !answers.isEmpty() && answers.takeFirst();
      (answer ? yes : box->button(QMessageBox::No))->click();
    } else {
      box->close();
    }
  });
  poll.start(10);
  action();
  return texts;
}

// Runs action, which must open the error box; gives the box's text and closes it.
inline QString ErrorBoxTextDuring(const std::function<void()>& action) {
  QString text = QStringLiteral("<no error box>");
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      box->close();
    }
  });
  action();
  return text;
}
