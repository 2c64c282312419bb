#pragma once

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TBaseActionConfigForm.h"

#include <vector>

class IRemoteAction;

// The dialog base of the actions that address a remote: group "Remote" on the options page lists
// the configured remotes of the family's interface as "Remote 1", "Remote 2", ... (the action's
// RemoteID is the index), or "Default remote" when there is none. Family dialogs pass their remote
// interface (RemoteInterface<I>()) to the constructor, which builds the list.
class TBaseRemoteActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  QGroupBox* gbRemote;
  QComboBox* cbRemote;

protected:
  TBaseRemoteActionConfigForm(const TConfigFormClass& iClass, const TSupportedInterface& iRemoteGUID,
                              QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  // An ID beyond the last entry selects the last, a negative one the first.
  void DoLoad() override;
  void DoSave() override;

  Ref<IRemoteAction> RemoteAction() const;

  const TSupportedInterface fRemoteGUID;
  // The remotes behind the entries of cbRemote, in the same order (none behind "Default remote").
  std::vector<Ref<IInterface>> fRemotes;
};

// The remote interface a family's dialog offers.
template <class I>
TSupportedInterface RemoteInterface() {
  return {I::IID, [](const IInterface* iObject) { return dynamic_cast<const I*>(iObject) != nullptr; }};
}
