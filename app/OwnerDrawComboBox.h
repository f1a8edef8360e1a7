#pragma once

#include <QComboBox>
#include <QStyleOptionViewItem>
#include <functional>

class QPainter;

// A drop-down list without typing whose items its owner draws: the items of the open list and
// the face of the closed box alike, all at one fixed height.
class OwnerDrawComboBox : public QComboBox {
 public:
  // Draws item index into rect: its background filled, in the colours of its state.
  using DrawItem =
      std::function<void(int index, QPainter& painter, const QRect& rect, bool selected)>;

  OwnerDrawComboBox(int itemHeight, QWidget* parent);

  void SetDrawItem(DrawItem draw) { drawItem_ = std::move(draw); }
  int ItemHeight() const { return itemHeight_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class OwnerDrawDelegate;
  void Draw(int index, QPainter& painter, const QRect& rect, bool selected) const;

  int itemHeight_;
  DrawItem drawItem_;
};
