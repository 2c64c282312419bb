/*
 * Builds, searches, changes and frees a tree of JSON values held by counted references. Objects
 * keep their members sorted by name without duplicates, so each lookup is a binary search and each
 * insertion goes through one position search that preserves the order. The typed Find methods
 * check the kind tag and then cast without a counted reference, while the As methods raise on
 * another kind. Destructors of containers share a queue and a flag per thread, which turn the
 * freeing of nested containers from recursion into a loop.
 */
#include "Classes/Formats/TPersistentStorage.h"

#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/FloatText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/PersistentStorageJSON.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

[[noreturn]] void RaiseInterfaceNotSupported() {
  throw EJSONError(Translate("Interface not supported"));
}

// Each kind as its interface; another kind raises "Interface not supported".
template <class TKind, class I>
Ref<I> PersistentKindOf(TPersistentStorage* iValue, TPersistentType iType) {
  // The tag has to be checked first, because the static_cast below does no check of its own.
  if (iValue->Type() != iType) RaiseInterfaceNotSupported();
  return Ref<I>(static_cast<TKind*>(iValue));
}

// Must order names exactly as the sort in the constructor of TPersistentObject does, or the binary
// search misses members. The comparison respects letter case, so "Name" and "name" are two
// members.
bool LessByName(const TPersistentMember& iMember, const QString& iName) {
  return iMember.Name < iName;
}

}  // namespace

Ref<IPersistentNull> TPersistentStorage::AsNull() {
  return PersistentKindOf<TPersistentNull, IPersistentNull>(this, ptNull);
}
Ref<IPersistentNumber> TPersistentStorage::AsNumber() {
  return PersistentKindOf<TPersistentNumber, IPersistentNumber>(this, ptNumber);
}
Ref<IPersistentString> TPersistentStorage::AsString() {
  return PersistentKindOf<TPersistentString, IPersistentString>(this, ptString);
}
Ref<IPersistentBoolean> TPersistentStorage::AsBoolean() {
  return PersistentKindOf<TPersistentBoolean, IPersistentBoolean>(this, ptBoolean);
}
Ref<IPersistentArray> TPersistentStorage::AsArray() {
  return PersistentKindOf<TPersistentArray, IPersistentArray>(this, ptArray);
}
Ref<IPersistentObject> TPersistentStorage::AsObject() {
  return PersistentKindOf<TPersistentObject, IPersistentObject>(this, ptObject);
}

QString TPersistentStorage::AsJSon(bool iIndent, bool iEscape) {
  return WritePersistentJSON(*this, iIndent, iEscape);
}

void TPersistentStorage::Save(const QString& iFilename) {
  // Escaping is switched on because toLatin1 cannot represent characters beyond Latin-1.
  SaveFileAtomically(iFilename, AsJSon(true, true).toLatin1());
}

namespace {

// The containers that died inside a release of this thread, waiting for the outermost one.
std::vector<Ref<IPersistentStorage>>& QueuedContainers() {
  thread_local std::vector<Ref<IPersistentStorage>> tlQueued;
  return tlQueued;
}

// True while a release runs on this thread; a container destroyed in that time sees it and queues
// its nested containers.
thread_local bool tlReleasing = false;

}  // namespace

// The exchange sets the flag and hands back its former state, so only the first release on the
// thread becomes the outermost.
TPersistentStorage::TValueRelease::TValueRelease() : fOutermost(!std::exchange(tlReleasing, true)) {}

TPersistentStorage::TValueRelease::~TValueRelease() {
  // An inner release leaves the flag set; clearing it would let the next nested container act as
  // outermost and bring the recursion back.
  if (fOutermost) tlReleasing = false;
}

// With array A holding B and B holding C, destroying A resets B; the destructor of B runs as an
// inner release and only queues C. C is then freed by FreeQueued, after the destructor of B has
// returned. An empty reference is skipped.
void TPersistentStorage::TValueRelease::operator()(Ref<IPersistentStorage>& ioValue) {
  if (!ioValue) return;
  if (fOutermost) {
    ioValue.Reset();
    // Emptying the queue after each value keeps it from gathering the containers of all values at
    // once.
    FreeQueued();
  } else if (ioValue->GetImplementor()->Type() < ptArray) {
    ioValue.Reset();
  } else {
    QueuedContainers().push_back(std::move(ioValue));
  }
}

void TPersistentStorage::TValueRelease::FreeQueued() {
  std::vector<Ref<IPersistentStorage>>& queued = QueuedContainers();
  while (!queued.empty()) {
    // The entry is taken out of the queue before it dies at the end of the pass, since its
    // destructor may push further containers onto this same vector. The loop ends when no
    // container adds more.
    const Ref<IPersistentStorage> next = std::move(queued.back());
    queued.pop_back();
  }
}

// An integer is returned exactly as stored; a float is rounded first, so 2.5 gives 2 and 3.5 gives
// 4.
std::int64_t TPersistentNumber::GetIntValue() {
  if (fIsInteger) return fInteger;
  // Rounded to the nearest, halves to even (the default rounding mode).
  const double rounded = std::nearbyint(fValue);
  // The upper bound is excluded because 2^63 is one more than the largest 64-bit integer, while
  // -2^63 still fits. The negated form also catches NaN, for which both comparisons are false.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
    throw ERangeError(
        FormatText(Translate("%s is outside the range of 64-bit integers"), {FloatToStrGeneral(fValue)}));
  return static_cast<std::int64_t>(rounded);
}

// Arrays.

Ref<IPersistentStorage> TPersistentArray::GetItem(int iIndex) {
  CheckIndex(iIndex);
  return fItems[static_cast<std::size_t>(iIndex)];
}

// Returns the very value that was stored, so a change made through the result shows in the array.
Ref<IPersistentNumber> TPersistentArray::AddNumber(double iValue) {
  return Added(CreatePersistentNumber(iValue));
}
Ref<IPersistentNumber> TPersistentArray::AddInteger(std::int64_t iValue) {
  return Added(CreatePersistentInteger(iValue));
}
Ref<IPersistentString> TPersistentArray::AddString(const QString& iValue) {
  return Added(CreatePersistentString(iValue));
}
Ref<IPersistentBoolean> TPersistentArray::AddBoolean(bool iValue) {
  return Added(CreatePersistentBoolean(iValue));
}
Ref<IPersistentObject> TPersistentArray::AddObject() {
  return Added(CreatePersistentObject());
}

void TPersistentArray::Delete(int iIndex) {
  CheckIndex(iIndex);
  // The index is checked before the iterator arithmetic; later items move down by one.
  fItems.erase(fItems.begin() + iIndex);
}

TPersistentArray::~TPersistentArray() {
  TValueRelease release;
  for (Ref<IPersistentStorage>& item : fItems) release(item);
}

void TPersistentArray::Clear() {
  std::vector<Ref<IPersistentStorage>> items;
  // The values move to a local vector first, so the array is already empty while they are being
  // destroyed.
  items.swap(fItems);
  TValueRelease release;
  for (Ref<IPersistentStorage>& item : items) release(item);
}

namespace {

// Starts before the first item, so MoveNext has to be called before GetCurrent, which otherwise
// raises for index -1. The count is read anew at each step: items appended during the walk are
// visited, and deleting the current item makes the next step skip one.
class TPersistentArrayEnumerator : public TInterfacedObject, public virtual IPersistentArrayEnumerator {
public:
  explicit TPersistentArrayEnumerator(Ref<IPersistentArray> iList) : fList(std::move(iList)) {}
  Ref<IPersistentStorage> GetCurrent() override { return fList->GetItem(fIndex); }
  bool MoveNext() override { return ++fIndex < fList->GetCount(); }

private:
  // Keeps the array alive for as long as the enumerator exists.
  Ref<IPersistentArray> fList;
  int fIndex = -1;
};

}  // namespace

Ref<IPersistentArrayEnumerator> TPersistentArray::GetEnumerator() {
  return MakeRef<TPersistentArrayEnumerator>(Ref<IPersistentArray>(this));
}

// Valid indexes run from 0 to count - 1, so an empty array raises for every index.
void TPersistentArray::CheckIndex(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(fItems.size()))
    throw EListError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
}

// Objects.

TPersistentObject::TPersistentObject(std::vector<TPersistentMember> iMembers)
    : TPersistentStorage(ptObject), fItems(std::move(iMembers)) {
  const auto byName = [](const TPersistentMember& iLeft, const TPersistentMember& iRight) {
    return iLeft.Name < iRight.Name;
  };
  // A stable order, so that of equal names the one given last stays last; small objects (the
  // usual ones) are sorted in place without the buffer of std::stable_sort.
  if (fItems.size() <= 16) {
    // Insertion sort: a member moves left only past strictly greater names. Thus b=1, a=2, a=3
    // becomes a=2, a=3, b=1, with the two a's in their given order.
    for (auto it = fItems.begin(); it != fItems.end(); ++it)
      for (auto at = it; at != fItems.begin() && byName(*at, *std::prev(at)); --at)
        std::iter_swap(at, std::prev(at));
  } else if (!std::is_sorted(fItems.begin(), fItems.end(), byName)) {
    std::stable_sort(fItems.begin(), fItems.end(), byName);
  }
  // Of equal names the last one given counts.
  auto kept = fItems.begin();
  // Closes the gaps in place: from a=2, a=3, b=1 the first a is skipped because its neighbour has
  // the same name, a=3 goes to slot 0 and b=1 to slot 1. Writes land at or before the current
  // member, so the neighbour compared next is still intact.
  for (auto it = fItems.begin(); it != fItems.end(); ++it) {
    if (std::next(it) != fItems.end() && std::next(it)->Name == it->Name) continue;
    // While nothing has been dropped both iterators are equal, and a member must not be moved onto
    // itself.
    if (kept != it) *kept = std::move(*it);
    ++kept;
  }
  fItems.erase(kept, fItems.end());
}

TPersistentObject::~TPersistentObject() {
  TValueRelease release;
  for (TPersistentMember& member : fItems) release(member.Value);
}

// Gives the first member whose name is not less than iName, so callers must still compare the
// name: with members a and c, a search for b lands on c.
std::vector<TPersistentMember>::iterator TPersistentObject::Position(const QString& iName) {
  return std::lower_bound(fItems.begin(), fItems.end(), iName, LessByName);
}

// The shortcut needs a strictly smaller last name. For an equal one the search must run and return
// the existing member, or Add would miss the duplicate.
std::vector<TPersistentMember>::iterator TPersistentObject::InsertPosition(const QString& iName) {
  // Writers that know their names' order add every member at the end: one comparison instead of
  // a search and the move of the members behind the new one.
  if (fItems.empty() || fItems.back().Name < iName) return fItems.end();
  return Position(iName);
}

// The pointer is borrowed, not counted, and is good only while the member keeps its value.
TPersistentStorage* TPersistentObject::Find(const QString& iName) {
  const auto found = Position(iName);
  return found != fItems.end() && found->Name == iName ? found->Value->GetImplementor() : nullptr;
}

// A missing name and a value of another kind both give null, so callers cannot tell them apart.
template <class TKind>
TKind* TPersistentObject::FindKind(const QString& iName, TPersistentType iType) {
  TPersistentStorage* value = Find(iName);
  return value && value->Type() == iType ? static_cast<TKind*>(value) : nullptr;
}

// Replaces whatever the list held; the names arrive in sorted order.
void TPersistentObject::GetNames(const Ref<IStrings>& oNames) {
  oNames->Clear();
  for (const TPersistentMember& member : fItems) oNames->Add(member.Name);
}

Ref<IPersistentStorage> TPersistentObject::GetValue(const QString& iName) {
  const auto found = Position(iName);
  if (found == fItems.end() || found->Name != iName)
    throw EJSONError(FormatText(Translate("No such item: %s"), {iName}));
  return found->Value;
}

// The new array refers to the same values in name order. Adding to or deleting from it leaves this
// object alone, but changing a value shows in both.
Ref<IPersistentArray> TPersistentObject::GetValues() {
  std::vector<Ref<IPersistentStorage>> values;
  values.reserve(fItems.size());
  for (const TPersistentMember& member : fItems) values.push_back(member.Value);
  return MakeRef<TPersistentArray>(std::move(values));
}

// On a miss oValue is emptied, not left as it was.
bool TPersistentObject::TryGetValue(const QString& iName, Ref<IPersistentStorage>& oValue) {
  oValue = FindValue(iName);
  return static_cast<bool>(oValue);
}

Ref<IPersistentStorage> TPersistentObject::FindValue(const QString& iName) {
  const auto found = Position(iName);
  return found != fItems.end() && found->Name == iName ? found->Value : Ref<IPersistentStorage>();
}

double TPersistentObject::FindNumber(const QString& iName, double iDefault) {
  TPersistentStorage* value = Find(iName);
  return value && value->Type() == ptNumber ? static_cast<TPersistentNumber*>(value)->GetValue() : iDefault;
}

// The default covers only a missing member or another kind; a number outside the 64-bit range
// still raises ERangeError from GetIntValue.
std::int64_t TPersistentObject::FindInteger(const QString& iName, std::int64_t iDefault) {
  TPersistentStorage* value = Find(iName);
  return value && value->Type() == ptNumber ? static_cast<TPersistentNumber*>(value)->GetIntValue()
                                            : iDefault;
}

// Numbers are accepted as text too, so a stored integer 5 gives "5"; null, booleans and containers
// give the default.
QString TPersistentObject::FindString(const QString& iName, const QString& iDefault) {
  TPersistentStorage* value = Find(iName);
  if (!value) return iDefault;
  if (value->Type() == ptString) return static_cast<TPersistentString*>(value)->Text();
  if (value->Type() != ptNumber) return iDefault;
  const auto* number = static_cast<TPersistentNumber*>(value);
  return number->HoldsInteger() ? QString::number(number->Integer()) : FloatToStrGeneral(number->Float());
}

bool TPersistentObject::FindBoolean(const QString& iName, bool iDefault) {
  TPersistentStorage* value = Find(iName);
  return value && value->Type() == ptBoolean ? static_cast<TPersistentBoolean*>(value)->Value() : iDefault;
}

bool TPersistentObject::FindArray(const QString& iName, Ref<IPersistentArray>& oResult) {
  oResult = FindKind<TPersistentArray>(iName, ptArray);
  return static_cast<bool>(oResult);
}

bool TPersistentObject::FindObject(const QString& iName, Ref<IPersistentObject>& oResult) {
  oResult = FindKind<TPersistentObject>(iName, ptObject);
  return static_cast<bool>(oResult);
}

// Raises before anything is inserted, so a refused name leaves the object unchanged.
void TPersistentObject::Add(const QString& iName, const Ref<IPersistentStorage>& iItem) {
  const auto position = InsertPosition(iName);
  if (position != fItems.end() && position->Name == iName)
    throw EJSONError(Translate("Duplicates not allowed"));
  Insert(position, iName, Ref<IPersistentStorage>(iItem));
}

void TPersistentObject::SetValue(const QString& iName, const Ref<IPersistentStorage>& iItem) {
  Put(iName, Ref<IPersistentStorage>(iItem));
}

// An existing name gets the new value in its slot. The old value itself is not modified, so
// whoever still holds it keeps the old content.
void TPersistentObject::Put(const QString& iName, Ref<IPersistentStorage>&& iItem) {
  const auto position = InsertPosition(iName);
  if (position != fItems.end() && position->Name == iName)
    position->Value = std::move(iItem);
  else
    Insert(position, iName, std::move(iItem));
}

void TPersistentObject::Insert(std::vector<TPersistentMember>::iterator iPosition, const QString& iName,
                               Ref<IPersistentStorage>&& iItem) {
  // Reserving room invalidates iPosition, so it is taken again; with no capacity the vector is
  // empty and its end is the only possible place.
  if (fItems.capacity() == 0) {
    MakeRoomForFirst(fItems);
    iPosition = fItems.end();
  }
  fItems.insert(iPosition, {iName, std::move(iItem)});
}

// Returns this object so that calls can be chained.
Ref<IPersistentObject> TPersistentObject::Set(const QString& iName, Ref<IPersistentStorage>&& iItem) {
  Put(iName, std::move(iItem));
  return Ref<IPersistentObject>(this);
}

// Stores a null value under the name; the member still counts, unlike after DeleteValue.
Ref<IPersistentObject> TPersistentObject::SetNull(const QString& iName) {
  return Set(iName, MakeRef<TPersistentNull>());
}
Ref<IPersistentObject> TPersistentObject::SetNumber(const QString& iName, double iValue) {
  return Set(iName, MakeRef<TPersistentNumber>(iValue));
}
// The 64-bit argument selects the integer constructor, which keeps values such as 9007199254740993
// exact where a double would round them.
Ref<IPersistentObject> TPersistentObject::SetInteger(const QString& iName, std::int64_t iValue) {
  return Set(iName, MakeRef<TPersistentNumber>(iValue));
}
Ref<IPersistentObject> TPersistentObject::SetString(const QString& iName, const QString& iValue) {
  return Set(iName, MakeRef<TPersistentString>(iValue));
}
Ref<IPersistentObject> TPersistentObject::SetBoolean(const QString& iName, bool iValue) {
  return Set(iName, MakeRef<TPersistentBoolean>(iValue));
}
// The array is shared, not copied, so later changes to iValue show in this object.
Ref<IPersistentObject> TPersistentObject::SetArray(const QString& iName,
                                                   const Ref<IPersistentArray>& iValue) {
  return Set(iName, Ref<IPersistentStorage>(iValue));
}
Ref<IPersistentObject> TPersistentObject::SetObject(const QString& iName,
                                                    const Ref<IPersistentObject>& iValue) {
  return Set(iName, Ref<IPersistentStorage>(iValue));
}

// Goes through Add and so raises when the name is taken; the caller fills the returned array in
// place.
Ref<IPersistentArray> TPersistentObject::CreateArray(const QString& iName) {
  auto result = CreatePersistentArray();
  Add(iName, result);
  return result;
}

Ref<IPersistentObject> TPersistentObject::CreateObject(const QString& iName) {
  auto result = CreatePersistentObject();
  Add(iName, result);
  return result;
}

// A member of the name but of another kind counts as not found, and CreateObject then raises
// "Duplicates not allowed" instead of replacing it.
Ref<IPersistentObject> TPersistentObject::FindOrCreateObject(const QString& iName) {
  TPersistentObject* found = FindKind<TPersistentObject>(iName, ptObject);
  return found ? Ref<IPersistentObject>(found) : CreateObject(iName);
}

Ref<IPersistentArray> TPersistentObject::FindOrCreateArray(const QString& iName) {
  TPersistentArray* found = FindKind<TPersistentArray>(iName, ptArray);
  return found ? Ref<IPersistentArray>(found) : CreateArray(iName);
}

// Does nothing when the name is absent.
void TPersistentObject::DeleteValue(const QString& iName) {
  const auto found = Position(iName);
  if (found != fItems.end() && found->Name == iName) fItems.erase(found);
}

// Stops at the first name both objects have, and members added before it stay. Merging {b, c} into
// {a, c} adds b, then raises at c.
Ref<IPersistentObject> TPersistentObject::Merge(const Ref<IPersistentObject>& iValue) {
  iValue->ForEachMember(
      [this](const QString& iName, const Ref<IPersistentStorage>& iItem) { Add(iName, iItem); });
  return Ref<IPersistentObject>(this);
}

// Walks the live vector, so iVisit must not add or delete members of this object: that would
// invalidate the loop's iterators.
void TPersistentObject::ForEachMember(
    const std::function<void(const QString&, const Ref<IPersistentStorage>&)>& iVisit) {
  for (const TPersistentMember& member : fItems) iVisit(member.Name, member.Value);
}

Ref<IPersistentNull> CreatePersistentNull() {
  return MakeRef<TPersistentNull>();
}
Ref<IPersistentNumber> CreatePersistentNumber(double iValue) {
  return MakeRef<TPersistentNumber>(iValue);
}
Ref<IPersistentNumber> CreatePersistentInteger(std::int64_t iValue) {
  return MakeRef<TPersistentNumber>(iValue);
}
Ref<IPersistentString> CreatePersistentString(const QString& iValue) {
  return MakeRef<TPersistentString>(iValue);
}
Ref<IPersistentBoolean> CreatePersistentBoolean(bool iValue) {
  return MakeRef<TPersistentBoolean>(iValue);
}
Ref<IPersistentArray> CreatePersistentArray() { return MakeRef<TPersistentArray>(); }
Ref<IPersistentObject> CreatePersistentObject() { return MakeRef<TPersistentObject>(); }
