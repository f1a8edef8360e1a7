#include "app/WindowFont.h"

#include <QStringList>

QFont WindowFont() {
  QFont font;
  // The first name is how Japanese Windows lists the font, the second its English name; the
  // others stand in for it on systems without it.
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(12);
  return font;
}
