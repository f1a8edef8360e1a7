#include "app/WindowFont.h"

#include <QStringList>

QFont WindowFont(const FontRequest& request) {
  QFont font;
  // After the requested name (how Japanese Windows lists the font), its English name; the
  // others stand in for it on systems without it.
  font.setFamilies(
      {QString::fromUtf8(request.Face.data(), static_cast<qsizetype>(request.Face.size())),
       QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
       QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(request.PixelHeight);
  if (request.Bold)
    font.setBold(true);
  if (request.Underline)
    font.setUnderline(true);
  return font;
}
