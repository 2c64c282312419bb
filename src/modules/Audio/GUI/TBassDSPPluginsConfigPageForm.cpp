/*
 * Extends a general object list editor with two level meters, one for the signal entering a
 * plug-in chain and one for the signal leaving it. A host gets a page from Create and passes the
 * chain to SetList, which feeds both the list and the meters; the destructor detaches the meters
 * again.
 */
#include "modules/Audio/GUI/TBassDSPPluginsConfigPageForm.h"

#include "modules/Audio/GUI/TDSPLevelPanel.h"
#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Audio/IBassDSPPluginList.h"

#include "GUI/Config/TConfigPageFormClass.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Playlist/IAudioSource.h"

#include <QVBoxLayout>

const TConfigPageFormClass& TBassDSPPluginsConfigPageForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TBassDSPPluginsConfigPageForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TBassDSPPluginsConfigPageForm"), {});
  return info;
}

QString TBassDSPPluginsConfigPageForm::GetPath() {
  throw Exception(Translate("Invalid call"));
}

TBassDSPPluginsConfigPageForm* TBassDSPPluginsConfigPageForm::Create(QWidget* iOwner,
                                                                     const Ref<IInstanceData>& iInstance) {
  // The cast holds because FormClassInfo declares this very class as the one to create.
  return static_cast<TBassDSPPluginsConfigPageForm*>(FormClassInfo().CreatePage(iOwner, false, iInstance));
}

// The meter pointers are taken from the panels, so the panels must stay declared before them in
// the class. The base constructor must already have given pnlMain a layout.
TBassDSPPluginsConfigPageForm::TBassDSPPluginsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                             const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      pnlLevelIn(new TDSPLevelPanel(pnlMain, iInstance, Translate("In"), QStringLiteral("pnlLevelIn"))),
      pnlLevelOut(new TDSPLevelPanel(pnlMain, iInstance, Translate("Out"), QStringLiteral("pnlLevelOut"))),
      fPeakmeterIn(pnlLevelIn->Meter),
      fPeakmeterOut(pnlLevelOut->Meter) {
  pnlMain->layout()->addWidget(pnlLevelIn);
  pnlMain->layout()->addWidget(pnlLevelOut);
  fAddImmediately = true;
}

TBassDSPPluginsConfigPageForm::~TBassDSPPluginsConfigPageForm() {
  // The meters let go of their probes while the chain they sit on is still there.
  fPeakmeterIn->SetLevelInfo({});
  fPeakmeterOut->SetLevelInfo({});
}

// A list that is not a plug-in chain, or no list, yields a null chain; both meters then get an
// empty source, which also drops that of the previous chain.
void TBassDSPPluginsConfigPageForm::SetList(const Ref<IBaseList>& iList) {
  TConfigObjectListConfigPageForm::SetList(iList);
  const Ref<IBassDSPPluginList> chain = Supports<IBassDSPPluginList>(iList);
  fPeakmeterIn->SetLevelInfo(chain ? chain->GetLevelBefore() : Ref<ILevelInfo>());
  fPeakmeterOut->SetLevelInfo(chain ? chain->GetLevelAfter() : Ref<ILevelInfo>());
}
