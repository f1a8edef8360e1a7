#pragma once

#include <QImage>
#include <QWidget>

class TABitmap;

// A control that owns one picture and shows it centred in itself, never scaled; a picture
// larger than the control is clipped on every side alike.
class PictureBox : public QWidget {
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  QImage& Picture() { return picture_; }
  void SetPicture(QImage picture);
  // Resizes the control to its picture's size.
  void FitToPicture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// The colour bytes of a working bitmap as an opaque image; its transparency bytes are left out.
QImage ToQImage(const TABitmap& bitmap);
