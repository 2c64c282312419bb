/*
 * Narrows the remote action dialog to one remote interface and puts an empty sheet in front.
 * Derived dialogs place their controls on tsParameters, which exists as soon as this constructor
 * has run.
 */
#include "modules/Axia/GUI/TBaseLivewireActionConfigForm.h"

#include "modules/Axia/IAxiaRemote.h"

#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QTabWidget>

const TConfigFormClass& TBaseLivewireActionConfigForm::FormClassInfo() {
  // Names no supported object interface; a concrete dialog declares the action it edits.
  static const auto info = TConfigFormClass::Declare<TBaseLivewireActionConfigForm, TBaseRemoteActionConfigForm>(
      QStringLiteral("TBaseLivewireActionConfigForm"), {});
  return info;
}

TBaseLivewireActionConfigForm::TBaseLivewireActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                             void* iData, const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseRemoteActionConfigForm(iClass, RemoteInterface<IAxiaRemote>(), iOwner, iData, iObject, iInstance) {
  tsParameters = InsertSheet(*pcMain, 0, QStringLiteral("tsParameters"), Translate("Parameters"));
}
