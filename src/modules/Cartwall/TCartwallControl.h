#pragma once

#include "modules/Cartwall/CartwallSettings.h"
#include "Playlist/ICartwallControl.h"
#include "Classes/Objects/TUpdateObject.h"

class IAudioCartwallItem;
class ICartwallItem;
class TCartwallPageControlList;

// The cartwall engine (see ICartwallControl): grid size and settings from section "Cartwall" of
// the main configuration, read once; the pages; the output mode; the player-state table of the
// active page, refreshed in every update step and announced entry by entry. Its queue (the shared
// dispatch worker) hears the page list and the remote controller, whose "EXECUTE" messages carry
// the "CARTWALL" commands. Its lock is the one lock of the whole cartwall.
class TCartwallControl : public TUpdateObject, public virtual ICartwallControl {
public:
  static constexpr std::uint32_t kChangedOnAirMode = 1;
  static constexpr std::uint32_t kChangedNumbering = 2;
  static constexpr std::uint32_t kChangedOptions = 4;
  static constexpr std::uint32_t kChangedActivePage = 8;
  static constexpr std::uint32_t kChangedSettings = 16;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TCartwallControl(const Ref<IInstanceData>& iInstance);
  ~TCartwallControl() override;

  Ref<ICartwallPageControlList> GetPages() override;
  int GetGridWidth() override { return fGridWidth; }
  int GetGridHeight() override { return fGridHeight; }
  int GetPlayerCount() override { return fGridWidth * fGridHeight; }
  int GetPadding() override { return ReadLocked(fPadding); }
  void SetPadding(int iValue) override { SetField(fPadding, kChangedSettings, iValue); }
  int GetDefaultWidth() override { return ReadLocked(fDefaultWidth); }
  void SetDefaultWidth(int iValue) override { SetField(fDefaultWidth, kChangedSettings, iValue); }
  int GetDefaultHeight() override { return ReadLocked(fDefaultHeight); }
  void SetDefaultHeight(int iValue) override { SetField(fDefaultHeight, kChangedSettings, iValue); }
  TCartwallOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TCartwallOptions& iValue) override { SetField(fOptions, kChangedOptions, iValue); }
  TTimeValue GetEOFWarning() override { return ReadLocked(fEOFWarning); }
  void SetEOFWarning(TTimeValue iValue) override { SetField(fEOFWarning, kChangedSettings, iValue); }
  TCartwallNumbering GetNumbering() override { return ReadLocked(fNumbering); }
  void SetNumbering(TCartwallNumbering iValue) override { SetField(fNumbering, kChangedNumbering, iValue); }
  TCartwallOnAirMode GetOnAirMode() override { return ReadLocked(fOnAirMode); }
  void SetOnAirMode(TCartwallOnAirMode iValue) override { SetOnAirModeEx(iValue, false); }
  void SetOnAirModeEx(TCartwallOnAirMode iValue, bool iForce) override;
  int GetActivePageIndex() override { return ReadLocked(fActivePageIndex); }
  void SetActivePageIndex(int iValue) override;
  Ref<ICartwallPageControl> GetActivePage() override;
  void GetActivePagePlayerStates(TPlayerStateArray& oStates) override;
  TPoint IndexToPosition(int iIndex) override;
  Ref<ICartwallPageControl> AddPage(bool iMakeActive) override;
  void DeletePage(int iIndex) override;
  void MovePage(int iOldIndex, int iNewIndex) override;
  void LoadPageListFromXML(const Ref<ISXMLNode>& iXML) override;
  Ref<ISXMLNode> SavePageListAsXML(const Ref<ISXMLDocument>& iDocument) override;
  void LoadPageListFromFile(const QString& iFilename) override;
  void SavePageListToFile(const QString& iFilename) override;
  void StopAllPlayers() override;
  void AddPlaylistItems(const Ref<IPlaylist>& iItems) override;

  // Empties the page list and leaves no page active, in one update.
  void CloseAllPages();
  // Carries out a "CARTWALL" command; one that applies to nothing is ignored.
  void ExecuteCommand(const QString& iCommand);

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoBeginUpdate() override;
  void CheckChanged(bool& ioChanged) override;
  void IncUpdateState() override;
  void SendChangeMessage() override;

private:
  void ReadConfiguration();
  // Whether any page has a playing cart.
  bool AnyCartPlaying();
  // Playing or fading out, on any page.
  bool AnyCartSounding();
  // Announces each cart number's state that changed: of every cart of the active page, or of those
  // whose player the page took a change of since the last look, unless iEveryCart.
  void RefreshPlayerStates(bool iEveryCart);
  void AnnouncePlayerState(std::size_t iNumber, TPlayerState iState, const Ref<IAudioCartwallItem>& iCart);
  // The commands' parts (TCartwallControl_Commands.cpp).
  bool ExecuteModeCommand(const QString& iCommand);
  void StepActivePage(int iStep);
  void LoadIntoPosition(int iNumber, const QString& iFilename);
  void ExecuteCartCommand(const QString& iSelector, const QString& iCommand);
  void ExecuteColumnCommand(int iColumn, const QString& iCommand);

  Ref<TCartwallPageControlList> fPages;
  int fActivePageIndex = -1;
  int fGridWidth = 3;
  int fGridHeight = 1;
  int fPadding = 4;
  int fDefaultWidth = 1;
  int fDefaultHeight = 1;
  TCartwallOptions fOptions;
  TTimeValue fEOFWarning = 10;
  TCartwallNumbering fNumbering = cnLeftToRight;
  TCartwallOnAirMode fOnAirMode = oamOnAir;
  TCartwallOnAirMode fOldOnAirMode = oamOnAir;
  TPlayerStateArray fPlayerStates;
  bool fItemStatesMayHaveChanged = false;
  Ref<ICartwallPageControl> fLastActivePage;
};
