/*
 * Declares how one entry of a music block is stored and guards its attribute list. That list is a
 * mutable object, so it is not shared with callers: the getter clones it and the setter copies
 * lines into it.
 */
#include "DB/TDBMusicBlockConfigItem.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TDBMusicBlockConfigItem::ClassInfo() {
  // Folder, Recursive and ItemType are XML attributes of the entry, but Mode, unlike the block's
  // own Mode, is not. Adding or dropping AsXMLAttribute changes the stored form.
  static const auto info = TInstanceObjectClass::Declare<TDBMusicBlockConfigItem, TSerializableObject>(
      QStringLiteral("TDBMusicBlockConfigItem"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("BlockConfigItem")), PersistencyUseClassNameAttribute(false),
       PersistentFieldsAttribute({
           PersistentEnum(&TDBMusicBlockConfigItem::fMode, QStringLiteral("Mode"), QStringLiteral("Folder")),
           PersistentString(&TDBMusicBlockConfigItem::fFolder, QStringLiteral("Folder")).AsXMLAttribute(),
           PersistentBoolean(&TDBMusicBlockConfigItem::fRecursive, QStringLiteral("Recursive")).AsXMLAttribute(),
           PersistentEnum(&TDBMusicBlockConfigItem::fItemType, QStringLiteral("ItemType"), QStringLiteral("Unknown"))
               .AsXMLAttribute(),
           PersistentStringsMap(&TDBMusicBlockConfigItem::fAttributes, QStringLiteral("Attributes"),
                                QStringLiteral("Item"), QStringLiteral("Name"), QStringLiteral("Value"), false),
           PersistentString(&TDBMusicBlockConfigItem::fItem, QStringLiteral("Item")),
           PersistentString(&TDBMusicBlockConfigItem::fOpener, QStringLiteral("Opener")),
           PersistentString(&TDBMusicBlockConfigItem::fCloser, QStringLiteral("Closer")),
       })});
  return info;
}

TDBMusicBlockConfigItem::TDBMusicBlockConfigItem(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance), fAttributes(MakeRef<TStringsAdapter>()) {
  // The list must already exist here, which is why the initializer creates it before the defaults
  // are applied to the fields.
  ApplyFieldDefaults(ClassInfo());
}

Ref<IStrings> TDBMusicBlockConfigItem::GetAttributes() {
  TReadGuard guard(*this);
  // Cloned while the read guard is held, so that no half-done SetAttributes, between its Clear and
  // AddStrings, is copied.
  return fAttributes->Clone();
}

void TDBMusicBlockConfigItem::SetAttributes(const Ref<IStrings>& iValue) {
  TUpdateGuard guard(*this);
  // The existing list is refilled, not exchanged, so passing null simply empties it.
  fAttributes->Clear();
  if (iValue) fAttributes->AddStrings(iValue);
  AddChanged(kAllChanged);
}
