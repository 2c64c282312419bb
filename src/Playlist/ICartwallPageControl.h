#pragma once

#include "Playlist/CartwallGrid.h"
#include "Classes/Serialization/ISerializable.h"

#include <QMetaType>

#include <cstdint>

class ICartPlayerControl;
class ICartwallControl;
class ICartwallItem;
class ICartwallItemList;
class IPlaylist;
class ISXMLNode;
class IStrings;

// A page of the cartwall: a grid of carts, each with its player, numbered for the engine's
// numbering, with an optional sequence of carts. Change message "CARTWALLPAGE_CHANGE" (bits: 1 the
// cart list, 2 a cart, 4 a player; all for caption, sequence and modified).
// "CARTWALL_ACTIVEPAGECHANGE" carries the old and the new page as Ref<ICartwallPageControl>. Any
// thread; the page shares the cartwall's one lock.
class ICartwallPageControl : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{96953B3E-E4A8-418C-A0AB-B5692DB36F77}"_guid;

  // The owning engine (not counted by the page).
  virtual Ref<ICartwallControl> GetCartwallControl() = 0;
  virtual QString GetCaption() = 0;
  virtual void SetCaption(const QString& iValue) = 0;
  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  // Whether the page differs from its file.
  virtual bool GetModified() = 0;
  virtual void SetModified(bool iValue) = 0;
  // The list itself, not a copy.
  virtual Ref<ICartwallItemList> GetItems() = 0;
  // A copy of the cart IDs in sequence order.
  virtual Ref<IStrings> GetSequence() = 0;
  virtual void SetSequence(const Ref<IStrings>& iValue) = 0;
  // The player of the cart at that list index; none for carts without one.
  virtual Ref<ICartPlayerControl> GetPlayerControl(int iIndex) = 0;
  // None when the cart is not on the page.
  virtual Ref<ICartPlayerControl> GetPlayerControlOfItem(const Ref<ICartwallItem>& iItem) = 0;
  // The cart started last among those that play or fade.
  virtual Ref<ICartwallItem> GetCurrentItem() = 0;
  virtual void GetCurrentItemEx(Ref<ICartwallItem>& oItem, std::int64_t& oStartTickCount) = 0;
  // Moves a cart to iNewRect (right and bottom are its last cells) unless another cart has a cell
  // there; false then, or when the cart is not on the page.
  virtual bool PositionItem(const Ref<ICartwallItem>& iItem, const TRect& iNewRect) = 0;
  // The first cart in list order covering the cell.
  virtual Ref<ICartwallItem> GetItemAtPos(const TPoint& iPosition) = 0;
  // The first free cell from iFrom on in the numbering's scan order.
  virtual bool GetFirstFreeSpot(const TPoint& iFrom, TPoint& oResult) = 0;
  // New carts for the playlist items (the items themselves) on free cells from iPoint on; false
  // when the cells ran out before the last item.
  virtual bool AddPlaylistItems(const Ref<IPlaylist>& iItems, const TPoint& iPoint, bool iAllowReplaceForFirst) = 0;
  // Carts whose player plays (fading ones not counted).
  virtual int GetActiveItemCount() = 0;
  virtual Ref<ICartwallItem> GetCurrentInSequence() = 0;
  virtual Ref<ICartwallItem> GetNextInSequence() = 0;
  // Ends the sequence's current cart and starts its next.
  virtual void StartNext() = 0;
  virtual void StopAll() = 0;
  virtual void FadeOutAll() = 0;
  // False while the cart's player plays or fades.
  virtual bool CanCloseItem(const Ref<ICartwallItem>& iItem) = 0;
  virtual void SelectItem(const Ref<ICartwallItem>& iItem) = 0;
  virtual void UnselectItem(const Ref<ICartwallItem>& iItem) = 0;
  // A page file (".cwp"); an older cartwall file (".trc", read only) gives the page its carts and
  // the file's base name as caption, but no file name. A file that cannot be read, or names a
  // kind of cart the program does not know, raises and leaves the page as it was.
  virtual void LoadFromFile(const QString& iFilename) = 0;
  // Replaces the carts by those of the "CartWall" element of an older cartwall file: one cart per
  // slot that fits the grid, with its START, STOP and FADE triggers.
  virtual void LoadFromV4XML(const Ref<ISXMLNode>& iXML) = 0;
  // Writes the page file (whatever the extension) and takes its name; the page is then not modified.
  virtual void SaveToFile(const QString& iFilename) = 0;
};

Q_DECLARE_METATYPE(Ref<ICartwallPageControl>)

inline const QString kCartwallPageChange = QStringLiteral("CARTWALLPAGE_CHANGE");
