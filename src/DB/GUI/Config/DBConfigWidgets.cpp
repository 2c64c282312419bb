/*
 * Creates small preconfigured widgets for configuration pages; Qt's parent ownership deletes each
 * one together with the iParent it was given.
 */
#include "DB/GUI/Config/DBConfigWidgets.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

QLabel* NewConfigNote(const QString& iText, QWidget* iParent) {
  auto* note = new QLabel(iText, iParent);
  note->setWordWrap(true);
  return note;
}

QPushButton* NewConfigButton(const QString& iText, const char* iName, QWidget* iParent) {
  auto* button = new QPushButton(iText, iParent);
  button->setObjectName(QString::fromLatin1(iName));
  return button;
}
