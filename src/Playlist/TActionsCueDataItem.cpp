/*
 * A cue marker that owns an action list, made together with the marker, and that shows the list's
 * captions as its parameters.
 */
#include "Playlist/TActionsCueDataItem.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Serialization/PersistentFields.h"

// The description is built once, on the first call, and shared by all markers of this class.
const TInstanceObjectClass& TActionsCueDataItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TActionsCueDataItem, TBaseCueDataItem>(
      QStringLiteral("TActionsCueDataItem"),
      {ClassIDAttribute(QStringLiteral("Actions")), ClassDescriptionAttribute(QStringLiteral("Action List")),
       PersistentFieldsAttribute(
           {PersistentSerializable(&TActionsCueDataItem::fActions, QStringLiteral("Actions"), 0,
                                   TPersistentField::kAllBits, true)})});
  return info;
}

// Creating the list here lets GetParametersText use it without a null check.
TActionsCueDataItem::TActionsCueDataItem(const Ref<IInstanceData>& iInstance)
    : TBaseCueDataItem(iInstance), fActions(CreateActionList(iInstance)) {}

QString TActionsCueDataItem::GetParametersText() {
  return fActions->GetCaptions();
}
