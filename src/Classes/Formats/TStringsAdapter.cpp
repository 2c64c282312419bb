/*
 * Puts the IStrings interface over a TStringList and guards its lines with a mutex. Reading
 * methods hold the mutex through TReadGuard; changing methods use TWriteGuard, which also brackets
 * the change with BeginUpdate and EndUpdate. Some methods call others while already holding the
 * lock, so the mutex has to be re-entrant. Lines taken from another IStrings pass through
 * StringsItemsOf, which returns a copy, so the source is no longer being read while the target
 * grows. Loading and saving files do their disk work outside the lock.
 */
#include "Classes/Formats/TStringsAdapter.h"

#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Base/NaturalCompare.h"
#include "Classes/Formats/StringsText.h"

#include <QFile>

#include <algorithm>
#include <random>

namespace {

// Holds the list's read bracket from construction to destruction, so other threads cannot change
// the lines during a walk, and a forgotten enumerator keeps them waiting. The index starts at -1,
// so MoveNext must be called before the first GetCurrent. The reference in fList keeps the list
// alive until EndRead has run.
class TStringsAdapterEnumerator : public TInterfacedObject, public virtual IStringsEnumerator {
public:
  explicit TStringsAdapterEnumerator(Ref<IStrings> iList) : fList(std::move(iList)) {
    fList->BeginRead();
  }
  ~TStringsAdapterEnumerator() override { fList->EndRead(); }
  QString GetCurrent() override { return fList->GetItem(fIndex); }
  bool MoveNext() override { return ++fIndex < fList->GetCount(); }

private:
  Ref<IStrings> fList;
  int fIndex = -1;
};

// The source list's read bracket, taken after the target's own lock.
class TStringsSourceReadGuard {
public:
  explicit TStringsSourceReadGuard(IStrings& iSource) : fSource(iSource) { fSource.BeginRead(); }
  ~TStringsSourceReadGuard() { fSource.EndRead(); }
  TStringsSourceReadGuard(const TStringsSourceReadGuard&) = delete;
  TStringsSourceReadGuard& operator=(const TStringsSourceReadGuard&) = delete;

private:
  IStrings& fSource;
};

std::vector<TStringItem> StringsItemsOf(IStrings& iSource) {
  // An adapter copies its lines in one locked step. Another implementation of IStrings is read
  // line by line, so the guard must span both GetCount and the loop, or the count could be out of
  // date before the last line is read.
  if (auto* adapter = dynamic_cast<TStringsAdapter*>(&iSource)) return adapter->Snapshot();
  TStringsSourceReadGuard guard(iSource);
  std::vector<TStringItem> items;
  const int count = iSource.GetCount();
  items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) items.push_back({iSource.GetItem(i), iSource.GetData(i)});
  return items;
}

}  // namespace

TStringsAdapter::TWriteGuard::TWriteGuard(TStringsAdapter& iOwner) : fOwner(iOwner) {
  // The update bracket encloses the lock: EndUpdate runs after this guard has given up its hold on
  // the mutex, so a repaint triggered by the outermost guard does not run under that hold. The
  // destructor must keep the reverse order.
  fOwner.fStrings->BeginUpdate();
  fOwner.fMutex->Lock();
}

TStringsAdapter::TWriteGuard::~TWriteGuard() {
  fOwner.fMutex->Unlock();
  fOwner.fStrings->EndUpdate();
}

TStringsAdapter::TStringsAdapter()
    : fMutex(CreateMutex()),
      fStrings(nullptr),
      fStringList(std::make_unique<TStringList>()) {
  // Set here rather than in the initialiser list because fStrings is declared before fStringList
  // and would be initialised while the owned list does not exist yet.
  fStrings = fStringList.get();
}

TStringsAdapter::TStringsAdapter(TStringList* iStrings, Ref<IMutex> iMutex)
    : fMutex(iMutex ? std::move(iMutex) : CreateMutex()),
      fStrings(iStrings) {}

Ref<TStringsAdapter> TStringsAdapter::CreateCloned(const Ref<IStrings>& iStrings) {
  auto result = MakeRef<TStringsAdapter>();
  // No lock is needed on the result, which no one else can see yet. The new list is unsorted, so
  // the lines keep the order of the source, but the copy of a sorted list does not itself stay
  // sorted.
  result->fStrings->Assign(StringsItemsOf(*iStrings));
  return result;
}

std::vector<TStringItem> TStringsAdapter::Snapshot() {
  TReadGuard guard(Mutex());
  return fStrings->Items();
}

int TStringsAdapter::GetCount() {
  TReadGuard guard(Mutex());
  return fStrings->Count();
}

QString TStringsAdapter::GetItem(int iIndex) {
  TReadGuard guard(Mutex());
  return fStrings->At(iIndex).Text;
}

void TStringsAdapter::SetItem(int iIndex, const QString& iValue) {
  TWriteGuard guard(*this);
  fStrings->Put(iIndex, iValue);
}

void TStringsAdapter::Delete(int iIndex) {
  TWriteGuard guard(*this);
  fStrings->Delete(iIndex);
}

void TStringsAdapter::Clear() {
  TWriteGuard guard(*this);
  fStrings->Clear();
}

void TStringsAdapter::Assign(const Ref<IStrings>& iValue) {
  TWriteGuard guard(*this);
  fStrings->Clear();
  // AddStrings opens a second write bracket inside this one, so a list that overrides BeginUpdate
  // and EndUpdate must count nested calls. The outer guard keeps other threads from seeing the
  // list empty in between.
  AddStrings(iValue);
}

Ref<IStrings> TStringsAdapter::Add(const QString& iValue) {
  TWriteGuard guard(*this);
  fStrings->Add(iValue);
  return Ref<IStrings>(this);
}

Ref<IStrings> TStringsAdapter::AddValue(const QString& iName, const QString& iValue) {
  SetValue(iName, iValue);
  return Ref<IStrings>(this);
}

void TStringsAdapter::AddObject(const QString& iValue, std::uint32_t iData) {
  TWriteGuard guard(*this);
  fStrings->Add(iValue, iData);
}

void TStringsAdapter::AddStrings(const Ref<IStrings>& iValues) {
  TWriteGuard guard(*this);
  // Adding a list to itself appends a copy of its lines, read before the first addition.
  for (auto& item : StringsItemsOf(*iValues)) fStrings->Add(item.Text, item.Data);
}

void TStringsAdapter::Insert(int iIndex, const QString& iValue) {
  TWriteGuard guard(*this);
  fStrings->Insert(iIndex, iValue);
}

QString TStringsAdapter::GetValue(const QString& iKey) {
  TReadGuard guard(Mutex());
  return fStrings->Value(iKey);
}

void TStringsAdapter::SetValue(const QString& iKey, const QString& iValue) {
  TWriteGuard guard(*this);
  fStrings->SetValue(iKey, iValue);
}

QString TStringsAdapter::GetValueFromIndex(int iIndex) {
  TReadGuard guard(Mutex());
  return fStrings->ValueFromIndex(iIndex);
}

Ref<IStrings> TStringsAdapter::GetAllValues() {
  TReadGuard guard(Mutex());
  auto result = MakeRef<TStringsAdapter>();
  // The result is unsorted, so equal values are all kept and line i of the result belongs to line
  // i of this list.
  for (int i = 0; i < fStrings->Count(); ++i) result->fStrings->Add(fStrings->ValueFromIndex(i));
  return result;
}

QString TStringsAdapter::GetName(int iIndex) {
  TReadGuard guard(Mutex());
  return fStrings->Name(iIndex);
}

int TStringsAdapter::IndexOf(const QString& iValue) {
  TReadGuard guard(Mutex());
  return fStrings->IndexOf(iValue);
}

int TStringsAdapter::IndexOfName(const QString& iName) {
  TReadGuard guard(Mutex());
  return fStrings->IndexOfName(iName);
}

bool TStringsAdapter::Contains(const QString& iValue) { return IndexOf(iValue) >= 0; }

bool TStringsAdapter::GetSorted() {
  TReadGuard guard(Mutex());
  // fStringList is set only when the adapter owns its list. A wrapped list is always reported as
  // unsorted, and SetSorted leaves it untouched.
  return fStringList && fStrings->Sorted();
}

void TStringsAdapter::SetSorted(bool iValue) {
  if (!fStringList) return;
  TWriteGuard guard(*this);
  fStrings->SetSorted(iValue);
}

Ref<IStrings> TStringsAdapter::Clone() { return CreateCloned(Ref<IStrings>(this)); }

QString TStringsAdapter::GetText() {
  TReadGuard guard(Mutex());
  QString result;
  // Every line is terminated, including the last: "a" and "b" give "a\r\nb\r\n", and an empty list
  // gives empty text.
  for (const auto& item : fStrings->Items()) result += item.Text + QLatin1String("\r\n");
  return result;
}

void TStringsAdapter::SetText(const QString& iValue) {
  TWriteGuard guard(*this);
  fStrings->Clear();
  // Lines go through Add, so a sorted list puts them in order and drops those equal but for letter
  // case. Their data values become 0.
  for (auto& line : SplitTextLines(iValue)) fStrings->Add(line);
}

QString TStringsAdapter::GetCommaText() {
  TReadGuard guard(Mutex());
  QStringList lines;
  for (const auto& item : fStrings->Items()) lines << item.Text;
  return ToCommaText(lines);
}

void TStringsAdapter::SetCommaText(const QString& iValue) {
  TWriteGuard guard(*this);
  fStrings->Clear();
  for (auto& item : FromCommaText(iValue)) fStrings->Add(item);
}

QString TStringsAdapter::Join(const QString& iDelimiter) {
  TReadGuard guard(Mutex());
  QString result;
  for (int i = 0; i < fStrings->Count(); ++i) {
    // The delimiter goes between lines only: "a", "b" and an empty line joined with "," give
    // "a,b,".
    if (i > 0) result += iDelimiter;
    result += fStrings->At(i).Text;
  }
  return result;
}

void TStringsAdapter::MergeValues(const Ref<IStrings>& iOther) {
  TWriteGuard guard(*this);
  for (const auto& item : StringsItemsOf(*iOther)) {
    // A line without "=" has an empty name and value, which deletes nothing.
    const int end = item.Text.indexOf(QLatin1Char('='));
    // Only the first "=" separates: "k=a=b" has end = 1 and sets the name "k" to "a=b".
    if (end >= 0) fStrings->SetValue(item.Text.left(end), item.Text.mid(end + 1));
  }
}

std::uint32_t TStringsAdapter::GetData(int iIndex) {
  TReadGuard guard(Mutex());
  return fStrings->At(iIndex).Data;
}

void TStringsAdapter::LoadFromFile(const QString& iFilename) {
  QFile file;
  if (const QString error = OpenRegularFile(file, iFilename); !error.isEmpty())
    throw EFileError(FormatText(Translate("Cannot open file \"%s\": %s"), {iFilename, error}));
  // The file is opened and read before the guard is taken, so a slow disk does not block other
  // threads and a read that throws leaves the old lines in place. Decoding likewise comes before
  // Clear.
  const QByteArray bytes = ReadAllBounded(file, iFilename);
  TWriteGuard guard(*this);
  const QString text = DecodeTextFile(bytes, fFileEncoding);
  fStrings->Clear();
  for (auto& line : SplitTextLines(text)) fStrings->Add(line);
}

void TStringsAdapter::SaveToFile(const QString& iFilename) {
  QByteArray bytes;
  {
    TReadGuard guard(Mutex());
    // GetText locks the mutex a second time within this bracket. Text and encoding are thus read
    // in one locked step, while the file is written after the lock is released.
    bytes = EncodeTextFile(GetText(), fFileEncoding);
  }
  SaveFileAtomically(iFilename, bytes);
}

void TStringsAdapter::Shuffle() {
  TWriteGuard guard(*this);
  static thread_local std::mt19937 generator{std::random_device{}()};
  // A Fisher-Yates shuffle: with four lines, i runs 3, 2, 1 and each line is exchanged with one at
  // a random index from 0 to i. Index i itself must stay in the range, or some orders could never
  // come up.
  for (int i = fStrings->Count() - 1; i > 0; --i)
    fStrings->Exchange(i, std::uniform_int_distribution<int>(0, i)(generator));
}

void TStringsAdapter::SortNatural() {
  TWriteGuard guard(*this);
  std::vector<TStringItem> items = fStrings->Items();
  // The sort is stable, so lines that compare equal keep their order, and whole items move, so
  // each data value stays with its line.
  std::stable_sort(items.begin(), items.end(), [](const TStringItem& iA, const TStringItem& iB) {
    return CompareTextNatural(iA.Text, iB.Text) < 0;
  });
  fStrings->Assign(std::move(items));
}

void TStringsAdapter::BeginRead() { fMutex->Lock(); }
void TStringsAdapter::EndRead() { fMutex->Unlock(); }

// Waits for the mutex and then always returns true. It opens no update bracket, so each change
// made before EndWrite still brings its own BeginUpdate and EndUpdate.
bool TStringsAdapter::BeginWrite() {
  fMutex->Lock();
  return true;
}

void TStringsAdapter::EndWrite() { fMutex->Unlock(); }

Ref<IStringsEnumerator> TStringsAdapter::GetEnumerator() {
  return MakeRef<TStringsAdapterEnumerator>(Ref<IStrings>(this));
}

std::vector<QString> LinesOf(const Ref<IStrings>& iStrings) {
  std::vector<QString> lines;
  // The loop runs over a copy, so moving the texts out does not touch the list.
  for (auto& item : StringsItemsOf(*iStrings)) lines.push_back(std::move(item.Text));
  return lines;
}
