/*
 * Lays out a dialog with a content panel above an OK/Cancel button row and keeps the connection
 * for its descendants. The panel and both button pointers are set when the protected constructor
 * ends, so a descendant's constructor can use them.
 */
#include "DB/GUI/TBaseModalDBForm.h"

#include "GUI/DialogButtons.h"

#include "Classes/Instance/IDBConnection.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

const TFormClass& TBaseModalDBForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TBaseModalDBForm, TBaseInstanceForm>(QStringLiteral("TBaseModalDBForm"), {});
  return info;
}

TBaseModalDBForm::TBaseModalDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                   const Ref<IDBConnection>& iDatabase)
    : TBaseModalDBForm(FormClassInfo(), iOwner, iInstance, iDatabase) {}

TBaseModalDBForm::TBaseModalDBForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                   const Ref<IDBConnection>& iDatabase)
    : TBaseInstanceForm(iClass, iOwner, iInstance), fDatabase(iDatabase), pnlMain(new QWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  // The stretch factor gives extra height to the content panel and not to the button row.
  layout->addWidget(pnlMain, 1);
  pnlBottom = AddOKCancelButtons(*this, *layout);
  // The buttons belong to the box created above, so it has to exist before they are looked up.
  btnOk = pnlBottom->button(QDialogButtonBox::Ok);
  btnCancel = pnlBottom->button(QDialogButtonBox::Cancel);
}
