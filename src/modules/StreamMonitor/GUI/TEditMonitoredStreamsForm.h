#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// The monitored streams, placed by the stream monitor's page on its tab "Streams": streams are
// added, configured, switched on and off and removed on the module's live list. No page of the
// configuration tree.
class TEditMonitoredStreamsForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  // The page is placed by the stream monitor's page: raises "Invalid call".
  static QString GetPath();

  TEditMonitoredStreamsForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

protected:
  // Edits the module's list; raises "Module not found" without the stream monitor.
  void FormCreate() override;
  void CreateTreeView() override;
};
