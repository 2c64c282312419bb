#pragma once

#include "Classes/Formats/IPersistent.h"

#include <QString>

#include <cstdint>

class ISXMLDocument;
class ISXMLNode;
class IPersistentObject;
class IStrings;

// Walks the lines of a string list; holds the list's read bracket for its whole life.
class IStringsEnumerator : public virtual IInterface {
public:
  static constexpr TGUID IID = "{BDA46273-317F-42B5-86E6-A723DFEB33CC}"_guid;

  virtual QString GetCurrent() = 0;
  virtual bool MoveNext() = 0;
};

// The thread-safe string list of the whole system: lines of text, each with a 32-bit data value,
// read as name=value pairs where a line holds "=". Names, IndexOf and sorting ignore letter case.
// Every operation runs under the list's re-entrant mutex, so it may be called from any thread;
// operations that read another list take that list's read bracket after their own lock (lock order:
// target, then source).
class IStrings : public virtual IPersistent {
public:
  static constexpr TGUID IID = "{A6212977-E9D0-4D30-BB9F-A4EDDD956125}"_guid;

  virtual int GetCount() = 0;
  // Index errors raise "List index out of bounds (%d)".
  virtual QString GetItem(int iIndex) = 0;
  // Raises "Operation not allowed on sorted list" on a sorted list.
  virtual void SetItem(int iIndex, const QString& iValue) = 0;
  virtual void Delete(int iIndex) = 0;
  virtual void Clear() = 0;
  virtual void Assign(const Ref<IStrings>& iValue) = 0;
  // Appends (inserts in order when sorted, where a line equal to an existing one is not added);
  // returns this list for chaining.
  virtual Ref<IStrings> Add(const QString& iValue) = 0;
  // SetValue(iName, iValue); returns this list for chaining.
  virtual Ref<IStrings> AddValue(const QString& iName, const QString& iValue) = 0;
  virtual void AddObject(const QString& iValue, std::uint32_t iData) = 0;
  virtual void AddStrings(const Ref<IStrings>& iValues) = 0;
  virtual void Insert(int iIndex, const QString& iValue) = 0;

  // Value of the first line named iKey; empty when there is none.
  virtual QString GetValue(const QString& iKey) = 0;
  // A non-empty value replaces the value of the first line named iKey or appends "iKey=iValue";
  // an empty value deletes the first line named iKey.
  virtual void SetValue(const QString& iKey, const QString& iValue) = 0;
  virtual QString GetValueFromIndex(int iIndex) = 0;
  // A new list of the value parts of all lines.
  virtual Ref<IStrings> GetAllValues() = 0;
  virtual QString GetName(int iIndex) = 0;
  virtual int IndexOf(const QString& iValue) = 0;
  virtual int IndexOfName(const QString& iName) = 0;
  virtual bool Contains(const QString& iValue) = 0;
  virtual bool GetSorted() = 0;
  // Switching on sorts at once and keeps the list sorted; ignored on a wrapped list.
  virtual void SetSorted(bool iValue) = 0;
  // A new, independent list with a copy of the lines and data values.
  virtual Ref<IStrings> Clone() = 0;

  // Every line followed by CR LF.
  virtual QString GetText() = 0;
  // Replaces the lines by the text split at CR LF, CR or LF.
  virtual void SetText(const QString& iValue) = 0;
  // Lines separated by ","; lines with blanks, control characters, commas or quotes are quoted.
  virtual QString GetCommaText() = 0;
  virtual void SetCommaText(const QString& iValue) = 0;
  virtual QString Join(const QString& iDelimiter) = 0;
  // SetValue(name, value) for every line of iOther, in order.
  virtual void MergeValues(const Ref<IStrings>& iOther) = 0;
  virtual std::uint32_t GetData(int iIndex) = 0;

  // Encoding from a byte-order mark (UTF-8, UTF-16); without one UTF-8, falling back to
  // Windows-1252 for bytes that are not valid UTF-8. File errors raise EFileError.
  virtual void LoadFromFile(const QString& iFilename) = 0;
  // Writes in the encoding the list was loaded with (with its byte-order mark); UTF-8 otherwise.
  virtual void SaveToFile(const QString& iFilename) = 0;
  virtual void Shuffle() = 0;
  // Natural order ignoring case ("item2" before "item10").
  virtual void SortNatural() = 0;

  virtual void BeginRead() = 0;
  virtual void EndRead() = 0;
  virtual bool BeginWrite() = 0;
  virtual void EndWrite() = 0;

  // The map form: a JSON object with one member per name=value line (LoadMap takes every member's
  // value as text). The plain forms Load/Save of IPersistent use a JSON array of lines; Load of an
  // object takes only its string members.
  virtual void LoadMap(const Ref<IPersistentStorage>& iSource) = 0;
  virtual Ref<IPersistentObject> SaveMap() = 0;
  // One line per child of iXML (only children named iItemTag when it is not empty).
  virtual void LoadFromXML(const Ref<ISXMLNode>& iXML, const QString& iItemTag) = 0;
  // A new element, not yet placed in the document, with one iItemTag child per line.
  virtual Ref<ISXMLNode> SaveToXML(const Ref<ISXMLDocument>& iDocument, const QString& iElementName,
                                   const QString& iItemTag) = 0;
  virtual void LoadMapFromXML(const Ref<ISXMLNode>& iXML, const QString& iItemTag,
                              const QString& iNameTag, const QString& iValueTag,
                              bool iUseAttributes) = 0;
  virtual Ref<ISXMLNode> SaveMapAsXML(const Ref<ISXMLDocument>& iDocument, const QString& iNodeName,
                                      const QString& iItemTag, const QString& iNameTag,
                                      const QString& iValueTag, bool iUseAttributes) = 0;

  // Holds the read bracket until the enumerator is released.
  virtual Ref<IStringsEnumerator> GetEnumerator() = 0;
};
