#pragma once

#include "Classes/Config/IConfigObjectList.h"

// The background scripts of the scripting module (INotificationScript entries), stored as the
// numbered "NotificationScript" sections of category "scripting".
class INotificationScriptList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{948606A0-8914-4F00-B932-5DD93EDD8B80}"_guid;
};
