#pragma once

#include "GUI/Config/TBaseToolWindowForm.h"

class TMonitoredStreamListTreeView;

// The screen object "StreamMonitorStatus": the monitored streams with their states over the whole
// window. A double click asks the host to open the stream monitor's configuration page.
class TStreamMonitorToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  // Raises "Module not found" when the instance has no stream monitor.
  TStreamMonitorToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TMonitoredStreamListTreeView* const fTreeView;
};
