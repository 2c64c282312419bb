/*
 * Keeps the list's earliest coming event chosen and announces it from a thread of its own. Each
 * update of the list runs IncUpdateState, which scans the events and caches the winner; the thread
 * only compares that cached time with the instance clock. Announcing stamps the event and
 * invalidates the list, which leads back to a new choice. The cached choice and the sleep flag are
 * shared by both sides under the list's lock.
 */
#include "Actions/TEventList.h"

#include "Actions/TEventListItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <utility>

namespace {

constexpr std::uint32_t kEventListPassMilliseconds = 100;

}  // namespace

const TInstanceObjectClass& TEventList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEventList, TSerializableList>(
      QStringLiteral("TEventList"), {PersistentXMLNodeNameAttribute(QStringLiteral("EventList")),
                                     SerializableListGUIDsAttribute(IEventList::IID, IEventListItem::IID)});
  return info;
}

TEventList::TEventList(const Ref<IInstanceData>& iInstance) : TEventList(iInstance, false) {}

TEventList::TEventList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TSerializableList(iInstance, iOwnsObjects) {
  fSerializeMetadata = false;
  // The member is assigned before Start because ExecuteThreadProc reads fExecuteThread from its
  // first line on.
  fExecuteThread = std::make_unique<TSimpleThread>(true, QStringLiteral("EventList ExecuteThread"),
                                                   [this] { ExecuteThreadProc(); });
  fExecuteThread->Start();
  fEnabled = true;
}

TEventList::~TEventList() {
  // The thread reads fExecuteThread until it has ended.
  fExecuteThread->Terminate();
  fExecuteThread->WaitFor();
}

Ref<IEventListItem> TEventList::GetItem(int iIndex) { return Supports<IEventListItem>(GetListItem(iIndex)); }

void TEventList::LoadFromFile(const QString& iFilename) {
  const Ref<ISXMLNode> root = CreateXMLDocFromFile(iFilename)->GetDocumentElement();
  if (root->GetNodeName() == GetXMLNodeName()) {
    LoadFromXML(root);
    return;
  }
  // Only direct children are looked at; a list nested deeper is not found.
  const Ref<ISXMLNodeList> children = root->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i)
    if (const Ref<ISXMLNode> child = children->GetItem(i); child->GetNodeName() == GetXMLNodeName())
      LoadFromXML(child);
}

void TEventList::IncUpdateState() {
  TSerializableList::IncUpdateState();
  fNextExecution = -1;
  fNextItem = nullptr;
  for (int i = 0, count = GetCount(); i < count; ++i) {
    const Ref<IEventListItem> event = GetItem(i);
    const TDateTime next = event->GetNextExecution();
    // Events without a coming execution report -1 and are passed over. With -1, 46000.5, 46000.25
    // and 46000.25 the third event is chosen, since the strict comparison keeps the first of
    // equals.
    if (next > -1 && (!fNextItem || next < fNextExecution)) {
      fNextExecution = next;
      fNextItem = event;
    }
  }
  // The thread sleeps while no event is to come; otherwise it keeps its passes' pace.
  if (fNextItem && std::exchange(fThreadSleeps, false)) fExecuteThread->SignalEvent();
}

// The requested classes and class ID are ignored: whatever is read becomes a TEventListItem.
Ref<ISerializable> TEventList::CreateItemByClassID(const std::vector<Ref<IFactoryClass>>&, const QString&) {
  return MakeRef<TEventListItem>(Instance());
}

void TEventList::ExecuteThreadProc() {
  while (!fExecuteThread->Terminated()) {
    // An idle station's empty list costs no wake-ups: a change that brings an event wakes it.
    const bool eventToCome = AnnounceDueEvent();
    fExecuteThread->WaitForEvent(eventToCome ? kEventListPassMilliseconds : kInfinite);
  }
}

bool TEventList::AnnounceDueEvent() {
  TUpdateGuard guard(*this);
  // Set under the lock and before the wait begins, so a change arriving in between already knows
  // that it has to signal.
  fThreadSleeps = !fNextItem;
  if (!fNextItem) return false;
  if (Instance()->FakeNow() < fNextExecution) return true;
  SendMessageWithData(kEventListEventMessage, {QVariant::fromValue<qint64>(fNextItem->GetObjectID()), false});
  // Stamping the event computes its next execution from now, so missed executions are not repeated.
  fNextItem->SetLastExecution(Instance()->FakeNow());
  Invalidate();
  // True even if that was the last event; the next pass then finds none and goes to sleep.
  return true;
}
