#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

class TDSPLevelPanel;
class TPeakmeter;

// The editor of a DSP plug-in chain (IBassDSPPluginList), placed by the dialogs that own a chain
// (encoders, their inputs, the mixdown) on one of their tabs: the plug-ins in order with Add,
// Remove, Configure, moves, Import and Export, and the "In" and "Out" meters of the signal in
// front of and behind the whole chain (empty while the chain is not attached). A new plug-in joins
// the chain before its dialog opens, so a running chain plays it at once; cancelling the dialog
// takes it out again. No page of the configuration tree. Main thread only.
class TBassDSPPluginsConfigPageForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  // The page is placed by its hosts: raises "Invalid call".
  static QString GetPath();
  // A new page; the host puts it into a layout of iOwner and hands it a chain with SetList.
  static TBassDSPPluginsConfigPageForm* Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TBassDSPPluginsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TBassDSPPluginsConfigPageForm() override;

  // Shows the chain and feeds the meters from it (none: no chain, empty meters).
  void SetList(const Ref<IBaseList>& iList) override;

  TDSPLevelPanel* const pnlLevelIn;
  TDSPLevelPanel* const pnlLevelOut;
  TPeakmeter* const fPeakmeterIn;
  TPeakmeter* const fPeakmeterOut;
};
