/*
 * Describes four serializable classes for persistence and constructs their instances. Each
 * ClassInfo() keeps one description in a static local, which ties members to stored names and
 * default values through member pointers. Each constructor then hands its own class's description
 * to ApplyFieldDefaults(). For a subclass the TTestRecord constructor has already done this with
 * the base description before the subclass does it with its own.
 */
#include "TTestRecord.h"

#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TTestDetails::ClassInfo() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. The default of 3 for Rating differs from the member's initial 0, which makes a missed
  // ApplyFieldDefaults() call visible.
  static const auto info = TInstanceObjectClass::Declare<TTestDetails, TSerializableObject>(
      QStringLiteral("TTestDetails"),
      {ClassIDAttribute("TESTDETAILS"), PersistencyUseClassNameAttribute(false),
       PersistentFieldsAttribute({PersistentString(&TTestDetails::fNote, "Note").AsXMLAttribute(),
                                  PersistentInteger(&TTestDetails::fRating, "Rating", 3).AsXMLAttribute()})});
  return info;
}

TTestDetails::TTestDetails(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {
  // Belongs in the body: member initialisers have run by then and can no longer overwrite what is
  // set here.
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TTestRecord::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestRecord, TSerializableObject>(
      QStringLiteral("TTestRecord"),
      {ClassIDAttribute("TESTRECORD"), PersistentXMLNodeNameAttribute("Record"),
       PersistentFieldsAttribute({
           PersistentString(&TTestRecord::fTitle, "Title", "", kTitleFilter),
           PersistentInteger(&TTestRecord::fCount, "Count", 5),
           PersistentFloat(&TTestRecord::fGain, "Gain", 0),
           PersistentBoolean(&TTestRecord::fEnabled, "Enabled", true),
           PersistentOnOff(&TTestRecord::fLoop, "Loop", false),
           PersistentDateTime(&TTestRecord::fCreated, "Created"),
           PersistentTime(&TTestRecord::fStart, "Start"),
           PersistentTimeValue(&TTestRecord::fLength, "Length"),
           PersistentColor(&TTestRecord::fColor, "Color"),
           PersistentEnum(&TTestRecord::fMood, "Mood", "Unknown"),
           PersistentEnumSet(&TTestRecord::fMoods, "Moods", "Item"),
           PersistentEnumSetList(&TTestRecord::fTags, "Tags"),
           PersistentPassword(&TTestRecord::fPassword, "Password"),
           PersistentString(&TTestRecord::fCode, "Code", "X").AsXMLAttribute(),
           PersistentStrings(&TTestRecord::fLines, "Lines", "Line"),
           PersistentStringsMap(&TTestRecord::fAttributes, "Attributes", "Item", "Name", "Value", false),
           PersistentSerializable(&TTestRecord::fDetails, "Details"),
       })});
  return info;
}

// The three references get their objects before the body runs, so ApplyFieldDefaults() meets no
// null among them. The nested details share the record's instance data.
TTestRecord::TTestRecord(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance),
      fLines(MakeRef<TStringsAdapter>()),
      fAttributes(MakeRef<TStringsAdapter>()),
      fDetails(MakeRef<TTestDetails>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TTestSubRecord::ClassInfo() {
  // Names TTestRecord as the base class and lists just the field added here; the inherited ones
  // stay in the base's own description.
  static const auto info = TInstanceObjectClass::Declare<TTestSubRecord, TTestRecord>(
      QStringLiteral("TTestSubRecord"),
      {ClassIDAttribute("TESTSUBRECORD"), PersistentFieldsAttribute({PersistentString(&TTestSubRecord::fExtra, "Extra")})});
  return info;
}

TTestSubRecord::TTestSubRecord(const Ref<IInstanceData>& iInstance) : TTestRecord(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TTestSiblingRecord::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestSiblingRecord, TTestRecord>(
      QStringLiteral("TTestSiblingRecord"),
      {ClassIDAttribute("TESTSIBLING"),
       PersistentFieldsAttribute({PersistentInteger(&TTestSiblingRecord::fOther, "Other", 7)})});
  return info;
}

TTestSiblingRecord::TTestSiblingRecord(const Ref<IInstanceData>& iInstance) : TTestRecord(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}
