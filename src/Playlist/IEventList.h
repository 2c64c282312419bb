#pragma once

#include "Playlist/IEventListItem.h"
#include "Classes/Lists/ISerializableList.h"

// The station's scheduler: a list of events (file ".tre", root element "EventList" with one
// "Event" element per event) and a thread, "EventList ExecuteThread", that announces the event that
// is due with "EVENTLIST_EVENT" (data: the event's object ID, then false) to the list's observers,
// at most one per pass of 100 ms. The receiver finds the event with FindByID and decides from its
// run conditions whether to run its actions. The list holds its events without owning them: each
// keeps its own lock, taken after the list's. Any thread.
class IEventList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{B34BB4C4-FDEB-4EEA-9AFD-ABEE4CEA6FE0}"_guid;

  virtual Ref<IEventListItem> GetItem(int iIndex) = 0;
  // The earliest next execution of the events and its event (the first in list order on a tie);
  // -1 and none when no event has one.
  virtual TDateTime GetNextExecution() = 0;
  virtual Ref<IEventListItem> GetNextItem() = 0;
  // A switch for the list's users (the playout); the list's own thread does not consult it.
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool iValue) = 0;
};

// The message the event list sends for a due event.
inline const QString kEventListEventMessage = QStringLiteral("EVENTLIST_EVENT");
