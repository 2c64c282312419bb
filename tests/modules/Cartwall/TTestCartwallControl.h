#pragma once

#include "modules/Cartwall/TCartwallControl.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"

// The engine on a grid of the test's size, its default cart size open to the test.
class TTestCartwallControl : public TCartwallControl {
public:
  explicit TTestCartwallControl(const Ref<IInstanceData>& iInstance, int iWidth = 3, int iHeight = 2)
      : TCartwallControl(Configured(iInstance, iWidth, iHeight)) {}

  void SetDefaultSize(int iWidth, int iHeight) {
    TUpdateGuard guard(*this);
    SetDefaultWidth(iWidth);
    SetDefaultHeight(iHeight);
  }

private:
  // The engine reads its grid from the configuration once, as it is made.
  static const Ref<IInstanceData>& Configured(const Ref<IInstanceData>& iInstance, int iWidth, int iHeight) {
    const Ref<IConfiguration> config = iInstance->GetConfig();
    config->WriteInteger(kInstanceCategory, QStringLiteral("Cartwall"), QStringLiteral("PlayerCountX"), iWidth);
    config->WriteInteger(kInstanceCategory, QStringLiteral("Cartwall"), QStringLiteral("PlayerCountY"), iHeight);
    return iInstance;
  }
};
