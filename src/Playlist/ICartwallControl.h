#pragma once

#include "Playlist/CartwallGrid.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

// The cartwall engine of a playout instance as its pages and cart players see it: grid, numbering,
// options and the output mode of all carts. Only the operations called so far are declared.
// Change message "CARTWALLCONTROL_CHANGE"; a mode change also sends
// "CARTWALLCONTROL_ONAIRMODECHANGE" (the old mode, the new mode) just before it.
class ICartwallControl : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{2B02704A-1989-4B46-9357-FEB92160B975}"_guid;

  virtual int GetGridWidth() = 0;
  virtual int GetGridHeight() = 0;
  virtual int GetPlayerCount() = 0;
  // Size in cells of carts made from playlist items.
  virtual int GetDefaultWidth() = 0;
  virtual int GetDefaultHeight() = 0;
  virtual TCartwallOptions GetOptions() = 0;
  // Seconds before the end at which a cart warns.
  virtual TTimeValue GetEOFWarning() = 0;
  virtual TCartwallNumbering GetNumbering() = 0;
  virtual TCartwallOnAirMode GetOnAirMode() = 0;
  virtual void SetOnAirMode(TCartwallOnAirMode iValue) = 0;
  // The cell of a cart number under the numbering (-1, -1 when it does not number by position).
  virtual TPoint IndexToPosition(int iIndex) = 0;
};

inline const QString kCartwallControlChange = QStringLiteral("CARTWALLCONTROL_CHANGE");
inline const QString kCartwallControlOnAirModeChange = QStringLiteral("CARTWALLCONTROL_ONAIRMODECHANGE");
