/*
 * Gives SAS action dialogs a parameter sheet and keeps fCurrentRemote in step with the combo box
 * cbRemote. TakeCurrentRemote sets it after a load and at each change of the selection, before the
 * hook CurrentRemoteChanged runs.
 */
#include "modules/SAS/GUI/TBaseSASActionConfigForm.h"

#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseSASActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseSASActionConfigForm, TBaseRemoteActionConfigForm>(
      QStringLiteral("TBaseSASActionConfigForm"), {});
  return info;
}

TBaseSASActionConfigForm::TBaseSASActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                   void* iData, const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseRemoteActionConfigForm(iClass, RemoteInterface<ISASRemote>(), iOwner, iData, iObject, iInstance) {
  tsParameters = InsertSheet(*pcMain, 0, QStringLiteral("tsParameters"), Translate("Parameters"));
  auto* sheet = new QVBoxLayout(tsParameters);
  fParameterRows = new QFormLayout();
  sheet->addLayout(fParameterRows);
  sheet->addStretch(1);
  QObject::connect(cbRemote, &QComboBox::currentIndexChanged, this, [this] {
    TakeCurrentRemote();
    CurrentRemoteChanged();
  });
}

void TBaseSASActionConfigForm::DoLoad() {
  TBaseRemoteActionConfigForm::DoLoad();
  // Taken explicitly: currentIndexChanged comes only when the index changes, so a load that leaves
  // it as it was sends nothing. CurrentRemoteChanged is not called from here.
  TakeCurrentRemote();
}

void TBaseSASActionConfigForm::TakeCurrentRemote() {
  const int index = cbRemote->currentIndex();
  // Entries of cbRemote and fRemotes share their index; -1, for no selection, gives no remote.
  fCurrentRemote = index >= 0 && index < int(fRemotes.size())
                       ? Supports<ISASRemote>(fRemotes[std::size_t(index)])
                       : Ref<ISASRemote>();
}
