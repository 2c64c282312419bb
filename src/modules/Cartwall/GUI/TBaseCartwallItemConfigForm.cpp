/*
 * Builds the tabbed cart dialog and moves a cart's options between the cart and a check list.
 * DoLoad fills the list from the configured object and DoSave writes the checked set back.
 * Descendants pass their own form class to the protected constructor and can add further tabs to
 * pcMain once it has run.
 */
#include "modules/Cartwall/GUI/TBaseCartwallItemConfigForm.h"

#include "Playlist/ICartwallItem.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/Translate.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseCartwallItemConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseCartwallItemConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseCartwallItemConfigForm"), {SupportsObjectAttribute<ICartwallItem>()});
  return info;
}

// Used when this dialog is created as itself; it delegates with this class's own form information.
TBaseCartwallItemConfigForm::TBaseCartwallItemConfigForm(QWidget* iOwner, void* iData,
                                                         const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseCartwallItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TBaseCartwallItemConfigForm::TBaseCartwallItemConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                         void* iData, const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setObjectName(QStringLiteral("CartwallItemConfigForm"));
  setWindowTitle(Translate("Cart Settings"));
  resize(480, 360);
  // Created here so that it exists before a descendant's constructor body adds its pages.
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  auto* general = new QWidget(pcMain);
  pcMain->addTab(general, Translate("General"));
  auto* options = new QGroupBox(Translate("Options"), general);
  clbOptions = new QListWidget(options);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  (new QVBoxLayout(options))->addWidget(clbOptions);
  (new QVBoxLayout(general))->addWidget(options);
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
}

// The inherited load runs first; an object without ICartwallItem leaves the check list as it was.
void TBaseCartwallItemConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  if (const Ref<ICartwallItem> cart = Supports<ICartwallItem>(Object()))
    TGUIEnumSet<TCartwallItemOptions>::ToCheckListBox(*clbOptions, cart->GetOptions());
}

// The set built from the check list replaces the cart's options as a whole, so it does not merge
// with options changed elsewhere while the dialog was open.
void TBaseCartwallItemConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  if (const Ref<ICartwallItem> cart = Supports<ICartwallItem>(Object()))
    cart->SetOptions(TGUIEnumSet<TCartwallItemOptions>::FromCheckListBox(*clbOptions));
}
