#pragma once

#include "modules/Axia/TBaseLivewireAction.h"

#include <cstdint>

// "LivewireSetGPI": sends "GPI <port> <five letters>" to the Axia remote; the state is cut or
// filled up with "x" to five letters, and every letter but "H" and "L" goes out as "x".
class TLivewireSetGPIAction : public TBaseLivewireAction, public virtual ILivewireSetGPIAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TLivewireSetGPIAction(const Ref<IInstanceData>& iInstance);

  // The state as five letters, filled up with "x" (the letters themselves as they were given).
  static QString FiveLetters(const QString& iState);
  // The line the action sends for the port and state.
  static QString GPILine(int iPort, const QString& iState);

  QString GetCaption() override;
  int GetPort() override { return ReadLocked(fPort); }
  void SetPort(int iValue) override { SetFieldDefault(fPort, std::int32_t(iValue)); }
  QString GetState() override { return ReadLocked(fState); }
  void SetState(const QString& iValue) override { SetFieldDefault(fState, iValue); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  std::int32_t fPort = 1;
  QString fState;
};
