#include "app/SjisText.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

QString ToQString(std::string_view sjis) {
  QStringDecoder decoder("Shift_JIS");
  return decoder.decode(QByteArrayView(sjis.data(), static_cast<qsizetype>(sjis.size())));
}

std::string ToSjis(const QString& text) {
  QStringEncoder encoder("Shift_JIS");
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
