#pragma once

#include "modules/REST/TBaseRESTPlugin.h"

// Read-only status of the instance: GET "/status/onair" (the on-air flag), GET "/runtimedata/<name>"
// (a runtime data value, empty for an unknown name) and GET "/bugreport" (a text report of the
// process).
class TGeneralReadRESTPlugin : public TBaseRESTPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TGeneralReadRESTPlugin(const Ref<IInstanceData>& iInstance);

  void HandleRequestRaw(const TRawRESTRequest& iRequest, TRawRESTResponse& oResponse) override;
};
