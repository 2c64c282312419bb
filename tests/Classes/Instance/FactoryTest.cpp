/*
 * Checks the registry that creates objects by interface GUID, and its lists of audio and playlist
 * extensions. TFakeFactoryClass stands in for a registered class: the object it creates is a
 * string list holding the class ID, and CreatedID reads that ID back, so a test can tell which
 * class did the work. ClassIDs shows the order in which the registry lists its classes. The
 * factories are built without an instance, so the tests depend on no configuration.
 */
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFileStorageClass.h"
#include "Classes/Instance/TFactory.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Classes are registered under the first GUID, while the second stays without any, to show that
// lookups do not mix kinds.
constexpr TGUID kPluginGUID = "{0B7A3D52-6C1E-4F80-9A2B-5E4D3C2B1A09}"_guid;
constexpr TGUID kOtherGUID = "{7E6D5C4B-3A29-4180-8F7E-6D5C4B3A2918}"_guid;

// A registered class that names the objects it creates after itself.
class TFakeFactoryClass : public TInterfacedObject, public IFactoryClass {
public:
  explicit TFakeFactoryClass(QString iID) : fID(std::move(iID)) {}

  QString GetClassID() override { return fID; }
  QString GetClassDescription() override { return fID; }
  QString GetClassTypeDescription() override { return {}; }
  QString GetClassCategory() override { return {}; }
  // The same for all fakes, so the order seen in the tests comes from the priority given to
  // RegisterClass.
  int GetClassPriority() override { return 0; }
  TColor GetClassColor() override { return clNone; }
  bool SupportsClassID(const QString& iID) override { return iID == fID; }
  void InitializeClass(const Ref<IInstanceData>&) override { ++fInitialized; }
  Ref<IInterface> CreateInstance(const Ref<IInstanceData>&) override {
    // The hook runs inside the creation, on the thread that asked for the object, and before the
    // object exists.
    if (fOnCreate) fOnCreate();
    Ref<IStrings> object = MakeRef<TStringsAdapter>();
    object->Add(fID);
    return object;
  }
  Ref<IInterface> CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                               const QVariantList&) override {
    // The parameters are ignored; both ways of creating give the same object.
    return CreateInstance(iInstance);
  }

  int fInitialized = 0;
  // Empty unless a test sets it, in which case each creation calls it.
  std::function<void()> fOnCreate;

private:
  const QString fID;
};

Ref<TFakeFactoryClass> PluginClass(const char* iID) {
  return MakeRef<TFakeFactoryClass>(QString::fromLatin1(iID));
}

QString CreatedID(const Ref<IInterface>& iObject) {
  const Ref<IStrings> object = Supports<IStrings>(iObject);
  // An object that is not a string list gives an empty text, which matches none of the IDs used
  // here.
  return object ? object->GetItem(0) : QString();
}

QStringList ClassIDs(TFactory& iFactory, const TGUID& iGUID) {
  QStringList result;
  for (const Ref<IFactoryClass>& theClass : iFactory.GetClasses(iGUID)) result.append(theClass->GetClassID());
  return result;
}

}  // namespace

TEST(Factory, EqualPrioritiesKeepTheirRegistrationOrderBehindHigherOnes) {
  TFactory factory(nullptr);
  factory.RegisterClass(kPluginGUID, PluginClass("A"), 0);
  factory.RegisterClass(kPluginGUID, PluginClass("B"), 10);
  factory.RegisterClass(kPluginGUID, PluginClass("C"), 0);
  factory.RegisterClass(kPluginGUID, PluginClass("D"), 10);
  // B and D have priority 10 and come first, then A and C with 0; within a priority the earlier
  // registration leads.
  EXPECT_EQ(ClassIDs(factory, kPluginGUID), (QStringList{"B", "D", "A", "C"}));
  EXPECT_TRUE(ClassIDs(factory, kOtherGUID).isEmpty());
}

TEST(Factory, CreatesByIndexAndByExactClassID) {
  TFactory factory(nullptr);
  factory.RegisterClass(kPluginGUID, PluginClass("FileItem"), 0);
  factory.RegisterClass(kPluginGUID, PluginClass("Stream"), 0);

  // Indexes start at 0 and follow the listed order, so with two classes index 1 is the last valid
  // one and index 2 must throw.
  EXPECT_EQ(CreatedID(factory.CreateObject(kPluginGUID, 1)), "Stream");
  EXPECT_EQ(CreatedID(factory.CreateObjectByClassID(kPluginGUID, "FileItem")), "FileItem");

  // Caught by hand because the message is compared too: it must repeat the ID as the caller wrote
  // it.
  try {
    factory.CreateObjectByClassID(kPluginGUID, "fileitem");
    FAIL() << "another letter case is another class ID";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid class ID: fileitem");
  }
  EXPECT_THROW(factory.CreateObject(kPluginGUID, 2), Exception);
}

TEST(Factory, RegistrationInitialisesTheClassAndConstructionRunsOutsideTheRegistryLock) {
  TFactory factory(nullptr);
  const Ref<TFakeFactoryClass> slow = PluginClass("Slow");
  factory.RegisterClass(kPluginGUID, slow, 0);
  EXPECT_EQ(slow->fInitialized, 1);
  // A constructor that waits for another thread using the registry must not dead-lock.
  int seenByOtherThread = -1;
  slow->fOnCreate = [&] {
    std::thread other([&] { seenByOtherThread = static_cast<int>(factory.GetClasses(kPluginGUID).size()); });
    // Joining here keeps the creation unfinished until the other thread has read the registry. If
    // the lock were held during construction, neither thread could go on.
    other.join();
  };
  EXPECT_EQ(CreatedID(factory.CreateObjectByClassID(kPluginGUID, "Slow")), "Slow");
  // The start value -1 would remain if the hook had never run; 1 is the single class registered
  // above.
  EXPECT_EQ(seenByOtherThread, 1);
}

TEST(Factory, AnInterfaceWithoutClasses) {
  TFactory factory(nullptr);
  // The trying form answers with an empty reference where CreateObject throws.
  EXPECT_FALSE(factory.TryCreateObject(kOtherGUID, 0));
  // Both ways of creating must fail with the same message when the GUID has no classes, whatever
  // the index or ID.
  for (const auto& create :
       {std::function<void()>([&] { factory.CreateObject(kOtherGUID, 0); }),
        std::function<void()>([&] { factory.CreateObjectByClassID(kOtherGUID, "A"); })}) {
    try {
      create();
      FAIL() << "no classes of this kind";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Don't have any classes of this kind");
    }
  }
}

TEST(Factory, AudioExtensionsAreStoredOnceInLowerCaseWithoutTheDot) {
  TFactory factory(nullptr);
  factory.RegisterAudioFileExtension(".FLAC");
  factory.RegisterAudioFileExtension("flac");
  factory.RegisterAudioFileExtension("mp3");
  const Ref<IStrings> extensions = factory.GetAudioFileExtensions();
  // ".FLAC" and "flac" become the same entry, so three registrations leave two extensions.
  ASSERT_EQ(extensions->GetCount(), 2);
  EXPECT_EQ(extensions->GetItem(0), "flac");
  EXPECT_EQ(extensions->GetItem(1), "mp3");
  // The copy is the caller's own.
  extensions->Clear();
  EXPECT_EQ(factory.GetAudioFileExtensions()->GetCount(), 2);

  factory.RegisterPlaylistFileExtension("m3u");
  struct TCase {
    const char* Name;
    bool Audio;
    bool Playlist;
  };
  // Only the part after the last dot of the file name counts, in any letter case. "/music/flac"
  // has no dot, and in "/music.flac/README" the dot belongs to the folder.
  for (const TCase& c : {TCase{"/music/Song.FlAc", true, false}, TCase{"list.M3U", false, true},
                         TCase{"/music/flac", false, false}, TCase{"/music.flac/README", false, false},
                         TCase{"song.wav", false, false}}) {
    EXPECT_EQ(factory.IsAudioFile(c.Name), c.Audio) << c.Name;
    EXPECT_EQ(factory.IsPlaylistFile(c.Name), c.Playlist) << c.Name;
  }
}

TEST(Factory, PlaylistImportersBringTheirExtensions) {
  // The factory class of an importer names its formats.
  class TImporterClass : public TFakeFactoryClass, public IFileStorageClass {
  public:
    using TFakeFactoryClass::TFakeFactoryClass;
    Ref<IStrings> GetExtensions() override {
      Ref<IStrings> extensions = MakeRef<TStringsAdapter>();
      extensions->Add("m3u");
      // In upper case on purpose: "list.Pls" must still match below.
      extensions->Add("PLS");
      return extensions;
    }
    Ref<IStrings> GetFileFilter() override { return MakeRef<TStringsAdapter>(); }
  };
  TFactory factory(nullptr);
  // The class offers its extensions here as well, but they are taken over only under the GUID of
  // the playlist importers.
  factory.RegisterClass(kPluginGUID, MakeRef<TImporterClass>("NotAnImporter"), 0);
  EXPECT_FALSE(factory.IsPlaylistFile("list.m3u"));
  factory.RegisterClass(kPlaylistImporterGUID, MakeRef<TImporterClass>("M3U"), 0);
  EXPECT_TRUE(factory.IsPlaylistFile("list.m3u"));
  EXPECT_TRUE(factory.IsPlaylistFile("list.Pls"));
  EXPECT_EQ(CreatedID(factory.CreateObjectByClassID(kPlaylistImporterGUID, "M3U")), "M3U");
  // The number must be written with a dot and without padding.
  EXPECT_EQ(factory.CreatePersistentObject()->SetNumber("n", 0.5)->AsJSon(), R"({"n":0.5})");
}
