/*
 * Diverts Return and Enter from the line edit's own key handling to a callback.
 */
#include "modules/Audio/GUI/TReturnKeyEdit.h"

#include <QKeyEvent>

void TReturnKeyEdit::keyPressEvent(QKeyEvent* iEvent) {
  if (iEvent->key() != Qt::Key_Return && iEvent->key() != Qt::Key_Enter) {
    QLineEdit::keyPressEvent(iEvent);
    return;
  }
  iEvent->accept();
  if (OnReturn) OnReturn();
}
