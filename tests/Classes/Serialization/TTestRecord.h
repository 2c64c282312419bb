/*
 * Declares a record with many kinds of persistent field, a nested object and two subclasses, as
 * sample data for serialization tests. ClassInfo() gives the description of a class known by name,
 * while the virtual ClassType() gives that of the actual object behind a base reference.
 */
#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Serialization/TSerializableObject.h"

// The list macro applies V to each value, so a new mood is added here alone and TREVALON_ENUM
// picks it up.
#define TREVALON_TTestMood(V) V(tmUnknown) V(tmHappy) V(tmSad) V(tmCalm)
TREVALON_ENUM(TTestMood, "tm", TREVALON_TTestMood)

// A nested object whose fields are all XML attributes.
class TTestDetails : public TSerializableObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestDetails(const Ref<IInstanceData>& iInstance);

  QString fNote;
  std::int32_t fRating = 0;
};

// One field of every kind.
class TTestRecord : public TSerializableObject {
public:
  static constexpr std::uint32_t kTitleFilter = 2;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestRecord(const Ref<IInstanceData>& iInstance);

  void SetTitle(const QString& iTitle) { SetField(fTitle, 1, iTitle); }

  QString fTitle;
  std::int32_t fCount = 0;
  double fGain = 0;
  bool fEnabled = false;
  bool fLoop = false;
  TDateTime fCreated = 0;
  TDateTime fStart = 0;
  TTimeValue fLength = 0;
  TColor fColor = 0;
  // Starts as tmHappy although the class description names "Unknown" as the default, so the two
  // sources can be told apart.
  TTestMood fMood = tmHappy;
  TEnumSet<TTestMood> fMoods;
  TEnumSet<TTestMood> fTags;
  QString fPassword;
  QString fCode;
  // This and the next two references are null until the constructor's initialiser list fills them.
  Ref<IStrings> fLines;
  Ref<IStrings> fAttributes;
  Ref<TTestDetails> fDetails;
};

// A subclass with a field of its own, and a sibling with another.
class TTestSubRecord : public TTestRecord {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestSubRecord(const Ref<IInstanceData>& iInstance);

  QString fExtra;
};

// Derives from TTestRecord and not from TTestSubRecord, so neither subclass can stand in for the
// other.
class TTestSiblingRecord : public TTestRecord {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestSiblingRecord(const Ref<IInstanceData>& iInstance);

  std::int32_t fOther = 0;
};
