/*
 * Holds one rule's song count, an attribute test for the item on each side of the transition, and
 * the folder to pick from. Each getter locks only for its own read; TransitionRulePasses therefore
 * calls them under one read guard, to get values that belong together.
 */
#pragma once

#include "DB/IDBTransitionTemplate.h"
#include "Classes/Serialization/TSerializableObject.h"

// A transition rule (see IDBTransitionRule), the element "TransitionRule" with every field an
// attribute and no "Class". A new rule picks from the folder "unsorted"; a stored one without
// "Folder" has none, and so never applies.
class TDBTransitionRule : public TSerializableObject, public virtual IDBTransitionRule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBTransitionRule(const Ref<IInstanceData>& iInstance);

  int GetMusicItemCount() override { return ReadLocked(fMusicItemCount); }
  void SetMusicItemCount(int iValue) override { SetFieldDefault(fMusicItemCount, iValue); }
  QString GetItem1AttributeName() override { return ReadLocked(fItem1AttributeName); }
  void SetItem1AttributeName(const QString& iValue) override { SetFieldDefault(fItem1AttributeName, iValue); }
  QString GetItem1AttributeValue() override { return ReadLocked(fItem1AttributeValue); }
  void SetItem1AttributeValue(const QString& iValue) override { SetFieldDefault(fItem1AttributeValue, iValue); }
  QString GetItem2AttributeName() override { return ReadLocked(fItem2AttributeName); }
  void SetItem2AttributeName(const QString& iValue) override { SetFieldDefault(fItem2AttributeName, iValue); }
  QString GetItem2AttributeValue() override { return ReadLocked(fItem2AttributeValue); }
  void SetItem2AttributeValue(const QString& iValue) override { SetFieldDefault(fItem2AttributeValue, iValue); }
  QString GetFolder() override { return ReadLocked(fFolder); }
  void SetFolder(const QString& iValue) override { SetFieldDefault(fFolder, iValue); }
  bool GetRecursive() override { return ReadLocked(fRecursive); }
  void SetRecursive(bool iValue) override { SetFieldDefault(fRecursive, iValue); }

private:
  // The lowest song count at which the rule applies: with 3, a count of 2 fails and 3 passes. The
  // initial 1 matches the default declared in ClassInfo.
  std::int32_t fMusicItemCount = 1;
  // Tested on the previous item; an empty name makes the test pass.
  QString fItem1AttributeName;
  // When empty while the name is set, any non-empty attribute value passes; otherwise the two must
  // be equal, case included.
  QString fItem1AttributeValue;
  // Tested on the next item, by the same rules as the first pair.
  QString fItem2AttributeName;
  QString fItem2AttributeValue;
  // The constructor sets it after applying the declared defaults, which would otherwise replace
  // "unsorted".
  QString fFolder;
  // Plays no part in whether the rule passes.
  bool fRecursive = false;
};
