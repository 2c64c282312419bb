#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// The encoder's connection list, placed by the encoder's page on its tab "Connections": connections
// of every registered kind are added, configured in their dialogs, switched on and off and
// removed on the running encoder's list. No page of the configuration tree.
class TEncoderConnectionsConfigPageForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  // The page is placed by the encoder's page: raises "Invalid call".
  static QString GetPath();

  TEncoderConnectionsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

protected:
  // Edits the encoder's list; raises "Encoder not available" in an instance without the encoder.
  void FormCreate() override;
  void CreateTreeView() override;
};
