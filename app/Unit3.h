#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The help window: title, version, notes, credits and the switch of the debug status line.
// One instance, created hidden at start-up; closing it hides it.
class TVersionForm : public QWidget {
  Q_OBJECT

 public:
  explicit TVersionForm(QWidget* parent = nullptr);

  QLabel* const LabelAppTitle;
  QLabel* const LabelVersion;
  QWidget* const Bevel1;
  QCheckBox* const CheckBoxShowDebug;
  QPlainTextEdit* const MemoComment;

 signals:
  // The user ticked (true) or cleared (false) CheckBoxShowDebug.
  void ShowDebugClicked(bool ticked);

 private:
  void FormCreate();
  void CheckBoxShowDebugClick();
};
