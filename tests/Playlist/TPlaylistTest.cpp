#include "TPlaylistTest.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistModelClasses.h"
#include "Playlist/TBaseAudioSource.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Lists/TSerializableList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The action lists the items make, without actions: the actions library lies above this one.
class TStandInActionList : public TSerializableList, public virtual IActionList {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TStandInActionList, TSerializableList>(
        "TStandInActionList", {PersistentXMLNodeNameAttribute("ActionList"),
                               SerializableListGUIDsAttribute(IActionList::IID, IAction::IID)});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TSerializableList::TSerializableList;

  // The base list holds its elements under a general interface, so each access asks the element
  // for IAction.
  Ref<IAction> GetItem(int iIndex) override { return Supports<IAction>(GetListItem(iIndex)); }
  QString GetCaptions() override { return {}; }
  void Execute(int, int) override {}
  void ExecuteAsync(int, int) override {}
};

class TPlaylistTestModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // The lambda runs once, on the first call, because the list has to be extended before Declare
    // receives it.
    static const auto info = [] {
      TAttributeList attributes = PlaylistModelClassAttributes();
      attributes.push_back(ProvidesClassAttribute(IActionList::IID, TStandInActionList::ClassInfo(), 0));
      // Both test items are provided for the same interface; their class IDs, "TestCueable" and
      // "TestPlayable", tell them apart.
      attributes.push_back(ProvidesClassAttribute(IPlaylistItem::IID, TTestCueableItem::ClassInfo(), 0));
      attributes.push_back(ProvidesClassAttribute(IPlaylistItem::IID, TTestPlayableItem::ClassInfo(), 0));
      attributes.push_back(ClassIDAttribute("PlaylistTest"));
      return TInstanceObjectClass::Declare<TPlaylistTestModule, TModule>("TPlaylistTestModule", attributes);
    }();
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

// Duration and cueability are fixed at construction, so changing the fields of a TTestPlayableItem
// affects the sources it builds later, not those it has already built. It belongs to no item,
// hence the null.
class TTestAudioSource : public TBaseAudioSource {
public:
  TTestAudioSource(const Ref<IInstanceData>& iInstance, TTimeValue iDuration, bool iCueable)
      : TBaseAudioSource(iInstance, nullptr, QString()), fDuration(iDuration), fCueable(iCueable) {}
  TAudioSourceCapabilities GetCapabilities() override {
    return fCueable ? TAudioSourceCapabilities{ascCueable} : TAudioSourceCapabilities{};
  }

protected:
  TTimeValue DoGetDuration() override { return fDuration; }

private:
  const TTimeValue fDuration;
  const bool fCueable;
};

// Writes an element as name, sorted attributes, own text and then its children, recursively. An A
// that holds C and then B with the text " t " comes out as A, B with "t", then C. Nothing is
// escaped and text moves ahead of the child elements, so the result is good for comparing but not
// for parsing.
void AppendCanonicalXML(const Ref<ISXMLNode>& iNode, QString& ioText) {
  ioText += u'<' + iNode->GetNodeName();
  const Ref<IStrings> attributes = MakeRef<TStringsAdapter>();
  iNode->GetAttributes(attributes);
  attributes->SetSorted(true);
  for (int i = 0; i < attributes->GetCount(); ++i) ioText += u' ' + attributes->GetItem(i);
  ioText += u'>';
  std::vector<Ref<ISXMLNode>> children;
  const Ref<ISXMLNodeList> nodes = iNode->GetChildNodes();
  for (int i = 0; i < nodes->GetCount(); ++i) {
    const Ref<ISXMLNode> child = nodes->GetItem(i);
    // Text is added at once and trimmed, so indentation does not count. Other nodes whose names
    // start with '#', such as comments, are dropped.
    if (child->GetNodeName() == QStringLiteral("#text"))
      ioText += child->GetNodeText().trimmed();
    else if (!child->GetNodeName().startsWith(u'#'))
      children.push_back(child);
  }
  // The sort has to be stable: siblings of the same name, such as the entries of a list, keep
  // their document order, so a changed order among them still shows as a difference.
  std::stable_sort(children.begin(), children.end(), [](const Ref<ISXMLNode>& iA, const Ref<ISXMLNode>& iB) {
    return iA->GetNodeName() < iB->GetNodeName();
  });
  for (const Ref<ISXMLNode>& child : children) AppendCanonicalXML(child, ioText);
  ioText += QStringLiteral("</") + iNode->GetNodeName() + u'>';
}

}  // namespace

const TInstanceObjectClass& TTestCueableItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestCueableItem, TCueablePlaylistItem>(
      "TTestCueableItem", {ClassIDAttribute("TestCueable"), ClassDescriptionAttribute("Test Cueable")});
  return info;
}

const TInstanceObjectClass& TTestPlayableItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestPlayableItem, TPlayablePlaylistItem>(
      "TTestPlayableItem", {ClassIDAttribute("TestPlayable"), ClassDescriptionAttribute("Test Playable")});
  return info;
}

Ref<IAudioSource> TTestPlayableItem::BuildSource(const TPlaybackDeviceArray& iDevices) {
  // Stored before the possible throw, so a test can see how many devices were passed even when
  // opening fails.
  DeviceCount = static_cast<int>(iDevices.size());
  if (!OpenError.isEmpty()) throw Exception(OpenError);
  return MakeRef<TTestAudioSource>(Instance(), SourceDuration, SourceCueable);
}

void TPlaylistTest::SetUp() {
  TInstanceTest::SetUp();
  // Empty settings write no file at all, so the instance then starts without one.
  if (const QByteArray settings = InstanceSettings(); !settings.isEmpty())
    WriteTempFile("config/Trevalon.ini", settings);
  CreateInstance({&TPlaylistTestModule::ClassInfo()})->Initialize();
  // The recorder is made with fInstance and so has to follow CreateInstance.
  fItemMessages = std::make_unique<TRecordingObserver>(fInstance);
}

void TPlaylistTest::TearDown() {
  // Lets messages still under way be handled while the recorder they may go to exists.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  // The queue goes before its instance's dispatcher.
  fItemMessages.reset();
  TInstanceTest::TearDown();
}

// Waiting first and clearing last leaves out what the item sent while it was being set up. Items
// observed earlier stay attached, so their later changes end up in the same record.
void TPlaylistTest::Observe(const Ref<IPlaylistItem>& iItem) {
  EXPECT_TRUE(WaitUntilMessagesIdle());
  iItem->AddObserver(fItemMessages->Handle());
  fItemMessages->Clear();
}

// Reads the first datum of each change message as an unsigned number. Clearing also discards
// messages of other types, so a test that needs those has to read the recorder before calling
// this.
std::vector<std::uint32_t> TPlaylistTest::ItemChanges() {
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<std::uint32_t> changes;
  for (const TRecordedMessage& message : fItemMessages->Messages())
    if (message.MessageType == QStringLiteral("PLAYLISTITEM_CHANGE"))
      changes.push_back(message.Data[0].toUInt());
  fItemMessages->Clear();
  return changes;
}

QString TPlaylistTest::CanonicalXML(const QString& iXML) {
  QString text;
  // Starts at the document element, so an XML declaration or comments outside it make no
  // difference.
  AppendCanonicalXML(CreateXMLDocFromXML(iXML)->GetDocumentElement(), text);
  return text;
}

Ref<IPlaylistItem> TPlaylistTest::Dummy(const QString& iTitle, TTimeValue iDuration) const {
  // The factory function chooses the class, while Cueable creates its test class directly.
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
  item->SetTitle(iTitle);
  item->SetDuration(iDuration);
  return item;
}

Ref<IPlaylistItem> TPlaylistTest::Cueable(const QString& iTitle, TTimeValue iDuration, TTimeValue iCueIn) const {
  const Ref<IPlaylistItem> item = MakeRef<TTestCueableItem>(fInstance);
  item->SetTitle(iTitle);
  item->SetDuration(iDuration);
  // Set even when the caller gives no cue-in, in which case the position is explicitly 0.
  item->SetCuePosition(ptCueIn, iCueIn);
  return item;
}
