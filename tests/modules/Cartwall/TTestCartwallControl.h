#pragma once

#include "Playlist/ICartwallControl.h"
#include "Classes/Objects/TUpdateObject.h"
#include "Classes/Objects/TUpdateGuard.h"

// The engine as pages and players see it, with its settings open to the test: its lock is the
// cartwall's one lock, a mode change is announced as the engine announces it.
class TTestCartwallControl : public TUpdateObject, public virtual ICartwallControl {
public:
  explicit TTestCartwallControl(const Ref<IInstanceData>& iInstance, int iWidth = 3, int iHeight = 2)
      : TUpdateObject(iInstance), fWidth(iWidth), fHeight(iHeight) {
    fChangeMessage = kCartwallControlChange;
    fDefaultChangedDetails = 16;
  }

  int GetGridWidth() override { return fWidth; }
  int GetGridHeight() override { return fHeight; }
  int GetPlayerCount() override { return fWidth * fHeight; }
  int GetDefaultWidth() override { return ReadLocked(fDefaultWidth); }
  int GetDefaultHeight() override { return ReadLocked(fDefaultHeight); }
  TCartwallOptions GetOptions() override { return ReadLocked(fOptions); }
  TTimeValue GetEOFWarning() override { return 10; }
  TCartwallNumbering GetNumbering() override { return ReadLocked(fNumbering); }
  TCartwallOnAirMode GetOnAirMode() override { return ReadLocked(fMode); }
  void SetOnAirMode(TCartwallOnAirMode iValue) override {
    TUpdateGuard guard(*this);
    if (iValue == fMode) return;
    SendMessageWithData(kCartwallControlOnAirModeChange, {int(fMode), int(iValue)});
    fMode = iValue;
    AddChanged(1);
  }
  TPoint IndexToPosition(int iIndex) override {
    TReadGuard guard(*this);
    if (fNumbering == cnLeftToRight) return {(iIndex - 1) % fWidth, (iIndex - 1) / fWidth};
    if (fNumbering == cnTopToBottom) return {(iIndex - 1) / fHeight, (iIndex - 1) % fHeight};
    return {-1, -1};
  }

  void SetNumbering(TCartwallNumbering iValue) { SetField(fNumbering, 2, iValue); }
  void SetOptions(const TCartwallOptions& iValue) { SetField(fOptions, 4, iValue); }
  void SetDefaultSize(int iWidth, int iHeight) {
    TUpdateGuard guard(*this);
    fDefaultWidth = iWidth;
    fDefaultHeight = iHeight;
    AddChanged(16);
  }

private:
  const int fWidth;
  const int fHeight;
  int fDefaultWidth = 1;
  int fDefaultHeight = 1;
  TCartwallOptions fOptions{coLogging};
  TCartwallNumbering fNumbering = cnLeftToRight;
  TCartwallOnAirMode fMode = oamOnAir;
};
