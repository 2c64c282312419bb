/*
 * Sets up the line edit with its trailing clear action hidden, and calls OnClick after the base
 * class has handled a left-button release.
 */
#include "DB/GUI/TButtonedEdit.h"

#include "GUI/TPNGStore.h"

#include <QAction>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>

TButtonedEdit::TButtonedEdit(QWidget* iOwner) : QLineEdit(iOwner) {
  setReadOnly(true);
  fRightButton = addAction(
      QIcon(QPixmap::fromImage(PNGStore().GetPNG(QStringLiteral("button_close"), 16, false, false, false)->GetImage())),
      QLineEdit::TrailingPosition);
  fRightButton->setVisible(false);
}

void TButtonedEdit::mouseReleaseEvent(QMouseEvent* iEvent) {
  QLineEdit::mouseReleaseEvent(iEvent);
  // Calling an empty std::function would throw, so OnClick is tested first.
  if (iEvent->button() == Qt::LeftButton && isEnabled() && OnClick) OnClick();
}
