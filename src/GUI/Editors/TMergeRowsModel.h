#pragma once

#include "Classes/Base/Ref.h"

#include <QAbstractTableModel>

#include <functional>

class IStrings;
class TPlaylistMerger;
class TPngImageList;

// The rows of a playlist merge side by side: "Local Changes" (ours), "Remote Changes" (theirs),
// each coloured by what that side did to the entry against the base, and "Action", the resolution
// of an item conflict, which is the only editable cell (a caption of the resolutions list). The
// merger is the caller's and must outlive the model. Main thread only.
class TMergeRowsModel : public QAbstractTableModel {
public:
  enum TColumn : int { mcLocal, mcRemote, mcAction, mcCount };
  // Indexes into the image list, in the order of its icons.
  enum TImage : int { miNone, miAdded, miRemoved, miModified, miConflict, miResolved };

  // iResolutions holds the resolutions' captions in their order.
  TMergeRowsModel(TPlaylistMerger& iMerger, const TPngImageList& iImages, const Ref<IStrings>& iResolutions,
                  QObject* iParent = nullptr);

  // Runs after the user changed a resolution.
  std::function<void()> OnResolutionChanged;
  // Every cell again, after the rows' resolutions changed elsewhere.
  void Refresh();

  int rowCount(const QModelIndex& iParent = {}) const override;
  int columnCount(const QModelIndex& iParent = {}) const override;
  QVariant data(const QModelIndex& iIndex, int iRole) const override;
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole) const override;
  Qt::ItemFlags flags(const QModelIndex& iIndex) const override;
  bool setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole) override;

private:
  QVariant SideData(int iRow, int iSide, int iRole) const;
  QVariant ActionData(int iRow, int iRole) const;

  TPlaylistMerger& fMerger;
  const TPngImageList& fImages;
  Ref<IStrings> fResolutions;
};
