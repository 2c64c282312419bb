/*
 * Edits an IDBPermissions object: a user level, a checklist of general permissions and the
 * permitted stations. The constructor only builds the controls; DoLoad fills the level and the
 * checklist from the object and DoSave writes them back, each after the base class has done its
 * part. The stations field takes another way, bound by name through LinkTo.
 */
#include "DB/GUI/Config/TDBPermissionsConfigForm.h"

#include "DB/IDBPermissions.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

const TConfigFormClass& TDBPermissionsConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDBPermissionsConfigForm, TBaseConfigForm>(
      QStringLiteral("TDBPermissionsConfigForm"), {SupportsObjectAttribute<IDBPermissions>()});
  return info;
}

TDBPermissionsConfigForm::TDBPermissionsConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Edit Permissions"));
  resize(420, 360);
  auto* layout = new QVBoxLayout(pnlMain);
  auto* general = new QGroupBox(Translate("General Settings"), pnlMain);
  cbUserLevel = new QComboBox(general);
  cbUserLevel->setObjectName(QStringLiteral("cbUserLevel"));
  // Adds the levels in the order of their values, because DoLoad and DoSave cast between list
  // index and TDBUserLevel. This needs ulReadOnly to be 0 and no gaps up to ulAdmin; sorting the
  // list or adding a heading entry would store wrong levels.
  for (int level = ulReadOnly; level <= ulAdmin; ++level)
    cbUserLevel->addItem(TEnum<TDBUserLevel>::ToCaption(static_cast<TDBUserLevel>(level)));
  (new QFormLayout(general))->addRow(Translate("User Level:"), cbUserLevel);
  layout->addWidget(general);
  auto* permissions = new QGroupBox(Translate("General Permissions"), pnlMain);
  clbGeneralPermissions = new QListWidget(permissions);
  clbGeneralPermissions->setObjectName(QStringLiteral("clbGeneralPermissions"));
  (new QVBoxLayout(permissions))->addWidget(clbGeneralPermissions);
  layout->addWidget(permissions, 1);
  auto* stations = new QGroupBox(Translate("Permitted Stations (empty = all)"), pnlMain);
  edStations = new QLineEdit(stations);
  edStations->setObjectName(QStringLiteral("edStations"));
  (new QVBoxLayout(stations))->addWidget(edStations);
  layout->addWidget(stations);
  // DoLoad and DoSave below leave this field out, so the link is its only tie to the object.
  LinkTo(edStations, QStringLiteral("Stations"));
}

void TDBPermissionsConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IDBPermissions> permissions = Supports<IDBPermissions>(Object());
  cbUserLevel->setCurrentIndex(static_cast<int>(permissions->GetUserLevel()));
  // Emptied first, so that a repeated load starts from a blank list.
  clbGeneralPermissions->clear();
  TGUIEnumSet<TDBGeneralPermissions>::ToCheckListBox(*clbGeneralPermissions, permissions->GetGeneralPermissions());
}

void TDBPermissionsConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IDBPermissions> permissions = Supports<IDBPermissions>(Object());
  permissions->SetUserLevel(static_cast<TDBUserLevel>(cbUserLevel->currentIndex()));
  // The set is built anew from the check marks and replaces the old one as a whole.
  permissions->SetGeneralPermissions(TGUIEnumSet<TDBGeneralPermissions>::FromCheckListBox(*clbGeneralPermissions));
}
