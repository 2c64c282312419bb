#pragma once

#include "modules/MIDI/IMidiModule.h"
#include "modules/MIDI/MidiDevices.h"

#include "Classes/Instance/TModule.h"

#include <memory>
#include <mutex>
#include <vector>

class TMidiInputPort;
struct TMidiEvent;

// The MIDI module: registers the MIDI remote, its commands and the MIDI script plug-ins, and owns
// the input devices (listed once, at initialisation), each opened while it has users.
class TWindowsMidiModule : public TModule, public virtual IMidiModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TWindowsMidiModule(const Ref<IInstanceData>& iInstance);
  ~TWindowsMidiModule() override;

  void Initialize() override;
  void Finalize() override;

  QStringList GetInputDevices() override;
  QStringList GetOutputDevices() override;
  void AcquireInputDevice(int iDevice) override;
  void ReleaseInputDevice(int iDevice) override;

private:
  struct TInput {
    TMidiDevice Device;
    std::unique_ptr<TMidiInputPort> Port;
    int UseCount = 0;
  };

  // On the device's reader thread.
  void EventReceived(int iDevice, const TMidiEvent& iEvent);
  void CloseAll();

  // Serialises acquiring and releasing; never held while a message is sent.
  std::mutex fDevicesMutex;
  std::vector<TInput> fInputs;
};
