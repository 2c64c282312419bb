#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/FloatText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/PersistentStorageJSON.h"

#include <QFile>

#include <cmath>
#include <map>
#include <vector>

namespace {

template <class I>
Ref<I> PersistentKindOf(IPersistentStorage* iValue) {
  auto* result = dynamic_cast<I*>(iValue);
  if (!result) throw EJSONError(Translate("Interface not supported"));
  return Ref<I>(result);
}

class TPersistentStorageBase : public TInterfacedObject, public virtual IPersistentStorage {
public:
  Ref<IPersistentNull> AsNull() override { return PersistentKindOf<IPersistentNull>(this); }
  Ref<IPersistentNumber> AsNumber() override { return PersistentKindOf<IPersistentNumber>(this); }
  Ref<IPersistentString> AsString() override { return PersistentKindOf<IPersistentString>(this); }
  Ref<IPersistentBoolean> AsBoolean() override {
    return PersistentKindOf<IPersistentBoolean>(this);
  }
  Ref<IPersistentArray> AsArray() override { return PersistentKindOf<IPersistentArray>(this); }
  Ref<IPersistentObject> AsObject() override { return PersistentKindOf<IPersistentObject>(this); }
  QString AsJSon(bool iIndent, bool iEscape) override {
    return WritePersistentJSON(*this, iIndent, iEscape);
  }
  void Save(const QString& iFilename) override {
    const QByteArray bytes = AsJSon(true, true).toLatin1();
    QFile file(iFilename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
      throw EFileError(Translate("Cannot write file \"%1\": %2").arg(iFilename, file.errorString()));
  }
};

class TPersistentNull : public TPersistentStorageBase, public virtual IPersistentNull {
public:
  TPersistentType GetType() override { return ptNull; }
};

class TPersistentNumber : public TPersistentStorageBase, public virtual IPersistentNumber {
public:
  explicit TPersistentNumber(double iValue) { SetValue(iValue); }
  explicit TPersistentNumber(std::int64_t iValue) { SetIntValue(iValue); }
  TPersistentType GetType() override { return ptNumber; }
  double GetValue() override { return fIsInteger ? static_cast<double>(fInteger) : fValue; }
  void SetValue(double iValue) override {
    fValue = iValue;
    fIsInteger = false;
  }
  std::int64_t GetIntValue() override {
    return fIsInteger ? fInteger : static_cast<std::int64_t>(std::nearbyint(fValue));
  }
  void SetIntValue(std::int64_t iValue) override {
    fInteger = iValue;
    fIsInteger = true;
  }
  bool IsInteger() override { return fIsInteger; }

private:
  double fValue = 0;
  std::int64_t fInteger = 0;
  bool fIsInteger = false;
};

class TPersistentString : public TPersistentStorageBase, public virtual IPersistentString {
public:
  explicit TPersistentString(QString iValue) : fValue(std::move(iValue)) {}
  TPersistentType GetType() override { return ptString; }
  QString GetValue() override { return fValue; }
  void SetValue(const QString& iValue) override { fValue = iValue; }

private:
  QString fValue;
};

class TPersistentBoolean : public TPersistentStorageBase, public virtual IPersistentBoolean {
public:
  explicit TPersistentBoolean(bool iValue) : fValue(iValue) {}
  TPersistentType GetType() override { return ptBoolean; }
  bool GetValue() override { return fValue; }
  void SetValue(bool iValue) override { fValue = iValue; }

private:
  bool fValue;
};

class TPersistentArrayEnumerator : public TInterfacedObject,
                                   public virtual IPersistentArrayEnumerator {
public:
  explicit TPersistentArrayEnumerator(Ref<IPersistentArray> iList) : fList(std::move(iList)) {}
  Ref<IPersistentStorage> GetCurrent() override { return fList->GetItem(fIndex); }
  bool MoveNext() override { return ++fIndex < fList->GetCount(); }

private:
  Ref<IPersistentArray> fList;
  int fIndex = -1;
};

class TPersistentArray : public TPersistentStorageBase, public virtual IPersistentArray {
public:
  TPersistentType GetType() override { return ptArray; }
  int GetCount() override { return static_cast<int>(fItems.size()); }
  Ref<IPersistentStorage> GetItem(int iIndex) override {
    CheckIndex(iIndex);
    return fItems[static_cast<std::size_t>(iIndex)];
  }
  void Add(const Ref<IPersistentStorage>& iItem) override { fItems.push_back(iItem); }
  Ref<IPersistentNumber> AddNumber(double iValue) override {
    return Added(CreatePersistentNumber(iValue));
  }
  Ref<IPersistentNumber> AddInteger(std::int64_t iValue) override {
    return Added(CreatePersistentInteger(iValue));
  }
  Ref<IPersistentString> AddString(const QString& iValue) override {
    return Added(CreatePersistentString(iValue));
  }
  Ref<IPersistentBoolean> AddBoolean(bool iValue) override {
    return Added(CreatePersistentBoolean(iValue));
  }
  Ref<IPersistentObject> AddObject() override { return Added(CreatePersistentObject()); }
  void Delete(int iIndex) override {
    CheckIndex(iIndex);
    fItems.erase(fItems.begin() + iIndex);
  }
  void Clear() override { fItems.clear(); }
  Ref<IPersistentArrayEnumerator> GetEnumerator() override {
    return MakeRef<TPersistentArrayEnumerator>(Ref<IPersistentArray>(this));
  }

private:
  template <class I>
  Ref<I> Added(Ref<I> iItem) {
    fItems.push_back(iItem);
    return iItem;
  }
  void CheckIndex(int iIndex) const {
    if (iIndex < 0 || iIndex >= static_cast<int>(fItems.size()))
      throw EListError(Translate("List index out of bounds (%1)").arg(iIndex));
  }

  std::vector<Ref<IPersistentStorage>> fItems;
};

class TPersistentObject : public TPersistentStorageBase, public virtual IPersistentObject {
public:
  TPersistentType GetType() override { return ptObject; }
  int GetCount() override { return static_cast<int>(fItems.size()); }
  void GetNames(const Ref<IStrings>& oNames) override {
    oNames->Clear();
    for (const auto& [name, value] : fItems) oNames->Add(name);
  }
  Ref<IPersistentStorage> GetValue(const QString& iName) override {
    auto it = fItems.find(iName);
    if (it == fItems.end()) throw EJSONError(Translate("No such item: %1").arg(iName));
    return it->second;
  }
  Ref<IPersistentArray> GetValues() override {
    auto result = CreatePersistentArray();
    for (const auto& [name, value] : fItems) result->Add(value);
    return result;
  }
  bool TryGetValue(const QString& iName, Ref<IPersistentStorage>& oValue) override {
    oValue = FindValue(iName);
    return static_cast<bool>(oValue);
  }
  Ref<IPersistentStorage> FindValue(const QString& iName) override {
    auto it = fItems.find(iName);
    return it == fItems.end() ? Ref<IPersistentStorage>() : it->second;
  }
  double FindNumber(const QString& iName, double iDefault) override {
    auto number = FindKind<IPersistentNumber>(iName);
    return number ? number->GetValue() : iDefault;
  }
  std::int64_t FindInteger(const QString& iName, std::int64_t iDefault) override {
    auto number = FindKind<IPersistentNumber>(iName);
    return number ? number->GetIntValue() : iDefault;
  }
  QString FindString(const QString& iName, const QString& iDefault) override {
    if (auto text = FindKind<IPersistentString>(iName)) return text->GetValue();
    if (auto number = FindKind<IPersistentNumber>(iName))
      return number->IsInteger() ? QString::number(number->GetIntValue())
                                 : FloatToStrGeneral(number->GetValue());
    return iDefault;
  }
  bool FindBoolean(const QString& iName, bool iDefault) override {
    auto flag = FindKind<IPersistentBoolean>(iName);
    return flag ? flag->GetValue() : iDefault;
  }
  bool FindArray(const QString& iName, Ref<IPersistentArray>& oResult) override {
    oResult = FindKind<IPersistentArray>(iName);
    return static_cast<bool>(oResult);
  }
  bool FindObject(const QString& iName, Ref<IPersistentObject>& oResult) override {
    oResult = FindKind<IPersistentObject>(iName);
    return static_cast<bool>(oResult);
  }
  void Add(const QString& iName, const Ref<IPersistentStorage>& iItem) override {
    if (!fItems.emplace(iName, iItem).second)
      throw EJSONError(Translate("Duplicates not allowed"));
  }
  void SetValue(const QString& iName, const Ref<IPersistentStorage>& iItem) override {
    fItems.insert_or_assign(iName, iItem);
  }
  Ref<IPersistentObject> SetNull(const QString& iName) override {
    return Set(iName, CreatePersistentNull());
  }
  Ref<IPersistentObject> SetNumber(const QString& iName, double iValue) override {
    return Set(iName, CreatePersistentNumber(iValue));
  }
  Ref<IPersistentObject> SetInteger(const QString& iName, std::int64_t iValue) override {
    return Set(iName, CreatePersistentInteger(iValue));
  }
  Ref<IPersistentObject> SetString(const QString& iName, const QString& iValue) override {
    return Set(iName, CreatePersistentString(iValue));
  }
  Ref<IPersistentObject> SetBoolean(const QString& iName, bool iValue) override {
    return Set(iName, CreatePersistentBoolean(iValue));
  }
  Ref<IPersistentObject> SetArray(const QString& iName,
                                  const Ref<IPersistentArray>& iValue) override {
    return Set(iName, iValue);
  }
  Ref<IPersistentObject> SetObject(const QString& iName,
                                   const Ref<IPersistentObject>& iValue) override {
    return Set(iName, iValue);
  }
  Ref<IPersistentArray> CreateArray(const QString& iName) override {
    auto result = CreatePersistentArray();
    Add(iName, result);
    return result;
  }
  Ref<IPersistentObject> CreateObject(const QString& iName) override {
    auto result = CreatePersistentObject();
    Add(iName, result);
    return result;
  }
  Ref<IPersistentObject> FindOrCreateObject(const QString& iName) override {
    auto result = FindKind<IPersistentObject>(iName);
    return result ? result : CreateObject(iName);
  }
  Ref<IPersistentArray> FindOrCreateArray(const QString& iName) override {
    auto result = FindKind<IPersistentArray>(iName);
    return result ? result : CreateArray(iName);
  }
  void DeleteValue(const QString& iName) override { fItems.erase(iName); }
  Ref<IPersistentObject> Merge(const Ref<IPersistentObject>& iValue) override {
    iValue->ForEachMember(
        [this](const QString& iName, const Ref<IPersistentStorage>& iItem) { Add(iName, iItem); });
    return Ref<IPersistentObject>(this);
  }
  void ForEachMember(const std::function<void(const QString&, const Ref<IPersistentStorage>&)>&
                         iVisit) override {
    for (const auto& [name, value] : fItems) iVisit(name, value);
  }

private:
  template <class I>
  Ref<I> FindKind(const QString& iName) {
    auto it = fItems.find(iName);
    return it == fItems.end() ? Ref<I>() : Ref<I>(dynamic_cast<I*>(it->second.Get()));
  }
  Ref<IPersistentObject> Set(const QString& iName, const Ref<IPersistentStorage>& iItem) {
    SetValue(iName, iItem);
    return Ref<IPersistentObject>(this);
  }

  // Ordered by name: the same members always give the same JSON text, whatever the order of adding.
  std::map<QString, Ref<IPersistentStorage>> fItems;
};

}  // namespace

Ref<IPersistentNull> CreatePersistentNull() { return MakeRef<TPersistentNull>(); }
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
