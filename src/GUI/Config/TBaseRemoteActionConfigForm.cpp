/*
 * Adds a choice of remote to an action's options page. The constructor walks the instance's remote
 * controller once and keeps the remotes that the predicate in fRemoteGUID accepts, so the list is
 * a snapshot that does not follow later changes. DoLoad and DoSave translate between the entry's
 * index and the action's remote ID, after the base class has done its own part.
 */
#include "GUI/Config/TBaseRemoteActionConfigForm.h"

#include "Playlist/IRemoteAction.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Lists/IBaseList.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>

const TConfigFormClass& TBaseRemoteActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseRemoteActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TBaseRemoteActionConfigForm"), {});
  return info;
}

TBaseRemoteActionConfigForm::TBaseRemoteActionConfigForm(const TConfigFormClass& iClass,
                                                         const TSupportedInterface& iRemoteGUID, QWidget* iOwner,
                                                         void* iData, const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(iClass, iOwner, iData, iObject, iInstance), fRemoteGUID(iRemoteGUID) {
  gbRemote = new QGroupBox(Translate("Remote"), tsOptions);
  gbRemote->setObjectName(QStringLiteral("gbRemote"));
  cbRemote = new QComboBox(gbRemote);
  cbRemote->setObjectName(QStringLiteral("cbRemote"));
  cbRemote->setEditable(false);
  (new QVBoxLayout(gbRemote))->addWidget(cbRemote);
  // Index 0 puts the group above whatever the options page already holds.
  if (auto* sheet = qobject_cast<QVBoxLayout*>(tsOptions->layout())) sheet->insertWidget(0, gbRemote);

  const Ref<IRemoteController> remotes = iInstance ? iInstance->GetRemoteController() : Ref<IRemoteController>();
  if (remotes && fRemoteGUID.IsSupportedBy) {
    // The enumerator holds the list's read lock while it walks.
    for (const Ref<IBaseListEnumerator> items = remotes->GetEnumerator(); items->MoveNext();) {
      const Ref<IInterface> remote = items->GetCurrent();
      if (!fRemoteGUID.IsSupportedBy(remote.Get())) continue;
      fRemotes.push_back(remote);
      // The size is taken after the push, so the first match is "Remote 1" at index 0. The number
      // counts accepted remotes, not positions in the controller's list.
      cbRemote->addItem(FormatText(Translate("Remote %d"), {int(fRemotes.size())}));
    }
  }
  // Guarantees at least one entry, which DoLoad's clamp needs: with a count of 0 its upper bound
  // would be -1, below the lower bound 0.
  if (fRemotes.empty()) cbRemote->addItem(Translate("Default remote"));
}

Ref<IRemoteAction> TBaseRemoteActionConfigForm::RemoteAction() const {
  return Supports<IRemoteAction>(Object());
}

void TBaseRemoteActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  if (const Ref<IRemoteAction> action = RemoteAction())
    cbRemote->setCurrentIndex(std::clamp(action->GetRemoteID(), 0, cbRemote->count() - 1));
}

void TBaseRemoteActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  // currentIndex is -1 without a selection; that is stored as 0.
  if (const Ref<IRemoteAction> action = RemoteAction()) action->SetRemoteID(std::max(cbRemote->currentIndex(), 0));
}
