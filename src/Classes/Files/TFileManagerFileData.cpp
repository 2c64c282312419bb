/*
 * Wraps a provider in an object that counts its own references and ties its table entry to its
 * lifetime: Create enters it, the destructor takes it out.
 */
#include "Classes/Files/TFileManagerFileData.h"

#include "Classes/Files/TFileDataTable.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/TClock.h"

Ref<TFileManagerFileData> TFileManagerFileData::Create(const QString& iURL, const Ref<IFileData>& iChild) {
  Ref<TFileManagerFileData> result(new TFileManagerFileData(iURL, iChild));
  // The first reference is already held here; at a count of zero TryAcquire would refuse the
  // object.
  FileDataTable::Enter(iURL, result.Get());
  return result;
}

TFileManagerFileData::TFileManagerFileData(const QString& iURL, const Ref<IFileData>& iChild)
    : fURL(iURL), fChildFileData(iChild), fCreatedTicks(Clock().Ticks()) {}

TFileManagerFileData::~TFileManagerFileData() {
  FileDataTable::Remove(fURL, this);
}

void TFileManagerFileData::AddRef() const noexcept {
  fRefCount.fetch_add(1, std::memory_order_relaxed);
}

void TFileManagerFileData::Release() const noexcept {
  if (fRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool TFileManagerFileData::TryAcquire() const noexcept {
  int count = fRefCount.load(std::memory_order_relaxed);
  // Raises the count from a positive value, since at zero deletion has begun. A failed exchange
  // reloads count, so the test is repeated.
  while (count > 0)
    if (fRefCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) return true;
  return false;
}

QString TFileManagerFileData::GetSummary() {
  // Ticks are milliseconds: an age of 43200000 takes half a day off the current time.
  const TDateTime created = Clock().Now() - static_cast<double>(Clock().Ticks() - fCreatedTicks) / kMSecsPerDay;
  return QStringLiteral("FileManagerFileData created %1 for: %2")
      .arg(DateTimeToISO(created), fChildFileData->GetSummary());
}
