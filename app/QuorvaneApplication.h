#pragma once

#include <QApplication>

// The application object. Besides the handlers that guard themselves (RunHandler), any error
// that still escapes an event's delivery is caught here, shown in the error box, and the
// program goes on.
class QuorvaneApplication : public QApplication {
 public:
  QuorvaneApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};
