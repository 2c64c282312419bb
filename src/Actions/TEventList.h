#pragma once

#include "Playlist/IEventList.h"
#include "Classes/Lists/TSerializableList.h"

#include <memory>

class TSimpleThread;

// The event list (element "EventList", files ".tre"): events read whatever their element's name,
// the next event chosen after every change of the list or of an event (earliest next execution,
// the first in list order on a tie), and the thread "EventList ExecuteThread" that every 100 ms of
// the clock announces the chosen event once it is due, stamps its LastExecution and chooses again.
class TEventList : public TSerializableList, public virtual IEventList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TEventList(const Ref<IInstanceData>& iInstance);
  TEventList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects);
  // Stops the thread before anything of the list goes.
  ~TEventList() override;

  Ref<IEventListItem> GetItem(int iIndex) override;
  TDateTime GetNextExecution() override { return ReadLocked(fNextExecution); }
  Ref<IEventListItem> GetNextItem() override { return ReadLocked(fNextItem); }
  bool GetEnabled() override { return ReadLocked(fEnabled); }
  void SetEnabled(bool iValue) override { SetFieldDefault(fEnabled, iValue); }
  // A document whose root is not "EventList" loads from its "EventList" children, the last one
  // winning; without such children the list stays as it is.
  void LoadFromFile(const QString& iFilename) override;

protected:
  // Chooses the next event.
  void IncUpdateState() override;
  Ref<ISerializable> CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                         const QString& iClassID) override;
  QString GetClassNameFromXML(const Ref<ISXMLNode>&) override { return QStringLiteral("Event"); }

private:
  void ExecuteThreadProc();
  // One pass of the thread: announces the next event when it is due; whether an event is to come.
  bool AnnounceDueEvent();

  bool fEnabled = false;
  TDateTime fNextExecution = -1;
  Ref<IEventListItem> fNextItem;
  // The thread waits for a change that brings an event (under the list's lock).
  bool fThreadSleeps = false;
  std::unique_ptr<TSimpleThread> fExecuteThread;
};
