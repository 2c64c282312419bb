/*
 * Binds the shared remote-action dialog to DHD: the form class is declared for objects that
 * support IDHDAction, and the base form gets IDHDRemote as the kind of remote to work with.
 */
#include "modules/DHD/GUI/TBaseDHDActionConfigForm.h"

#include "modules/DHD/IDHDActions.h"
#include "modules/DHD/IDHDRemote.h"

const TConfigFormClass& TBaseDHDActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseDHDActionConfigForm, TBaseRemoteActionConfigForm>(
      QStringLiteral("TBaseDHDActionConfigForm"), {SupportsObjectAttribute<IDHDAction>()});
  return info;
}

TBaseDHDActionConfigForm::TBaseDHDActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseDHDActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Subclasses pass their own form class through here, while the public constructor above passes
// this one's; both end up with the same remote interface.
TBaseDHDActionConfigForm::TBaseDHDActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                                   const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseRemoteActionConfigForm(iClass, RemoteInterface<IDHDRemote>(), iOwner, iData, iObject, iInstance) {}
