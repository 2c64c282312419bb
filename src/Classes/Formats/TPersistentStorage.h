#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// The values behind IPersistentStorage. Every value reports its kind without a cast, so that the
// JSON reader and writer of this library walk a tree directly, without interface casts or counted
// references per value.
class TPersistentStorage : public TInterfacedObject, public virtual IPersistentStorage {
public:
  TPersistentType GetType() override { return fType; }
  TPersistentType Type() const { return fType; }
  TPersistentStorage* GetImplementor() override { return this; }
  Ref<IPersistentNull> AsNull() override;
  Ref<IPersistentNumber> AsNumber() override;
  Ref<IPersistentString> AsString() override;
  Ref<IPersistentBoolean> AsBoolean() override;
  Ref<IPersistentArray> AsArray() override;
  Ref<IPersistentObject> AsObject() override;
  QString AsJSon(bool iIndent, bool iEscape) override;
  void Save(const QString& iFilename) override;

  // Marks the container as being written; false when it already is (it holds itself), which the
  // writer refuses instead of writing for ever.
  bool BeginWriting() { return !std::exchange(fWriting, true); }
  void EndWriting() { fWriting = false; }

protected:
  explicit TPersistentStorage(TPersistentType iType) : fType(iType) {}

  // Lets go of a container's values, one call per value, so that freeing a tree of any depth
  // needs no more stack than freeing two levels. The outermost container of a thread releases
  // its values at once; a container that dies inside that release lets its leaves go at once too
  // (they hold nothing) but queues its containers, which the outermost one frees after each of
  // its own values.
  class TValueRelease {
  public:
    TValueRelease();
    ~TValueRelease();
    TValueRelease(const TValueRelease&) = delete;
    TValueRelease& operator=(const TValueRelease&) = delete;
    void operator()(Ref<IPersistentStorage>& ioValue);

  private:
    void FreeQueued();
    const bool fOutermost;
  };

  // Makes room for a container's first value: room for two, since growing from one to two costs
  // a move and a container of two or more ends up with the same room either way.
  template <class TValue>
  static void MakeRoomForFirst(std::vector<TValue>& ioValues) {
    if (ioValues.capacity() == 0) ioValues.reserve(2);
  }

private:
  const TPersistentType fType;
  bool fWriting = false;
};

class TPersistentNull final : public TPersistentStorage, public virtual IPersistentNull {
public:
  TPersistentNull() : TPersistentStorage(ptNull) {}
};

class TPersistentNumber final : public TPersistentStorage, public virtual IPersistentNumber {
public:
  explicit TPersistentNumber(double iValue) : TPersistentStorage(ptNumber), fValue(iValue) {}
  explicit TPersistentNumber(std::int64_t iValue)
      : TPersistentStorage(ptNumber), fInteger(iValue), fIsInteger(true) {}

  double GetValue() override { return fIsInteger ? static_cast<double>(fInteger) : fValue; }
  void SetValue(double iValue) override {
    fValue = iValue;
    fIsInteger = false;
  }
  std::int64_t GetIntValue() override;
  void SetIntValue(std::int64_t iValue) override {
    fInteger = iValue;
    fIsInteger = true;
  }
  bool IsInteger() override { return fIsInteger; }

  // For the writer.
  bool HoldsInteger() const { return fIsInteger; }
  std::int64_t Integer() const { return fInteger; }
  double Float() const { return fValue; }

private:
  double fValue = 0;
  std::int64_t fInteger = 0;
  bool fIsInteger = false;
};

class TPersistentString final : public TPersistentStorage, public virtual IPersistentString {
public:
  explicit TPersistentString(QString iValue) : TPersistentStorage(ptString), fValue(std::move(iValue)) {}
  QString GetValue() override { return fValue; }
  void SetValue(const QString& iValue) override { fValue = iValue; }
  const QString& Text() const { return fValue; }

private:
  QString fValue;
};

class TPersistentBoolean final : public TPersistentStorage, public virtual IPersistentBoolean {
public:
  explicit TPersistentBoolean(bool iValue) : TPersistentStorage(ptBoolean), fValue(iValue) {}
  bool GetValue() override { return fValue; }
  void SetValue(bool iValue) override { fValue = iValue; }
  bool Value() const { return fValue; }

private:
  bool fValue;
};

class TPersistentArray final : public TPersistentStorage, public virtual IPersistentArray {
public:
  TPersistentArray() : TPersistentStorage(ptArray) {}
  explicit TPersistentArray(std::vector<Ref<IPersistentStorage>> iItems)
      : TPersistentStorage(ptArray), fItems(std::move(iItems)) {}
  ~TPersistentArray() override;

  int GetCount() override { return static_cast<int>(fItems.size()); }
  Ref<IPersistentStorage> GetItem(int iIndex) override;
  void Add(const Ref<IPersistentStorage>& iItem) override {
    MakeRoomForFirst(fItems);
    fItems.push_back(iItem);
  }
  Ref<IPersistentNumber> AddNumber(double iValue) override;
  Ref<IPersistentNumber> AddInteger(std::int64_t iValue) override;
  Ref<IPersistentString> AddString(const QString& iValue) override;
  Ref<IPersistentBoolean> AddBoolean(bool iValue) override;
  Ref<IPersistentObject> AddObject() override;
  void Delete(int iIndex) override;
  void Clear() override;
  Ref<IPersistentArrayEnumerator> GetEnumerator() override;

  const std::vector<Ref<IPersistentStorage>>& Items() const { return fItems; }

private:
  template <class I>
  Ref<I> Added(Ref<I> iItem) {
    MakeRoomForFirst(fItems);
    fItems.push_back(iItem);
    return iItem;
  }
  void CheckIndex(int iIndex) const;

  std::vector<Ref<IPersistentStorage>> fItems;
};

// One member of an object.
struct TPersistentMember {
  QString Name;
  Ref<IPersistentStorage> Value;
};

class TPersistentObject final : public TPersistentStorage, public virtual IPersistentObject {
public:
  TPersistentObject() : TPersistentStorage(ptObject) {}
  // Takes members in any order; of a name given more than once the last one counts.
  explicit TPersistentObject(std::vector<TPersistentMember> iMembers);
  ~TPersistentObject() override;

  int GetCount() override { return static_cast<int>(fItems.size()); }
  void GetNames(const Ref<IStrings>& oNames) override;
  Ref<IPersistentStorage> GetValue(const QString& iName) override;
  Ref<IPersistentArray> GetValues() override;
  bool TryGetValue(const QString& iName, Ref<IPersistentStorage>& oValue) override;
  Ref<IPersistentStorage> FindValue(const QString& iName) override;
  double FindNumber(const QString& iName, double iDefault) override;
  std::int64_t FindInteger(const QString& iName, std::int64_t iDefault) override;
  QString FindString(const QString& iName, const QString& iDefault) override;
  bool FindBoolean(const QString& iName, bool iDefault) override;
  bool FindArray(const QString& iName, Ref<IPersistentArray>& oResult) override;
  bool FindObject(const QString& iName, Ref<IPersistentObject>& oResult) override;
  void Add(const QString& iName, const Ref<IPersistentStorage>& iItem) override;
  void SetValue(const QString& iName, const Ref<IPersistentStorage>& iItem) override;
  Ref<IPersistentObject> SetNull(const QString& iName) override;
  Ref<IPersistentObject> SetNumber(const QString& iName, double iValue) override;
  Ref<IPersistentObject> SetInteger(const QString& iName, std::int64_t iValue) override;
  Ref<IPersistentObject> SetString(const QString& iName, const QString& iValue) override;
  Ref<IPersistentObject> SetBoolean(const QString& iName, bool iValue) override;
  Ref<IPersistentObject> SetArray(const QString& iName, const Ref<IPersistentArray>& iValue) override;
  Ref<IPersistentObject> SetObject(const QString& iName, const Ref<IPersistentObject>& iValue) override;
  Ref<IPersistentArray> CreateArray(const QString& iName) override;
  Ref<IPersistentObject> CreateObject(const QString& iName) override;
  Ref<IPersistentObject> FindOrCreateObject(const QString& iName) override;
  Ref<IPersistentArray> FindOrCreateArray(const QString& iName) override;
  void DeleteValue(const QString& iName) override;
  Ref<IPersistentObject> Merge(const Ref<IPersistentObject>& iValue) override;
  void ForEachMember(
      const std::function<void(const QString&, const Ref<IPersistentStorage>&)>& iVisit) override;

  // Ordered by name: the same members always give the same JSON text, whatever the order of adding.
  const std::vector<TPersistentMember>& Members() const { return fItems; }

private:
  // The member of the name, or where it would go.
  std::vector<TPersistentMember>::iterator Position(const QString& iName);
  std::vector<TPersistentMember>::iterator InsertPosition(const QString& iName);
  void Put(const QString& iName, Ref<IPersistentStorage>&& iItem);
  void Insert(std::vector<TPersistentMember>::iterator iPosition, const QString& iName,
              Ref<IPersistentStorage>&& iItem);
  TPersistentStorage* Find(const QString& iName);
  // The member of the name when it is of the kind, reached through the kind's tag, not a cast.
  template <class TKind>
  TKind* FindKind(const QString& iName, TPersistentType iType);
  Ref<IPersistentObject> Set(const QString& iName, Ref<IPersistentStorage>&& iItem);

  std::vector<TPersistentMember> fItems;
};
