#pragma once

#include "Classes/Lists/ISerializableList.h"

class IPlaylistItem;

// A transition rule: items picked from Folder (and its subfolders when Recursive) go between two
// songs once MusicItemCount songs have followed each other, when the song before carries
// Item1AttributeValue in its attribute Item1AttributeName and the song after Item2AttributeValue in
// Item2AttributeName (an empty name tests nothing, an empty value asks for any non-empty value).
// Getters read under the rule's own lock; setters mark a change only when the value differs.
class IDBTransitionRule : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{7A176F4A-20DB-41E6-8E3D-E96D0A6801CA}"_guid;

  virtual int GetMusicItemCount() = 0;
  virtual void SetMusicItemCount(int iValue) = 0;
  virtual QString GetItem1AttributeName() = 0;
  virtual void SetItem1AttributeName(const QString& iValue) = 0;
  virtual QString GetItem1AttributeValue() = 0;
  virtual void SetItem1AttributeValue(const QString& iValue) = 0;
  virtual QString GetItem2AttributeName() = 0;
  virtual void SetItem2AttributeName(const QString& iValue) = 0;
  virtual QString GetItem2AttributeValue() = 0;
  virtual void SetItem2AttributeValue(const QString& iValue) = 0;
  virtual QString GetFolder() = 0;
  virtual void SetFolder(const QString& iValue) = 0;
  virtual bool GetRecursive() = 0;
  virtual void SetRecursive(bool iValue) = 0;
};

// Rules in the order they are tried; the list does not own them.
class IDBTransitionRuleList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{4D227BD6-5BFE-4489-99FE-0046623029DF}"_guid;

  // The list's index error outside the list.
  virtual Ref<IDBTransitionRule> GetItem(int iIndex) = 0;
};

// A named rule list stored in the library database; ID is the database's, kept for the code that
// loaded or stores the template, and belongs to neither stored form.
class IDBTransitionTemplate : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{21E1D56C-3D96-4A92-B3CB-C5C8D5400750}"_guid;

  virtual QString GetID() = 0;
  virtual void SetID(const QString& iValue) = 0;
  virtual QString GetName() = 0;
  virtual void SetName(const QString& iValue) = 0;
  virtual QString GetDescription() = 0;
  virtual void SetDescription(const QString& iValue) = 0;
  // The template's own list, which shares its lock.
  virtual Ref<IDBTransitionRuleList> GetRules() = 0;
};

// Whether the rule lets items go between iPrevious and iNext, iSongCount songs having followed each
// other since the run of songs began or since the last insertion: its count is reached, it has a
// folder, and both its attribute conditions hold (exact text).
bool TransitionRulePasses(const Ref<IDBTransitionRule>& iRule, const Ref<IPlaylistItem>& iPrevious,
                          const Ref<IPlaylistItem>& iNext, int iSongCount);
