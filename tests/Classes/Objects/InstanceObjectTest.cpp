#include "support/TObjectModelTest.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/EInstanceObjectError.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TInstanceObject.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TThreadMessageQueue.h"

#include <gtest/gtest.h>

namespace {

// Counts live objects of the test classes below.
std::atomic<int> gLiveTestObjects{0};

class TPlainObject : public TInstanceObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlainObject(const Ref<IInstanceData>& iInstance) : TInstanceObject(iInstance) {
    ++gLiveTestObjects;
    // A reference taken and dropped during construction must not free the object.
    Ref<IInterface> self(static_cast<IDebugObject*>(this));
  }
  ~TPlainObject() override { --gLiveTestObjects; }
};

class TDescribedObject : public TPlainObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TPlainObject::TPlainObject;
};

class TDerivedObject : public TDescribedObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TDescribedObject::TDescribedObject;
};

class TOwnedObject : public TPlainObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  static bool IsRefCountedClass() { return false; }
  using TPlainObject::TPlainObject;
};

// An object with a queue of its own whose handler runs a test's code.
class TListeningObject : public TPlainObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  TListeningObject(const Ref<IInstanceData>& iInstance, bool iOwnThread)
      : TPlainObject(iInstance), fOwnThread(iOwnThread) {}
  std::function<void()> OnMessage;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override {
    if (fOwnThread) return std::make_unique<TThreadMessageQueue>(Instance(), tpNormal, false, ClassType().Name());
    return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  }
  void DoProcessMessage(const Ref<IBaseMessage>&) override {
    if (OnMessage) OnMessage();
  }

private:
  bool fOwnThread;
};

const TInstanceObjectClass& TPlainObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlainObject, TInstanceObject>("TPlainObject", {});
  return info;
}

const TInstanceObjectClass& TDescribedObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDescribedObject, TPlainObject>(
      "TDescribedObject",
      {ClassIDAttribute("Described"), OtherClassIDAttribute("OldName"), OtherClassIDAttribute("Older"),
       ClassDescriptionAttribute("Described object"), ClassCategoryAttribute("Tests"), ClassPriorityAttribute(7),
       ClassColorAttribute(0x00FF00), ClassTypeDescriptionAttribute("Test object")});
  return info;
}

const TInstanceObjectClass& TDerivedObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDerivedObject, TDescribedObject>("TDerivedObject", {});
  return info;
}

const TInstanceObjectClass& TOwnedObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TOwnedObject, TPlainObject>("TOwnedObject", {});
  return info;
}

const TInstanceObjectClass& TListeningObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TListeningObject, TPlainObject>("TListeningObject", {});
  return info;
}

}  // namespace

class InstanceObject : public TObjectModelTest {
protected:
  void TearDown() override {
    TObjectModelTest::TearDown();
    EXPECT_EQ(gLiveTestObjects, 0);
  }
};


TEST_F(InstanceObject, CountsReferencesOnlyAfterConstruction) {
  Ref<TPlainObject> object = MakeRef<TPlainObject>(fInstance);
  EXPECT_EQ(gLiveTestObjects, 1);
  EXPECT_EQ(object->RefCount(), 1);
  Ref<IDebugObject> other = object;
  EXPECT_EQ(object->RefCount(), 2);
  EXPECT_TRUE(other == object);
  object.Reset();
  EXPECT_EQ(gLiveTestObjects, 1);
  other.Reset();
  EXPECT_EQ(gLiveTestObjects, 0);
}

TEST_F(InstanceObject, FreeingAReferencedObjectIsRefused) {
  Ref<TPlainObject> object = MakeRef<TPlainObject>(fInstance);
  try {
    object->Free();
    FAIL() << "freed a referenced object";
  } catch (const EInstanceObjectError& error) {
    EXPECT_EQ(error.Message(), "Invalid pointer operation.");
  }
}

TEST_F(InstanceObject, ObjectNotCountingReferencesLivesUntilItsOwnerFreesIt) {
  TOwnedObject* raw;
  {
    Ref<TOwnedObject> object = MakeRef<TOwnedObject>(fInstance);
    raw = object.Get();
    Ref<IDebugObject> other = object;
  }
  EXPECT_EQ(gLiveTestObjects, 1);
  EXPECT_EQ(raw->GetObjectInfo(), "TOwnedObject");
  raw->Free();
}

TEST_F(InstanceObject, ClassMetadataComesFromTheClassItself) {
  struct TCase {
    const TInstanceObjectClass& Class;
    QString ID, Description, Category, TypeDescription;
    int Priority;
    TColor Color;
  };
  const TCase cases[] = {
      {TPlainObject::ClassInfo(), "TPlainObject", "TPlainObject", "", "Unknown", 0, clNone},
      {TDescribedObject::ClassInfo(), "Described", "Described object", "Tests", "Test object", 7, 0x00FF00},
      // Only the type description is inherited.
      {TDerivedObject::ClassInfo(), "TDerivedObject", "TDerivedObject", "", "Test object", 0, clNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class.Name().toStdString());
    const Ref<IFactoryClass> adapter = c.Class.CreateAdapter();
    EXPECT_EQ(adapter->GetClassID(), c.ID);
    EXPECT_EQ(adapter->GetClassDescription(), c.Description);
    EXPECT_EQ(adapter->GetClassCategory(), c.Category);
    EXPECT_EQ(adapter->GetClassTypeDescription(), c.TypeDescription);
    EXPECT_EQ(adapter->GetClassPriority(), c.Priority);
    EXPECT_EQ(adapter->GetClassColor(), c.Color);
  }
  EXPECT_EQ(&TDescribedObject::ClassInfo().ClassAttributes(), &TDescribedObject::ClassInfo().ClassAttributes());
  EXPECT_EQ(TDescribedObject::ClassInfo().ClassAttributes().OtherIDs->GetCommaText(), "OldName,Older");
}

TEST_F(InstanceObject, SupportsClassIDExactlyOrByAliasIgnoringCase) {
  const Ref<IFactoryClass> adapter = TDescribedObject::ClassInfo().CreateAdapter();
  struct TCase {
    const char* ID;
    bool Supported;
  } const cases[] = {{"Described", true}, {"DESCRIBED", false}, {"OldName", true}, {"oldname", true},
                     {"Older", true},     {"Unknown", false}};
  for (const TCase& c : cases) EXPECT_EQ(adapter->SupportsClassID(c.ID), c.Supported) << c.ID;
}

TEST_F(InstanceObject, FactoryRecordCreatesObjectsOfItsClass) {
  const Ref<IFactoryClass> adapter = TDerivedObject::ClassInfo().CreateAdapter();
  Ref<IInterface> object = adapter->CreateInstanceWithParameters(fInstance, {1, 2});
  auto* derived = dynamic_cast<TDerivedObject*>(object.Get());
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->GetObjectClassID(), "TDerivedObject");
  EXPECT_EQ(derived->RefCount(), 1);
  EXPECT_FALSE(TListeningObject::ClassInfo().CanCreate());
  EXPECT_THROW(TListeningObject::ClassInfo().CreateInstance(fInstance), EInstanceObjectError);
}

TEST_F(InstanceObject, LastReferenceDroppedByItsOwnHandlerFreesAfterTheMessage) {
  for (bool ownThread : {false, true}) {
    Ref<TListeningObject> object = MakeRef<TListeningObject>(fInstance, ownThread);
    const TMessageHandle handle = object->GetMessageHandle();
    std::atomic<bool> handlerFinished{false};
    TListeningObject* raw = object.Get();
    raw->OnMessage = [&, held = std::make_shared<Ref<TListeningObject>>(std::move(object))]() mutable {
      held->Reset();
      // Still alive: the object goes once the message is done.
      EXPECT_EQ(gLiveTestObjects, 1);
      handlerFinished = true;
    };
    fDispatcher.PostMessage(handle, MakeRef<TBaseMessage>("GO", 0));
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_TRUE(handlerFinished);
    for (int i = 0; i < 60000 && gLiveTestObjects != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(gLiveTestObjects, 0) << ownThread;
    EXPECT_FALSE(fDispatcher.PostMessage(handle, MakeRef<TBaseMessage>("LATE", 0)));
  }
}

// Destroyed on another thread while its handler runs (the destruction waits for the handler): the
// handler that then asks for its own queue's handle, as one that re-arms a delayed check does, gets
// 0, where posts go nowhere, instead of crashing.
TEST_F(InstanceObject, AHandlerRunningWhileItsObjectIsDestroyedGetsTheHandleOfNoQueue) {
  Ref<TListeningObject> object = MakeRef<TListeningObject>(fInstance, true);
  const TMessageHandle handle = object->GetMessageHandle();
  TListeningObject* raw = object.Get();
  std::atomic<bool> entered{false};
  std::atomic<TMessageHandle> handleDuringDestruction{handle};
  raw->OnMessage = [&] {
    entered = true;
    while (raw->MessageQueue() != nullptr) std::this_thread::yield();
    handleDuringDestruction = raw->GetMessageHandle();
  };
  fDispatcher.PostMessage(handle, MakeRef<TBaseMessage>("GO", 0));
  while (!entered) std::this_thread::yield();
  object.Reset();
  EXPECT_EQ(handleDuringDestruction.load(), 0u);
  EXPECT_EQ(gLiveTestObjects, 0);
  EXPECT_FALSE(fDispatcher.PostMessage(0, MakeRef<TBaseMessage>("LATE", 0)));
}
