/*
 * Builds the translated OK and Cancel buttons of a dialog and connects them to it.
 */
#include "GUI/DialogButtons.h"

#include "Classes/Base/Translate.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox* AddOKCancelButtons(QDialog& ioDialog, QBoxLayout& ioLayout, std::function<void()> iOnOK) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ioDialog);
  buttons->button(QDialogButtonBox::Ok)->setText(Translate("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Translate("Cancel"));
  // With a callback, OK is not connected to accept, so the dialog stays open unless the callback
  // closes it. This allows input to be checked first.
  if (iOnOK)
    QObject::connect(buttons, &QDialogButtonBox::accepted, &ioDialog, std::move(iOnOK));
  else
    QObject::connect(buttons, &QDialogButtonBox::accepted, &ioDialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &ioDialog, &QDialog::reject);
  ioLayout.addWidget(buttons);
  return buttons;
}
