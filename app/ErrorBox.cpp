#include "app/ErrorBox.h"

#include <QMessageBox>

#include "app/SjisText.h"

void ShowErrorBox(QWidget* parent, const QString& message) {
  QMessageBox::critical(parent, QStringLiteral("quorvane"), message);
}

QString ErrorMessage(const std::exception& error) {
  return ToQString(error.what());
}
