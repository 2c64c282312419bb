/*
 * Describes the test classes to the object model. Each ClassInfo builds its description once, on
 * the first call, and returns the same object from then on; the attributes in it carry class IDs,
 * stored fields with their key names, and the prefixes and item interfaces of the lists.
 * Constructors of the classes with fields apply the field defaults from that description, and
 * RegisterItemClasses ties item classes to the interface by which their list finds them.
 */
#include "TConfigTestObjects.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Lists/TListItemClasses.h"
#include "Classes/Serialization/PersistentFields.h"

#include <stdexcept>

// The order of the fields here is the order of the stored lines, with Enabled from the base class
// after them.
const TInstanceObjectClass& TTestRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestRemote, TConfigObject>(
      QStringLiteral("TTestRemote"),
      {ClassIDAttribute("TESTREMOTE"), ClassDescriptionAttribute("Test remote"),
       PersistentFieldsAttribute({
           PersistentString(&TTestRemote::fHost, "Host", "localhost"),
           PersistentInteger(&TTestRemote::fPort, "Port", 0),
           PersistentFloat(&TTestRemote::fGain, "Gain", 0),
           PersistentPassword(&TTestRemote::fPassword, "Password"),
           PersistentTimeValue(&TTestRemote::fDelay, "Delay"),
           PersistentEnum(&TTestRemote::fLevel, "Level", "Error"),
           PersistentEnumSet(&TTestRemote::fLogged, "Logged", "Level"),
           PersistentEnumSetList(&TTestRemote::fShown, "Shown", "All"),
           PersistentStringsMap(&TTestRemote::fHeaders, "Headers", "Header", "Name", "Value", false),
       })});
  return info;
}

TTestRemote::TTestRemote(const Ref<IInstanceData>& iInstance)
    : TConfigObject(iInstance), fHeaders(MakeRef<TStringsAdapter>()) {
  // By now the members exist, fHeaders included, so the field table can reach each of them.
  ApplyFieldDefaults(ClassInfo());
}

TTestRemote::~TTestRemote() {
  // Has to happen in this destructor: once it is left, the override of DoDeactivate is no longer
  // reachable and the stop would not be counted.
  StopBeforeDestruction();
}

void TTestRemote::DoActivate() {
  // Thrown before the counter moves, so a failed start leaves fActivations as it was.
  if (fFailActivate) throw Exception(QStringLiteral("port busy"));
  ++fActivations;
}

// Stored sections may still name this class OLDOTHER, while writing uses OTHER.
const TInstanceObjectClass& TTestOtherRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestOtherRemote, TConfigObject>(
      QStringLiteral("TTestOtherRemote"),
      {ClassIDAttribute("OTHER"), OtherClassIDAttribute("OLDOTHER"),
       PersistentFieldsAttribute({PersistentString(&TTestOtherRemote::fName, "Name")})});
  return info;
}

TTestOtherRemote::TTestOtherRemote(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// No class ID and no fields: the settings of such an object consist of Enabled alone, without a
// Type.
const TInstanceObjectClass& TTestAnonymousRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestAnonymousRemote, TConfigObject>(
      QStringLiteral("TTestAnonymousRemote"), {});
  return info;
}

const TInstanceObjectClass& TTestRemoteList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestRemoteList, TConfigObjectList>(
      QStringLiteral("TTestRemoteList"), {PersistentXMLNodeNameAttribute("Remotes"),
                                          SerializableListGUIDsAttribute(kListGUID, ITestRemote::IID)});
  return info;
}

void TTestRemoteList::RegisterItemClasses() {
  // Two classes for one interface make Type necessary: without it the list cannot tell which to
  // create.
  TListItemClasses::Register(ITestRemote::IID, TTestRemote::ClassInfo());
  TListItemClasses::Register(ITestRemote::IID, TTestOtherRemote::ClassInfo());
}

const TInstanceObjectClass& TTestSingle::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestSingle, TConfigObject>(
      QStringLiteral("TTestSingle"),
      {ClassIDAttribute("SINGLE"),
       PersistentFieldsAttribute({PersistentString(&TTestSingle::fValue, "Value")})});
  return info;
}

TTestSingle::TTestSingle(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TTestSingleList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestSingleList, TConfigObjectList>(
      QStringLiteral("TTestSingleList"), {PersistentXMLNodeNameAttribute("SingleList"),
                                          SerializableListGUIDsAttribute(kListGUID, ITestSingle::IID)});
  return info;
}

void TTestSingleList::RegisterItemClasses() {
  TListItemClasses::Register(ITestSingle::IID, TTestSingle::ClassInfo());
}

const TInstanceObjectClass& TTestPrefixedList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestPrefixedList, TConfigObjectList>(
      QStringLiteral("TTestPrefixedList"),
      {PersistentXMLNodeNameAttribute("Things"), SectionPrefixAttribute("Base")});
  return info;
}

// Sub has no effect on the result: GetSectionPrefix returns Base from the parent class.
const TInstanceObjectClass& TTestPrefixedSubList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestPrefixedSubList, TTestPrefixedList>(
      QStringLiteral("TTestPrefixedSubList"), {SectionPrefixAttribute("Sub")});
  return info;
}
