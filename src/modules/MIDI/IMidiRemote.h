#pragma once

#include "modules/MIDI/IMidiCommand.h"

#include "Classes/Instance/IRemote.h"

// "MIDI": messages of one MIDI input device run the commands of the remote that match them.
class IMidiRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{8AFF3080-7648-4ADF-8FB6-BBECDD7F5A6C}"_guid;

  // The input device number of the MIDI module; a change restarts a running remote.
  virtual int GetDevice() = 0;
  virtual void SetDevice(int iValue) = 0;
  // The remote's own list; edits take effect at once.
  virtual Ref<IMidiCommandList> GetCommands() = 0;
};
