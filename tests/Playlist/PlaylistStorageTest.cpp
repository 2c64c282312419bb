/*
 * Checks how file formats describe themselves through the attributes of their class info, without
 * reading or writing a file. Two small storage classes declare their attributes in ClassInfo;
 * CreateAdapter turns that info into an object that answers questions about extensions and
 * filters. The same adapter is then registered with the factory, after which the general playlist
 * functions have to know the format too.
 */
#include "TPlaylistTest.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TBaseFileStorage.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/PlaylistImporters.h"

#include <gtest/gtest.h>

namespace playlist_storage_test {

// Declares two extensions under one description. Their order matters: the first one declared is
// the default extension.
class TTwoExtensionStorage : public TBaseFileStorage {
public:
  // The info is a local static, built on the first call and shared by later ones, so the class has
  // one identity however often it is asked for.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTwoExtensionStorage, TBaseFileStorage>(
        "TTwoExtensionStorage", {ClassIDAttribute("TWO"), ClassDescriptionAttribute("Playlist (JSON)"),
                                 SupportsExtensionAttribute("trpj"), SupportsExtensionAttribute("json")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseFileStorage::TBaseFileStorage;
};

// Declares no extension of its own: those of its parent do not count.
class TNoExtensionStorage : public TTwoExtensionStorage {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TNoExtensionStorage, TTwoExtensionStorage>("TNoExtensionStorage", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TTwoExtensionStorage::TTwoExtensionStorage;
};

}  // namespace playlist_storage_test

using namespace playlist_storage_test;

class PlaylistStorage : public TPlaylistTest {};

TEST_F(PlaylistStorage, ClassesAnswerExtensionsAndFiltersFromTheirOwnAttributes) {
  const Ref<IFileStorageClass> storage =
      Supports<IFileStorageClass>(TTwoExtensionStorage::ClassInfo().CreateAdapter());
  ASSERT_TRUE(storage);
  EXPECT_EQ(storage->GetExtensions()->Join("|"), "trpj|json");
  EXPECT_EQ(storage->GetDefaultExtension(), "trpj");
  // Each extension gives a filter of its own, the description with the pattern before "=" and the
  // pattern alone after it, in the order of declaration.
  EXPECT_EQ(storage->GetFileFilter()->Join("|"),
            "Playlist (JSON) (*.trpj)=*.trpj|Playlist (JSON) (*.json)=*.json");
  // Case does not matter, but the extension has to match as a whole and without its dot: "trp" is
  // merely the start of "trpj" and is refused.
  for (const char* extension : {"trpj", "TRPJ", "Json"}) EXPECT_TRUE(storage->SupportsExtension(extension));
  EXPECT_FALSE(storage->SupportsExtension("trp"));
  EXPECT_FALSE(storage->SupportsExtension(".trpj"));

  const Ref<IFileStorageClass> none =
      Supports<IFileStorageClass>(TNoExtensionStorage::ClassInfo().CreateAdapter());
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetExtensions()->GetCount(), 0);
  // Without extensions the default is an empty string and the filter list is empty; asking for
  // them is no error.
  EXPECT_EQ(none->GetDefaultExtension(), "");
  EXPECT_EQ(none->GetFileFilter()->GetCount(), 0);

  // Registered as an importer, the format is a playlist file and is offered by the open dialog.
  const Ref<IFactory> factory = Instance()->GetFactory();
  // Registration is what makes the format known to the functions below, which are given just the
  // instance or a filename. "day.JSON" shows that they ignore case as well.
  factory->RegisterClass(kPlaylistImporterGUID, TTwoExtensionStorage::ClassInfo().CreateAdapter(), 0);
  EXPECT_TRUE(factory->IsPlaylistFile("day.JSON"));
  EXPECT_TRUE(GetPlaylistOpenFilter(Instance()).contains("Playlist (JSON) (*.trpj)|*.trpj|"));
  EXPECT_TRUE(Supports<TBaseFileStorage>(CreatePlaylistImporterForFile(Instance(), "day.trpj")));

  // A storage that has not loaded anything yet already has its list of warnings, and that list is
  // empty.
  const Ref<TBaseFileStorage> object = MakeRef<TTwoExtensionStorage>(Instance());
  EXPECT_EQ(object->GetWarnings()->GetCount(), 0);
}

TEST_F(PlaylistStorage, FileItemClassPlaysEveryExtension) {
  const Ref<IFilePlaylistItemClass> fileClass =
      Supports<IFilePlaylistItemClass>(TFilePlaylistItem::ClassInfo().CreateAdapter());
  ASSERT_TRUE(fileClass);
  EXPECT_TRUE(fileClass->SupportsExtension("mp3"));
  // A file without an extension is accepted as well, so this answer can't be used to tell audio
  // files from others.
  EXPECT_TRUE(fileClass->SupportsExtension(""));
}
