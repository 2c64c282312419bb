#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

class INotificationScriptList;

// The scripting module as other modules reach it (GetModule).
class IScriptingModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{18C5E1CB-273C-44EE-B9E9-02779A6EF0B9}"_guid;

  // Loads, compiles and runs the script file to its end on the calling thread, with the playlist
  // (an IPlaylist, or none) as the script's current playlist; raises on load, compile and run
  // errors. iParameters is reserved: every caller passes an empty text.
  virtual void RunScript(const QString& iFilename, const QString& iParameters,
                         const Ref<IInterface>& iCurrentPlaylist) = 0;
  // The module's background scripts (an empty list in front ends that never start them).
  virtual Ref<INotificationScriptList> GetNotificationScripts() = 0;
};
