/*
 * Keeps the warnings of a file format object and answers questions about the format from its class
 * attributes. The static methods take the class as an argument, so TBaseFileStorageAdapter can
 * answer for a format without creating a storage object. Warnings are added under the update guard
 * and read under the read guard.
 */
#include "Playlist/TBaseFileStorage.h"

#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

const TInstanceObjectClass& TBaseFileStorage::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseFileStorage, TUpdateObject>(
      QStringLiteral("TBaseFileStorage"),
      {FactoryAdapterAttribute([](const TInstanceObjectClass& iClass) -> Ref<IFactoryClass> {
        // The factory record for a format class is this adapter, which passes its class to the
        // static methods below.
        return MakeRef<TBaseFileStorageAdapter>(iClass);
      })});
  return info;
}

TBaseFileStorage::TBaseFileStorage(const Ref<IInstanceData>& iInstance)
    : TUpdateObject(iInstance), fWarnings(MakeRef<TStringsAdapter>()) {}

TBaseFileStorage::~TBaseFileStorage() {
  MarkDeleting();
}

Ref<IStrings> TBaseFileStorage::GetWarnings() {
  TReadGuard guard(*this);
  // The caller gets a copy, so warnings added later do not change the list it holds.
  return fWarnings->Clone();
}

void TBaseFileStorage::AddWarning(const QString& iText) {
  TUpdateGuard guard(*this);
  fWarnings->Add(iText);
}

Ref<IStrings> TBaseFileStorage::GetExtensions(const TInstanceObjectClass& iClass) {
  const Ref<IStrings> extensions = MakeRef<TStringsAdapter>();
  for (const TAttribute& attribute : iClass.Attributes())
    if (attribute.Kind == kSupportsExtensionAttribute) extensions->Add(attribute.Value1.toString());
  return extensions;
}

QString TBaseFileStorage::GetDefaultExtension(const TInstanceObjectClass& iClass) {
  // The first extension declared is the default, so the order of the attributes matters; a class
  // that declares none gives an empty string.
  for (const TAttribute& attribute : iClass.Attributes())
    if (attribute.Kind == kSupportsExtensionAttribute) return attribute.Value1.toString();
  return {};
}

bool TBaseFileStorage::SupportsExtension(const TInstanceObjectClass& iClass, const QString& iExtension) {
  for (const TAttribute& attribute : iClass.Attributes())
    if (attribute.Kind == kSupportsExtensionAttribute &&
        attribute.Value1.toString().toLower() == iExtension.toLower())
      return true;
  return false;
}

Ref<IStrings> TBaseFileStorage::GetFileFilter(const TInstanceObjectClass& iClass) {
  const Ref<IStrings> filter = MakeRef<TStringsAdapter>();
  const Ref<IStrings> extensions = GetExtensions(iClass);
  for (int i = 0; i < extensions->GetCount(); ++i) {
    const QString extension = extensions->GetItem(i);
    // The description "Playlist" with the extension "abc" gives "Playlist (*.abc)=*.abc".
    filter->Add(
        FormatText(QStringLiteral("%s (*.%s)=*.%s"), {iClass.ClassDescription(), extension, extension}));
  }
  return filter;
}
