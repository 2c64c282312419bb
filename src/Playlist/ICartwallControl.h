#pragma once

#include "Playlist/CartwallGrid.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

class ICartwallPageControl;
class ICartwallPageControlList;
class IPlaylist;
class ISXMLDocument;
class ISXMLNode;

// The one cartwall of a playout instance: its pages, the grid and cartwall-wide settings, the
// output mode of all carts, the numbering of grid positions and the player states of the active
// page. Change message "CARTWALLCONTROL_CHANGE" (bits: 1 mode, 2 numbering, 4 options, 8 active
// page, 16 the rest); a mode change also sends "CARTWALLCONTROL_ONAIRMODECHANGE" (the old mode, the
// new mode) just before it. Any thread; every operation takes the cartwall's one lock.
class ICartwallControl : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{2B02704A-1989-4B46-9357-FEB92160B975}"_guid;

  // The list itself.
  virtual Ref<ICartwallPageControlList> GetPages() = 0;
  virtual int GetGridWidth() = 0;
  virtual int GetGridHeight() = 0;
  virtual int GetPlayerCount() = 0;
  // Spacing of carts in the windows.
  virtual int GetPadding() = 0;
  virtual void SetPadding(int iValue) = 0;
  // Size in cells of carts made from playlist items.
  virtual int GetDefaultWidth() = 0;
  virtual void SetDefaultWidth(int iValue) = 0;
  virtual int GetDefaultHeight() = 0;
  virtual void SetDefaultHeight(int iValue) = 0;
  virtual TCartwallOptions GetOptions() = 0;
  virtual void SetOptions(const TCartwallOptions& iValue) = 0;
  // Seconds before the end at which a cart warns.
  virtual TTimeValue GetEOFWarning() = 0;
  virtual void SetEOFWarning(TTimeValue iValue) = 0;
  virtual TCartwallNumbering GetNumbering() = 0;
  virtual void SetNumbering(TCartwallNumbering iValue) = 0;
  virtual TCartwallOnAirMode GetOnAirMode() = 0;
  virtual void SetOnAirMode(TCartwallOnAirMode iValue) = 0;
  // Voice tracking is left only with iForce; leaving on air (or PFL) is refused while a cart plays
  // and the option coLockOnAir (coLockPFL) is set. A refusal is silent.
  virtual void SetOnAirModeEx(TCartwallOnAirMode iValue, bool iForce) = 0;
  // -1 for none; outside -1 … the last page raises EListError "Page index out of bounds".
  virtual int GetActivePageIndex() = 0;
  virtual void SetActivePageIndex(int iValue) = 0;
  virtual Ref<ICartwallPageControl> GetActivePage() = 0;
  // The player state of every cart number of the active page (entry 0 stays psEmpty).
  virtual void GetActivePagePlayerStates(TPlayerStateArray& oStates) = 0;
  // The cell of a cart number under the numbering (-1, -1 when it does not number by position).
  virtual TPoint IndexToPosition(int iIndex) = 0;
  // A new empty page at the end; active with iMakeActive or when no page was.
  virtual Ref<ICartwallPageControl> AddPage(bool iMakeActive) = 0;
  // A page with a playing cart stays.
  virtual void DeletePage(int iIndex) = 0;
  virtual void MovePage(int iOldIndex, int iNewIndex) = 0;
  // Presets: lists of page file names.
  virtual void LoadPageListFromXML(const Ref<ISXMLNode>& iXML) = 0;
  virtual Ref<ISXMLNode> SavePageListAsXML(const Ref<ISXMLDocument>& iDocument) = 0;
  virtual void LoadPageListFromFile(const QString& iFilename) = 0;
  virtual void SavePageListToFile(const QString& iFilename) = 0;
  virtual void StopAllPlayers() = 0;
  // New carts for the items on the active page (a new page when there is none) from (0, 0) on.
  virtual void AddPlaylistItems(const Ref<IPlaylist>& iItems) = 0;
};

inline const QString kCartwallControlChange = QStringLiteral("CARTWALLCONTROL_CHANGE");
inline const QString kCartwallControlOnAirModeChange = QStringLiteral("CARTWALLCONTROL_ONAIRMODECHANGE");
inline const QString kCartwallControlPageListChange = QStringLiteral("CARTWALLCONTROL_PAGELISTCHANGE");
// Data: the page's object ID.
inline const QString kCartwallControlPageChange = QStringLiteral("CARTWALLCONTROL_PAGECHANGE");
// Data: the previous and the new active page (Ref<ICartwallPageControl>, either may be none).
inline const QString kCartwallActivePageChange = QStringLiteral("CARTWALL_ACTIVEPAGECHANGE");
// Data: cart number, old state, new state (ordinals), the cart (Ref<IAudioCartwallItem>) or none, its
// playlist item (Ref<IBasePlaylistItem>) or none, the engine's mode (ordinal).
inline const QString kCartwallPlayerStateChange = QStringLiteral("CARTWALL_PLAYERSTATECHANGE");
