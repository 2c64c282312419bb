/*
 * Answers modal dialogs from within their own event loop: a polling timer looks for the active
 * modal widget and passes it to the waiting callback. It has to be armed before the call that
 * opens the dialog, because exec() blocks the caller. Pending timers are children of the
 * application and are found again by their shared object name.
 */
#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kAnswerTimer = QStringLiteral("ModalAnswer");

}  // namespace

void AnswerNextModal(std::function<void(QWidget* iDialog)> iAnswer) {
  auto* timer = new QTimer(QApplication::instance());
  timer->setObjectName(kAnswerTimer);
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, iAnswer] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) return;
    // Stopped before the answer runs, so an event loop started by the answer cannot fire it again.
    // deleteLater() is needed because this lambda belongs to the timer's own connection.
    timer->stop();
    timer->deleteLater();
    iAnswer(dialog);
  });
  timer->start();
}

void ForgetUnusedModalAnswers() {
  for (QTimer* timer : QApplication::instance()->findChildren<QTimer*>(kAnswerTimer, Qt::FindDirectChildrenOnly)) {
    timer->stop();
    timer->deleteLater();
  }
}

QString DialogText(QWidget* iDialog);
void ClickButton(QWidget* iDialog, const QString& iText) {
  for (QAbstractButton* button : iDialog->findChildren<QAbstractButton*>()) {
    // Mnemonic marks are dropped before comparing, so "&OK" matches "OK".
    if (QString(button->text()).remove('&') == iText) {
      button->click();
      return;
    }
  }
  QStringList buttons;
  for (QAbstractButton* button : iDialog->findChildren<QAbstractButton*>()) buttons << button->text();
  ADD_FAILURE() << "no button " << iText.toStdString() << " in " << iDialog->metaObject()->className() << " '"
                << iDialog->objectName().toStdString() << "' buttons [" << buttons.join('|').toStdString() << "] text ["
                << DialogText(iDialog).toStdString() << "] visible " << iDialog->isVisible();
  // The test goes on instead of waiting for an answer that never comes.
  if (auto* dialog = qobject_cast<QDialog*>(iDialog)) dialog->reject();
}

QString DialogText(QWidget* iDialog) {
  QStringList texts;
  for (const QLabel* label : iDialog->findChildren<QLabel*>())
    if (!label->text().isEmpty()) texts.append(label->text());
  return texts.join('\n');
}
