/*
 * Keeps log entries together with a count per category and the batch of entries that came and went
 * since the last change message. The hooks of the base list drive it: ValidateItem admits only
 * items that are an ILogEntry, ItemAdded and ItemRemoved adjust the count and collect the entry,
 * and SendChangeMessage hands out the batch and empties it.
 */
#include "Classes/Logging/TLogEntryList.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"

#include <utility>

const TInstanceObjectClass& TLogEntryList::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TLogEntryList, TBaseList>(QStringLiteral("TLogEntryList"), {});
  return info;
}

TLogEntryList::TLogEntryList(const Ref<IInstanceData>& iInstance) : TBaseList(iInstance) {}

Ref<ILogEntry> TLogEntryList::GetItem(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return Supports<ILogEntry>(fItems[iIndex]);
}

int TLogEntryList::GetEntryCount(TLogCategory iCategory) {
  TReadGuard guard(*this);
  // A category outside the array reads as 0, in step with CountEntry, which leaves such entries
  // out of the counts.
  return iCategory >= 0 && iCategory < static_cast<int>(fEntryCount.size()) ? fEntryCount[iCategory] : 0;
}

void TLogEntryList::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  if (!Supports<ILogEntry>(iItem)) throw EListError(Translate("Interface not supported"));
  TBaseList::ValidateItem(iItem, iMetadata, iIndex);
}

void TLogEntryList::CountEntry(const Ref<IInterface>& iItem, int iDelta) {
  // The cast result is used unchecked because ValidateItem refuses items that are not an
  // ILogEntry.
  const int category = Supports<ILogEntry>(iItem)->GetCategory();
  if (category >= 0 && category < static_cast<int>(fEntryCount.size())) fEntryCount[category] += iDelta;
}

void TLogEntryList::ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  TBaseList::ItemAdded(iItem, iMetadata, iIndex);
  CountEntry(iItem, 1);
  fAdded.append(Supports<ILogEntry>(iItem));
}

void TLogEntryList::ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                                bool iClearing) {
  TBaseList::ItemRemoved(iItem, iMetadata, iIndex, iClearing);
  CountEntry(iItem, -1);
  fRemoved.append(Supports<ILogEntry>(iItem));
}

void TLogEntryList::SendChangeMessage() {
  TBaseList::SendChangeMessage();
  if (fAdded.isEmpty() && fRemoved.isEmpty()) return;
  // The exchange leaves both arrays empty, so the next update announces only its own entries. An
  // entry added and removed within one update is in both arrays.
  SendMessageWithData(kLogEntriesChangeMessage, {QVariant::fromValue(std::exchange(fAdded, {})),
                                                 QVariant::fromValue(std::exchange(fRemoved, {}))});
}
