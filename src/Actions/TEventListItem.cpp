/*
 * Stores one event's settings and derives its next execution from them. The range texts, year and
 * clock go through TEventSchedule and NextEventExecution, with the enabled flag and the expiration
 * deciding whether a result counts. The result is computed once in the constructor and again in
 * each IncUpdateState, so readers get a cached value.
 */
#include "Actions/TEventListItem.h"

#include "Actions/EventSchedule.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Serialization/PersistentFields.h"

// The next execution is not among the persistent fields, as it is recomputed from them. The
// default texts name 0:00:00 on all months, days and weekdays.
const TInstanceObjectClass& TEventListItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEventListItem, TSerializableObject>(
      QStringLiteral("TEventListItem"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Event")),
       PersistentXMLNodeNameAttribute(QStringLiteral("Event")), PersistencyUseClassNameAttribute(false),
       PersistentFieldsAttribute({
           PersistentInteger(&TEventListItem::fYear, QStringLiteral("Year")),
           PersistentString(&TEventListItem::fMonth, QStringLiteral("Month"), QStringLiteral("1-12")),
           PersistentString(&TEventListItem::fDay, QStringLiteral("Day"), QStringLiteral("1-31")),
           PersistentString(&TEventListItem::fWeekday, QStringLiteral("Weekday"), QStringLiteral("1-7")),
           PersistentString(&TEventListItem::fHour, QStringLiteral("Hour"), QStringLiteral("0")),
           PersistentString(&TEventListItem::fMinute, QStringLiteral("Minute"), QStringLiteral("0")),
           PersistentString(&TEventListItem::fSecond, QStringLiteral("Second"), QStringLiteral("0")),
           PersistentString(&TEventListItem::fDescription, QStringLiteral("Description")),
           PersistentDateTime(&TEventListItem::fLastExecution, QStringLiteral("LastExecution")),
           PersistentDateTime(&TEventListItem::fExpiration, QStringLiteral("Expiration")),
           PersistentBoolean(&TEventListItem::fRunInAutomation, QStringLiteral("RunInAutomation"), true),
           PersistentBoolean(&TEventListItem::fRunInAssist, QStringLiteral("RunInAssist"), false),
           PersistentBoolean(&TEventListItem::fRunOnAir, QStringLiteral("RunOnAir"), true),
           PersistentBoolean(&TEventListItem::fRunOffAir, QStringLiteral("RunOffAir"), true),
           PersistentInteger(&TEventListItem::fPlaylist, QStringLiteral("Playlist")),
           // The action list keeps its own lock: its changes are not the event's.
           PersistentSerializable(&TEventListItem::fActions, QStringLiteral("ActionList"), 0, 0, true),
           PersistentOnOff(&TEventListItem::fEnabled, QStringLiteral("Enabled"), true).AsXMLAttribute(),
           PersistentOnOff(&TEventListItem::fNoLogging, QStringLiteral("NoLogging")),
       })});
  return info;
}

TEventListItem::TEventListItem(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance), fActions(CreateActionList(iInstance)) {
  // The defaults have to be in place first: until then the range texts are empty, and the
  // computation below parses them. Without that computation a new event would report -1 until its
  // first change.
  ApplyFieldDefaults(ClassInfo());
  fNextExecution = ComputeNextExecution();
}

void TEventListItem::IncUpdateState() {
  TSerializableObject::IncUpdateState();
  fNextExecution = ComputeNextExecution();
}

// The last execution is not an input here; stamping it matters only because the change triggers a
// new computation from the current time.
TDateTime TEventListItem::ComputeNextExecution() {
  // Read once, so the expiration test and the search for the next time use the same instant.
  const TDateTime now = Instance()->FakeNow();
  // An expiration of 0 means that the event does not expire. The expiration instant itself already
  // counts as expired.
  if (!fEnabled || (fExpiration > 0 && now >= fExpiration)) return kNoEventExecution;
  TEventSchedule schedule;
  try {
    schedule = TEventSchedule::Parse(fYear, fMonth, fDay, fWeekday, fHour, fMinute, fSecond);
  } catch (const ERangeError&) {
    // A number beyond 255 makes the event inert like any other range it cannot use; raising here
    // would fail the load of the whole list.
    return kNoEventExecution;
  }
  // With an expiration of 46000.5, a next time of 46000.25 is kept, while 46000.5 is turned into
  // no execution.
  const TDateTime next =
      NextEventExecution(schedule, now, Instance()->GetOptions().Contains(goNoEventsDuringTimeSwitch));
  // An execution at or after the expiration would run an expired event once more.
  return fExpiration > 0 && next >= fExpiration ? kNoEventExecution : next;
}
