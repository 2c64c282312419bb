#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringList.h"
#include "Classes/Formats/TextEncoding.h"

#include "Classes/Base/IMutex.h"

#include <memory>

// IStrings over a TStringList: either a list of its own or a list it wraps without owning (a
// control's items), guarded by a re-entrant mutex of its own or one shared with the creator.
class TStringsAdapter : public TInterfacedObject, public virtual IStrings {
public:
  TStringsAdapter();
  // Wraps iStrings, which must outlive the adapter; a null iMutex gives the adapter its own.
  TStringsAdapter(TStringList* iStrings, Ref<IMutex> iMutex);
  // An owned list holding a copy of the lines and data values of iStrings.
  static Ref<TStringsAdapter> CreateCloned(const Ref<IStrings>& iStrings);

  int GetCount() override;
  QString GetItem(int iIndex) override;
  void SetItem(int iIndex, const QString& iValue) override;
  void Delete(int iIndex) override;
  void Clear() override;
  void Assign(const Ref<IStrings>& iValue) override;
  Ref<IStrings> Add(const QString& iValue) override;
  Ref<IStrings> AddValue(const QString& iName, const QString& iValue) override;
  void AddObject(const QString& iValue, std::uint32_t iData) override;
  void AddStrings(const Ref<IStrings>& iValues) override;
  void Insert(int iIndex, const QString& iValue) override;
  QString GetValue(const QString& iKey) override;
  void SetValue(const QString& iKey, const QString& iValue) override;
  QString GetValueFromIndex(int iIndex) override;
  Ref<IStrings> GetAllValues() override;
  QString GetName(int iIndex) override;
  int IndexOf(const QString& iValue) override;
  int IndexOfName(const QString& iName) override;
  bool Contains(const QString& iValue) override;
  bool GetSorted() override;
  void SetSorted(bool iValue) override;
  Ref<IStrings> Clone() override;
  QString GetText() override;
  void SetText(const QString& iValue) override;
  QString GetCommaText() override;
  void SetCommaText(const QString& iValue) override;
  QString Join(const QString& iDelimiter) override;
  void MergeValues(const Ref<IStrings>& iOther) override;
  std::uint32_t GetData(int iIndex) override;
  void LoadFromFile(const QString& iFilename) override;
  void SaveToFile(const QString& iFilename) override;
  void Shuffle() override;
  void SortNatural() override;
  void BeginRead() override;
  void EndRead() override;
  bool BeginWrite() override;
  void EndWrite() override;

  void Load(const Ref<IPersistentStorage>& iSource) override;
  Ref<IPersistentStorage> Save() override;
  void LoadMap(const Ref<IPersistentStorage>& iSource) override;
  Ref<IPersistentObject> SaveMap() override;
  void LoadFromXML(const Ref<ISXMLNode>& iXML, const QString& iItemTag) override;
  Ref<ISXMLNode> SaveToXML(const Ref<ISXMLDocument>& iDocument, const QString& iElementName,
                           const QString& iItemTag) override;
  void LoadMapFromXML(const Ref<ISXMLNode>& iXML, const QString& iItemTag, const QString& iNameTag,
                      const QString& iValueTag, bool iUseAttributes) override;
  Ref<ISXMLNode> SaveMapAsXML(const Ref<ISXMLDocument>& iDocument, const QString& iNodeName,
                              const QString& iItemTag, const QString& iNameTag,
                              const QString& iValueTag, bool iUseAttributes) override;

  Ref<IStringsEnumerator> GetEnumerator() override;

  // Every line with its data value, copied under the read lock.
  std::vector<TStringItem> Snapshot();

protected:
  // The write bracket: the wrapped list's update counter, then the mutex.
  class TWriteGuard {
  public:
    explicit TWriteGuard(TStringsAdapter& iOwner);
    ~TWriteGuard();
    TWriteGuard(const TWriteGuard&) = delete;
    TWriteGuard& operator=(const TWriteGuard&) = delete;

  private:
    TStringsAdapter& fOwner;
  };
  using TReadGuard = TMutexLock;

  IMutex& Mutex() { return *fMutex; }
  TStringList& Lines() { return *fStrings; }

private:
  Ref<IMutex> fMutex;
  TStringList* fStrings;
  std::unique_ptr<TStringList> fStringList;
  TTextFileEncoding fFileEncoding = tfeUTF8;
};

// Range-for over a list's lines (a snapshot taken under the read lock).
std::vector<QString> LinesOf(const Ref<IStrings>& iStrings);
