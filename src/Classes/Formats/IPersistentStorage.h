#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <cstdint>
#include <functional>

class IStrings;
class QIODevice;
class TPersistentStorage;
class IPersistentNull;
class IPersistentNumber;
class IPersistentString;
class IPersistentBoolean;
class IPersistentArray;
class IPersistentObject;

// The kinds of JSON values. ptDateTime exists for scripts only: no value of that kind is created,
// dates travel as strings.
enum TPersistentType : int { ptNull, ptNumber, ptString, ptBoolean, ptDateTime, ptArray, ptObject };

// A value of the in-memory JSON tree. Values are shared by reference: a value added to several
// containers is one value, and changing it changes it everywhere. Trees are not synchronised: one
// thread at a time builds or reads a tree; they pass between threads by reference. The tree must
// be free of cycles.
class IPersistentStorage : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5C1D0E2A-7B39-4F61-9A58-3E0B6C2D4F10}"_guid;

  virtual TPersistentType GetType() = 0;
  // The value as its kind's interface; another kind raises "Interface not supported".
  virtual Ref<IPersistentNull> AsNull() = 0;
  virtual Ref<IPersistentNumber> AsNumber() = 0;
  virtual Ref<IPersistentString> AsString() = 0;
  virtual Ref<IPersistentBoolean> AsBoolean() = 0;
  virtual Ref<IPersistentArray> AsArray() = 0;
  virtual Ref<IPersistentObject> AsObject() = 0;
  // JSON text. With iEscape every character outside printable ASCII is written as \u escape (and
  // "/" as "\/"), so the text is pure ASCII; without it only NUL, '"' and '\' are escaped.
  virtual QString AsJSon(bool iIndent = false, bool iEscape = true) = 0;
  // Writes indented, escaped JSON to the file (created or overwritten); raises EFileError.
  virtual void Save(const QString& iFilename) = 0;
  // The class behind the interface, through which this library's reader and writer walk a tree.
  virtual TPersistentStorage* GetImplementor() = 0;
};

class IPersistentNull : public virtual IPersistentStorage {
public:
  static constexpr TGUID IID = "{5C1D0E2A-7B39-4F61-9A58-3E0B6C2D4F11}"_guid;
};

// A JSON number. Integral numbers within 64 bits are kept exactly (object IDs), others as double.
class IPersistentNumber : public virtual IPersistentStorage {
public:
  static constexpr TGUID IID = "{5C1D0E2A-7B39-4F61-9A58-3E0B6C2D4F12}"_guid;

  virtual double GetValue() = 0;
  virtual void SetValue(double iValue) = 0;
  // Exact for integers; otherwise the value rounded to the nearest integer, halves to even. A value
  // outside the 64-bit range (or not a number) raises ERangeError.
  virtual std::int64_t GetIntValue() = 0;
  virtual void SetIntValue(std::int64_t iValue) = 0;
  // True when the value is held as an exact 64-bit integer.
  virtual bool IsInteger() = 0;
};

class IPersistentString : public virtual IPersistentStorage {
public:
  static constexpr TGUID IID = "{5C1D0E2A-7B39-4F61-9A58-3E0B6C2D4F13}"_guid;

  virtual QString GetValue() = 0;
  virtual void SetValue(const QString& iValue) = 0;
};

class IPersistentBoolean : public virtual IPersistentStorage {
public:
  static constexpr TGUID IID = "{5C1D0E2A-7B39-4F61-9A58-3E0B6C2D4F14}"_guid;

  virtual bool GetValue() = 0;
  virtual void SetValue(bool iValue) = 0;
};

class IPersistentArrayEnumerator : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5C1D0E2A-7B39-4F61-9A58-3E0B6C2D4F15}"_guid;

  virtual Ref<IPersistentStorage> GetCurrent() = 0;
  // Re-reads the count at every step.
  virtual bool MoveNext() = 0;
};

class IPersistentArray : public virtual IPersistentStorage {
public:
  static constexpr TGUID IID = "{5C1D0E2A-7B39-4F61-9A58-3E0B6C2D4F16}"_guid;

  virtual int GetCount() = 0;
  // An index outside the array raises "List index out of bounds (%d)".
  virtual Ref<IPersistentStorage> GetItem(int iIndex) = 0;
  virtual void Add(const Ref<IPersistentStorage>& iItem) = 0;
  virtual Ref<IPersistentNumber> AddNumber(double iValue) = 0;
  virtual Ref<IPersistentNumber> AddInteger(std::int64_t iValue) = 0;
  virtual Ref<IPersistentString> AddString(const QString& iValue) = 0;
  virtual Ref<IPersistentBoolean> AddBoolean(bool iValue) = 0;
  virtual Ref<IPersistentObject> AddObject() = 0;
  virtual void Delete(int iIndex) = 0;
  virtual void Clear() = 0;
  virtual Ref<IPersistentArrayEnumerator> GetEnumerator() = 0;
};

// A JSON object. Member names are case-sensitive; members have no promised order (this
// implementation keeps and writes them ordered by name, so equal objects give equal text).
class IPersistentObject : public virtual IPersistentStorage {
public:
  static constexpr TGUID IID = "{5C1D0E2A-7B39-4F61-9A58-3E0B6C2D4F17}"_guid;

  virtual int GetCount() = 0;
  // Clears oNames and adds every member name.
  virtual void GetNames(const Ref<IStrings>& oNames) = 0;
  // A missing name raises "No such item: %s".
  virtual Ref<IPersistentStorage> GetValue(const QString& iName) = 0;
  // A new array holding every member value (shared, not copied).
  virtual Ref<IPersistentArray> GetValues() = 0;
  virtual bool TryGetValue(const QString& iName, Ref<IPersistentStorage>& oValue) = 0;
  virtual Ref<IPersistentStorage> FindValue(const QString& iName) = 0;
  virtual double FindNumber(const QString& iName, double iDefault) = 0;
  // The member's number as GetIntValue (so out of range raises ERangeError), else iDefault.
  virtual std::int64_t FindInteger(const QString& iName, std::int64_t iDefault) = 0;
  // A string member's text or a number member's text; otherwise iDefault.
  virtual QString FindString(const QString& iName, const QString& iDefault) = 0;
  virtual bool FindBoolean(const QString& iName, bool iDefault) = 0;
  virtual bool FindArray(const QString& iName, Ref<IPersistentArray>& oResult) = 0;
  virtual bool FindObject(const QString& iName, Ref<IPersistentObject>& oResult) = 0;
  // Raises "Duplicates not allowed" when the name exists.
  virtual void Add(const QString& iName, const Ref<IPersistentStorage>& iItem) = 0;
  virtual void SetValue(const QString& iName, const Ref<IPersistentStorage>& iItem) = 0;
  // Add or replace a member; each returns this object so that calls chain.
  virtual Ref<IPersistentObject> SetNull(const QString& iName) = 0;
  virtual Ref<IPersistentObject> SetNumber(const QString& iName, double iValue) = 0;
  virtual Ref<IPersistentObject> SetInteger(const QString& iName, std::int64_t iValue) = 0;
  virtual Ref<IPersistentObject> SetString(const QString& iName, const QString& iValue) = 0;
  virtual Ref<IPersistentObject> SetBoolean(const QString& iName, bool iValue) = 0;
  virtual Ref<IPersistentObject> SetArray(const QString& iName,
                                          const Ref<IPersistentArray>& iValue) = 0;
  virtual Ref<IPersistentObject> SetObject(const QString& iName,
                                           const Ref<IPersistentObject>& iValue) = 0;
  // New empty members added with Add (an existing name raises "Duplicates not allowed").
  virtual Ref<IPersistentArray> CreateArray(const QString& iName) = 0;
  virtual Ref<IPersistentObject> CreateObject(const QString& iName) = 0;
  // The existing member of that kind, else a new one (a member of another kind raises).
  virtual Ref<IPersistentObject> FindOrCreateObject(const QString& iName) = 0;
  virtual Ref<IPersistentArray> FindOrCreateArray(const QString& iName) = 0;
  virtual void DeleteValue(const QString& iName) = 0;
  // Adds every member of iValue (shared); a name in both raises after the earlier members.
  virtual Ref<IPersistentObject> Merge(const Ref<IPersistentObject>& iValue) = 0;
  // Visits the members in their order.
  virtual void ForEachMember(
      const std::function<void(const QString&, const Ref<IPersistentStorage>&)>& iVisit) = 0;
};

Ref<IPersistentNull> CreatePersistentNull();
Ref<IPersistentNumber> CreatePersistentNumber(double iValue);
Ref<IPersistentNumber> CreatePersistentInteger(std::int64_t iValue);
Ref<IPersistentString> CreatePersistentString(const QString& iValue);
Ref<IPersistentBoolean> CreatePersistentBoolean(bool iValue);
Ref<IPersistentArray> CreatePersistentArray();
Ref<IPersistentObject> CreatePersistentObject();

// How deep arrays and objects may nest in JSON text that is read; deeper text raises EJSONError.
inline constexpr int kMaxJSONDepth = 512;

// Parses the first JSON value of the text (the rest is ignored); raises "Not a valid JSON object".
Ref<IPersistentStorage> JSONToPersistentStorage(const QString& iJSON);
// Parses bytes: UTF-16 after an FF FE or FE FF mark, otherwise UTF-8 (with or without its mark),
// falling back to Windows-1252 when the bytes are not valid UTF-8. Raises "Not a valid JSON value".
Ref<IPersistentStorage> JSONBytesToPersistentStorage(const QByteArray& iBytes);
// Reads the whole stream from position 0 as JSONBytesToPersistentStorage.
Ref<IPersistentStorage> LoadPersistentStorageFromStream(QIODevice& iStream);
Ref<IPersistentStorage> LoadPersistentStorageFromFile(const QString& iFilename);
// Writes indented, escaped (pure ASCII) JSON at the stream's position.
void SavePersistentStorageToStream(const Ref<IPersistentStorage>& iValue, QIODevice& iStream);
