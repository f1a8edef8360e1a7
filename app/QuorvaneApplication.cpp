#include "app/QuorvaneApplication.h"

#include "app/ErrorBox.h"
#include "app/WindowFont.h"

QuorvaneApplication::QuorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("quorvane"));
  setFont(WindowFont());
}

bool QuorvaneApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunHandler(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
  return handled;
}
