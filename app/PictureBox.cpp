#include "app/PictureBox.h"

#include <QPainter>
#include <utility>

#include "imaging/ABitmap.h"

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  update();
}

void PictureBox::FitToPicture() {
  resize(picture_.size());
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull())
    return;
  QPainter painter(this);
  painter.drawImage(QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2),
                    picture_);
}

QImage ToQImage(const TABitmap& bitmap) {
  if (bitmap.Width() == 0 || bitmap.Height() == 0)
    return QImage();
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* source = bitmap.ScanLine(y);
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int32_t x = 0; x < bitmap.Width(); ++x, source += 4)
      target[x] = qRgb(source[2], source[1], source[0]);
  }
  return image;
}
