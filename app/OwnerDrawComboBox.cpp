#include "app/OwnerDrawComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

// Hands the drawing of the open list's items back to the box.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  explicit OwnerDrawDelegate(OwnerDrawComboBox& box) : QStyledItemDelegate(&box), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    box_.Draw(index.row(), *painter, option.rect, option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), box_.ItemHeight()};
  }

 private:
  OwnerDrawComboBox& box_;
};

OwnerDrawComboBox::OwnerDrawComboBox(int itemHeight, QWidget* parent)
    : QComboBox(parent), itemHeight_(itemHeight) {
  setItemDelegate(new OwnerDrawDelegate(*this));
}

void OwnerDrawComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0)
    return;
  const QRect face =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  Draw(currentIndex(), painter, face, hasFocus());
}

void OwnerDrawComboBox::Draw(int index, QPainter& painter, const QRect& rect, bool selected) const {
  if (!drawItem_)
    return;
  painter.save();
  painter.setClipRect(rect);
  drawItem_(index, painter, rect, selected);
  painter.restore();
}
