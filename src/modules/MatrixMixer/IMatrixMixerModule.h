#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

class IStrings;

// The matrix mixer as its window, commands and scripts reach it. Inputs and outputs are given by
// the device IDs of the audio engine; a mix point is named "<record device ID> > <playback device
// ID>". Any thread; every change sends the module's change message. The module object also
// implements IModule and IObservable.
class IMatrixMixerModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{72666BAB-C364-4AE6-A2D6-7043206A4DD6}"_guid;

  // Plays the input on the output unless that mix point exists. Raises "Invalid record device: %s"
  // or "Invalid playback device: %s" for an unknown ID, and passes on the engine's error when the
  // input cannot be played there; nothing is added then.
  virtual void SetMixPoint(const QString& iInput, const QString& iOutput) = 0;
  // Ends the mix point's playback and removes it; nothing when it does not exist.
  virtual void DeleteMixPoint(const QString& iInput, const QString& iOutput) = 0;
  virtual void ToggleMixPoint(const QString& iInput, const QString& iOutput) = 0;
  virtual bool HasMixPoint(const QString& iInput, const QString& iOutput) = 0;
  // A new list of the names of all mix points, in no particular order.
  virtual Ref<IStrings> GetAllMixPoints() = 0;
  // Replaces all mix points by the named ones; a line that is no name or cannot be set is skipped.
  virtual void SetAllMixPoints(const Ref<IStrings>& iMixPoints) = 0;
};
