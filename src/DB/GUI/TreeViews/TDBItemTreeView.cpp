/*
 * Shows database items as a sortable list, one row per item, and hands the selection on as IDs,
 * row data or a playlist. A row is a persistent object: PrepareObject adds its playback duration,
 * and CellText, SortKey and CellBackground then read the row by column number. The columns form
 * four blocks (fixed, markers, attributes, levels) whose start indexes are set once in the
 * constructor and used by every lookup. The text filter only hides rows, while SetItemFilter
 * changes what is asked of the database. UpdateItem and AddItem bring single items in without
 * loading the whole list again, and menu commands, double clicks and file drops leave through the
 * owner's callbacks.
 */
#include "DB/GUI/TreeViews/TDBItemTreeView.h"

#include "DB/GUI/TreeViews/DroppedFileNames.h"
#include "GUI/DrawingTools.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistRoutines.h"

#include "Classes/Base/ColorText.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Tools/FileTools.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include <stdexcept>

namespace {

const QString kItemsPath = QStringLiteral("/items");
const QString kSkin = QStringLiteral("skin");
// Stands for "no level stored". Zero cannot play that part, because 0 is a level that is shown as
// "0.0".
constexpr double kNoLevel = -1000;

// Rows at the skin's node height; long file names lose their leading folders first.
class TItemDelegate : public QStyledItemDelegate {
public:
  TItemDelegate(QObject* iParent, int iHeight) : QStyledItemDelegate(iParent), fHeight(iHeight) {}

  QSize sizeHint(const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override {
    QSize size = QStyledItemDelegate::sizeHint(iOption, iIndex);
    size.setHeight(fHeight);
    return size;
  }

protected:
  void initStyleOption(QStyleOptionViewItem* ioOption, const QModelIndex& iIndex) const override {
    QStyledItemDelegate::initStyleOption(ioOption, iIndex);
    if (iIndex.column() == TDBItemTreeView::icFilename) ioOption->textElideMode = Qt::ElideLeft;
  }

private:
  const int fHeight;
};

// A missing or unknown type key becomes pitUnknown, so the result can be used as an index into the
// type colours.
TPlaylistItemType ItemTypeOf(const Ref<IPersistentObject>& iObject) {
  return TEnum<TPlaylistItemType>::FromKey(iObject->FindString(QStringLiteral("Type"), {}), pitUnknown);
}

// A missing or unreadable date counts as 0, which puts all such rows together when sorting.
TDateTime ISOFieldOf(const Ref<IPersistentObject>& iObject, const QString& iField) {
  return ISOToDateTime(iObject->FindString(iField, {}), 0);
}

// The empty check comes first because a missing date would otherwise be formatted as date 0
// instead of leaving the cell blank.
QString ScheduledText(const Ref<IPersistentObject>& iObject, const QString& iField) {
  const QString text = iObject->FindString(iField, {});
  if (text.isEmpty()) return {};
  return FormatDateTimeEx(QStringLiteral("ddddd t"), ISOToDateTime(text, 0));
}

// The number under the key in the member object (made empty when missing), else the default.
double SubNumber(const Ref<IPersistentObject>& iObject, const QString& iMember, const QString& iKey, double iDefault) {
  return iObject->FindOrCreateObject(iMember)->FindNumber(iKey, iDefault);
}

}  // namespace

// Sets up font, row height, colours, columns, menu and selection signal. The order matters in
// places: the attribute list has to be there before the columns are built, and the columns before
// the header and the sorting refer to one of them.
TDBItemTreeView::TDBItemTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                 const Ref<IDBConnection>& iDatabase)
    : TDBQueryTreeView(iOwner, iInstance, iDatabase) {
  fIDField = QStringLiteral("DatabaseID");
  IConfiguration& config = *iInstance->GetConfig();
  const QStringList sections{QStringLiteral("Database"), QStringLiteral("DatabaseLibrary")};
  const QFont current = font();
  // The tree's current font serves as the default for whatever the skin leaves out.
  TFontSettings skinFont{current.family(), int(current.pointSizeF()), 0, clNone};
  config.ReadFontEx(kSkin, sections, QString(), skinFont);
  QFont skinned = ToQFont(skinFont);
  // Qt reports a point size of -1 for a font that was set in pixels. If no usable point size comes
  // out of the skin either, the pixel size of the current font is taken over.
  if (skinned.pointSizeF() <= 0) skinned.setPixelSize(QFontInfo(current).pixelSize());
  setFont(skinned);
  // Without a skin value the height follows the font: a 13 pixel font gives rows of 13 + 7 = 20
  // pixels.
  const int nodeHeight =
      config.ReadIntegerEx(kSkin, sections, QStringLiteral("NodeHeight"), QFontInfo(skinned).pixelSize() + 7);
  if (nodeHeight < 0) throw std::out_of_range("Range check error");
  setItemDelegate(new TItemDelegate(this, nodeHeight));

  // The position of an attribute in this list is also its offset in the attribute columns, so the
  // list must not be reordered once the columns exist.
  fAttributes = GetMergedAttributeList(iInstance);
  fDatabaseID = iDatabase ? iDatabase->GetDatabaseID() : QString();
  fItemTypeColors.fill(clNone);
  fCoreGUIModule = GetModule<ICoreGUIModule>(iInstance, true);
  fItemTypeColors = fCoreGUIModule->GetItemTypeColors();
  // The colours are held here as a copy, so the module is observed and DoProcessMessage fetches
  // them again when they change.
  if (const Ref<IObservable> module = Supports<IObservable>(fCoreGUIModule)) MessageQueue().BeginObserve(module.Get());

  // The order must match the ic constants, because cells, sort keys and the filter address these
  // columns by number.
  std::vector<TColumn> columns{{Translate("ID"), 50},
                               {Translate("Ext. ID"), 60},
                               {Translate("Title"), 300},
                               {Translate("Artist"), 300},
                               {Translate("Type"), 100},
                               {Translate("Duration"), 70, Qt::AlignRight | Qt::AlignVCenter},
                               {Translate("Filename"), 200},
                               {Translate("Folders"), 100},
                               {Translate("Last Scheduled"), 120},
                               {Translate("Next Scheduled"), 120},
                               {Translate("Comment"), 200}};
  // The three start indexes follow from the number of columns added so far. With the 11 fixed
  // columns and, say, 5 cue types and 3 attributes, markers take 11 to 15, attributes 16 to 18,
  // and levels start at 19.
  fFirstMarkerColumn = static_cast<int>(columns.size());
  for (int type = 0; type < TEnum<TCuePositionType>::Count(); ++type)
    columns.push_back({TEnum<TCuePositionType>::ToCaption(TCuePositionType(type)), 40,
                       Qt::AlignRight | Qt::AlignVCenter, false});
  fFirstAttributeColumn = static_cast<int>(columns.size());
  for (int i = 0; i < fAttributes->GetCount(); ++i) columns.push_back({fAttributes->GetItem(i)->GetName(), 120});
  fFirstLevelColumn = static_cast<int>(columns.size());
  for (int type = 0; type < TEnum<TLevelType>::Count(); ++type)
    columns.push_back(
        {TEnum<TLevelType>::ToCaption(TLevelType(type)), 40, Qt::AlignRight | Qt::AlignVCenter, false});
  SetColumns(std::move(columns));
  // The Title column takes the spare width.
  header()->setStretchLastSection(false);
  // Addresses a header section by number, so it has to come after SetColumns has created the
  // sections.
  header()->setSectionResizeMode(icTitle, QHeaderView::Stretch);
  SortBy(icTitle, Qt::AscendingOrder);

  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  BuildMenu();
  // The connection belongs to the selection model in place now; giving the view another model
  // later would replace it and end these calls. The callback is tested on each change, so the
  // owner may set it after construction.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (OnSelectionChange) OnSelectionChange();
  });
}

TDBItemTreeView::~TDBItemTreeView() = default;

void TDBItemTreeView::SetItemFilter(const Ref<IStrings>& iParameters) {
  SetURLAndParameters(kItemsPath, iParameters);
}

void TDBItemTreeView::ClearItemFilter() {
  // The empty URL marks a list that asks nothing, which UpdateItem tests before it decides where
  // to get a row from.
  SetURLAndParameters({}, {});
}

bool TDBItemTreeView::HasLevel(TDBUserLevel iLevel) const {
  const Ref<IDBPermissions> permissions = fDatabase->GetPermissions();
  // Without permissions no level is granted. The comparison relies on the user levels being
  // declared in ascending order.
  return permissions && permissions->GetUserLevel() >= iLevel;
}

// Rows ----------------------------------------------------------------------------------------------

void TDBItemTreeView::PrepareObject(const Ref<IPersistentObject>& iObject) {
  // A duration already in the row is kept. AddItem and UpdateItem depend on this: they store the
  // duration of the item at hand before calling here.
  if (iObject->FindValue(QStringLiteral("EffectiveDuration"))) return;
  TTimeValue duration = 0;
  try {
    if (const Ref<IPlaylistItem> item = CreatePlaylistItemFromPersistentObject(fInstance, iObject))
      duration = item->GetEffectivePlaybackDuration();
  } catch (const Exception&) {
    // A row whose item cannot be made (an unknown class) shows no duration; the list still loads.
  }
  // Written even when no item could be made, so the row is not tried again; CellText shows the 0
  // as an empty cell.
  iObject->SetNumber(QStringLiteral("EffectiveDuration"), duration);
}

QString TDBItemTreeView::FilenameText(const Ref<IPersistentObject>& iObject) const {
  // FillItemObject empties this entry when it writes a new file name, which makes the text be
  // worked out afresh.
  const QString cached = iObject->FindString(QStringLiteral("CacheFilename"), {});
  if (!cached.isEmpty()) return cached;
  QString name = iObject->FindString(QStringLiteral("Filename"), {});
  if (name.isEmpty()) return {};
  name = fDatabase->AdjustSingleFilenameForward(name);
  if (GetFilenameType(name) == ftDBServer) {
    // Shortens a name on this database's own server to its last part. With the database ID "DB1",
    // "dbserver:DB1:42:song.mp3" becomes "song.mp3", while a name with another database ID stays
    // whole. The ID is escaped so that characters special to regular expressions are matched
    // literally.
    const QRegularExpression own(QStringLiteral("^dbserver:") + QRegularExpression::escape(fDatabaseID) +
                                 QStringLiteral(":(\\S+):(.*)"));
    const QRegularExpressionMatch match = own.match(name);
    if (match.hasMatch()) name = match.captured(2);
  }
  // The text is kept in the row, so the adjustment runs once per row.
  iObject->SetString(QStringLiteral("CacheFilename"), name);
  return name;
}

// Fixed columns are settled in the switch, and the rest fall through to the block tests below.
// These run from the last block to the first, so each needs only a lower bound; changing their
// order would send level columns into the attribute or marker lookup.
QString TDBItemTreeView::CellText(const Ref<IPersistentObject>& iObject, int iColumn) const {
  switch (iColumn) {
    case icID:
      return iObject->FindString(fIDField, {});
    case icExternalID:
      return iObject->FindString(QStringLiteral("ExternalID"), {});
    case icTitle:
      return iObject->FindString(QStringLiteral("Title"), {});
    case icArtist:
      return iObject->FindString(QStringLiteral("Artist"), {});
    case icType:
      return TEnum<TPlaylistItemType>::ToCaption(ItemTypeOf(iObject));
    case icDuration: {
      const double duration = iObject->FindNumber(QStringLiteral("EffectiveDuration"), 0);
      return duration == 0 ? QString() : FormatDuration(QStringLiteral("hh:nn:ss"), false, duration);
    }
    case icFilename:
      return FilenameText(iObject);
    // Folder names are joined into one text, for example "Jingles, News"; array entries that are
    // not objects are left out.
    case icFolders: {
      QStringList names;
      Ref<IPersistentArray> folders;
      if (iObject->FindArray(QStringLiteral("Folders"), folders))
        for (int i = 0; i < folders->GetCount(); ++i)
          if (const Ref<IPersistentObject> folder = folders->GetItem(i)->AsObject())
            names.append(folder->FindString(QStringLiteral("Name"), {}));
      return names.join(QStringLiteral(", "));
    }
    case icLastScheduled:
      return ScheduledText(iObject, QStringLiteral("LastUse"));
    case icNextScheduled:
      return ScheduledText(iObject, QStringLiteral("NextUse"));
    case icComment:
      // Line breaks become spaces so that a comment of several lines fits into a row of fixed
      // height.
      return iObject->FindString(QStringLiteral("Comment"), {}).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    default:
      break;
  }
  if (iColumn >= fFirstLevelColumn) {
    const double level = SubNumber(iObject, QStringLiteral("Levels"),
                                   TEnum<TLevelType>::ToKey(TLevelType(iColumn - fFirstLevelColumn)), kNoLevel);
    // Only the missing mark gives a blank cell; a stored 0 is shown as "0.0".
    return level == kNoLevel ? QString() : QString::asprintf("%.1f", level);
  }
  if (iColumn >= fFirstAttributeColumn) {
    const Ref<IStandardAttribute> attribute = fAttributes->GetItem(iColumn - fFirstAttributeColumn);
    Ref<IPersistentObject> attributes;
    // A row without attributes gives an empty cell here and, unlike the level and marker lookups,
    // gets no empty member added.
    if (!iObject->FindObject(QStringLiteral("Attributes"), attributes)) return {};
    return FormatAttributeValueText(attribute->GetKind(), attributes->FindString(attribute->GetName(), {}));
  }
  // Only marker columns get this far. A position of 0 counts as not set, in line with
  // FillItemObject, which does not store zeros.
  const double position =
      SubNumber(iObject, QStringLiteral("Markers"),
                TEnum<TCuePositionType>::ToKey(TCuePositionType(iColumn - fFirstMarkerColumn)), 0);
  return position == 0 ? QString() : FormatDuration(QStringLiteral("hh:n!n:ss"), true, position);
}

// Gives numbers and dates as values rather than as their cell texts, so that ID 9 comes before ID
// 10. Columns without a rule of their own go to the base class.
QVariant TDBItemTreeView::SortKey(const Ref<IPersistentObject>& iObject, int iColumn) const {
  switch (iColumn) {
    case icID: {
      bool ok = false;
      const qlonglong id = iObject->FindString(fIDField, {}).toLongLong(&ok);
      // An ID that is not a number sorts as 0.
      return ok ? id : 0;
    }
    case icType:
      return int(ItemTypeOf(iObject));
    case icDuration:
      return iObject->FindNumber(QStringLiteral("Duration"), 0);
    case icLastScheduled:
      return ISOFieldOf(iObject, QStringLiteral("LastUse"));
    case icNextScheduled:
      return ISOFieldOf(iObject, QStringLiteral("NextUse"));
    default:
      break;
  }
  // Rows without the level get -1000 and so come before ordinary levels in ascending order.
  if (iColumn >= fFirstLevelColumn)
    return SubNumber(iObject, QStringLiteral("Levels"),
                     TEnum<TLevelType>::ToKey(TLevelType(iColumn - fFirstLevelColumn)), kNoLevel);
  // Needs both bounds, unlike the test in CellText: fixed columns not handled in the switch, such
  // as Title, also arrive here, and attribute columns must pass on to the base class.
  if (iColumn >= fFirstMarkerColumn && iColumn < fFirstAttributeColumn)
    return SubNumber(iObject, QStringLiteral("Markers"),
                     TEnum<TCuePositionType>::ToKey(TCuePositionType(iColumn - fFirstMarkerColumn)), 0);
  return TDBQueryTreeView::SortKey(iObject, iColumn);
}

// An item's own colour goes before the colour of its type. An empty result leaves the cell with
// its normal background, which is also the answer for columns that the current setting does not
// colour.
QVariant TDBItemTreeView::CellBackground(const Ref<IPersistentObject>& iObject, int iColumn) const {
  if (fShowItemColors == sicOff || (fShowItemColors == sicFirstColumn && iColumn != icID)) return {};
  // The library writes "no colour" as the number of clNone: such a row takes its type's colour.
  const QString color = iObject->FindString(QStringLiteral("Color"), {});
  // An empty text means no own colour, whereas a text that cannot be read as a colour gives white
  // and therefore does not fall back to the type's colour.
  if (const TColor own = color.isEmpty() ? clNone : StrToColorDef(color, clWhite); own != clNone)
    return ToQColor(own);
  const TColor typeColor = fItemTypeColors[std::size_t(ItemTypeOf(iObject))];
  return typeColor == clNone ? QVariant() : QVariant(ToQColor(typeColor));
}

void TDBItemTreeView::SetShowItemColors(TShowItemColors iValue) {
  fShowItemColors = iValue;
  // A repaint is enough, since CellBackground looks at the setting each time it is asked.
  viewport()->update();
}

void TDBItemTreeView::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  const Ref<IObservable> module = Supports<IObservable>(fCoreGUIModule);
  // Reacts only to change messages from the GUI module itself. The first data value is a set of
  // bit flags, so the colour bit is tested on its own, as other changes may be reported in the
  // same message; the count is checked before that value is read.
  if (module && iMessage->GetMessageType() == QLatin1String("CHANGE") && iMessage->GetSender() == module->GetObjectID() &&
      iMessage->GetDataCount() > 0 &&
      (iMessage->GetData(0).toUInt() & ICoreGUIModule::kItemTypeColorsChanged) != 0) {
    fItemTypeColors = fCoreGUIModule->GetItemTypeColors();
    viewport()->update();
  }
}

// Text filter ---------------------------------------------------------------------------------------

void TDBItemTreeView::SetTextFilter(const QString& iValue, TDatabaseSearchFields iFields) {
  // Text and fields are kept so that the filter can be applied again after rows change, as
  // UpdateItem does.
  fTextFilter = iValue;
  fTextFilterFields = iFields;
  ApplyTextFilter();
}

// Every word must be found in at least one searched column, but different words may be found in
// different columns. With full text, "love" and "queen" match the title "Somebody to Love" by
// "Queen"; without it a column has to begin with the word, so "love" fails and the row is hidden.
// The words must arrive in lower case. If no searched field is selected, no row matches.
bool TDBItemTreeView::RowMatches(int iRow, const QStringList& iWords) const {
  std::vector<int> columns;
  const auto addIf = [&](TDatabaseSearchField iField, int iColumn) {
    if (fTextFilterFields.Contains(iField)) columns.push_back(iColumn);
  };
  addIf(dbsfArtist, icArtist);
  addIf(dbsfTitle, icTitle);
  addIf(dbsfDuration, icDuration);
  addIf(dbsfID, icID);
  addIf(dbsfExternalID, icExternalID);
  // Standard and all attributes both search the attribute columns.
  const int attributes = fFirstLevelColumn - fFirstAttributeColumn;
  if (fTextFilterFields.Contains(dbsfStandardAttributes) || fTextFilterFields.Contains(dbsfAllAttributes))
    for (int i = 0; i < attributes; ++i) columns.push_back(fFirstAttributeColumn + i);
  const bool fullText = fTextFilterFields.Contains(dbsfFullText);
  QStringList texts;
  for (int column : columns) texts.append(QLocale().toLower(Text(iRow, column)));
  for (const QString& word : iWords) {
    const bool found = std::any_of(texts.begin(), texts.end(), [&](const QString& iText) {
      return fullText ? iText.contains(word) : iText.startsWith(word);
    });
    if (!found) return false;
  }
  return true;
}

void TDBItemTreeView::ApplyTextFilter() {
  // Painting is held back while rows are hidden or shown one by one, so the view is redrawn once
  // at the end.
  setUpdatesEnabled(false);
  // Trimming comes before the split because blanks at either end would otherwise produce empty
  // words, and an empty word matches any text.
  const QString text = QLocale().toLower(fTextFilter.trimmed());
  ShowAllRows();
  if (text.isEmpty()) {
    for (int row = 0; row < RowCount(); ++row) setRowHidden(row, {}, false);
  } else {
    QStringList words;
    // In advanced mode "Love  Queen" becomes the two words "love" and "queen", which may match
    // separately. Otherwise the whole input is one search text, inner blanks included.
    if (fTextFilterFields.Contains(dbsfAdvanced)) {
      const Ref<IStrings> parts = RegExprSplit(QStringLiteral("\\s+"), text);
      for (int i = 0; i < parts->GetCount(); ++i) words.append(parts->GetItem(i));
    } else {
      words.append(text);
    }
    for (int row = 0; row < RowCount(); ++row) setRowHidden(row, {}, !RowMatches(row, words));
  }
  setUpdatesEnabled(true);
}

bool TDBItemTreeView::IsRowHidden(int iRow) const {
  return isRowHidden(iRow, {});
}

// Selection -----------------------------------------------------------------------------------------

QStringList TDBItemTreeView::GetSelectedIDs() const {
  // The IDs come in the order in which SelectedRows lists the rows.
  QStringList ids;
  for (int row : SelectedRows()) ids.append(GetDatabaseID(row));
  return ids;
}

Ref<IPlaylist> TDBItemTreeView::GetSelection() {
  const Ref<IStrings> ids = MakeRef<TStringsAdapter>();
  for (const QString& id : GetSelectedIDs()) ids->Add(id);
  // The playlist is made by the database from the IDs, not from the row data, which lacks what a
  // complete item needs. Copying and dragging both come through here.
  return fDatabase->CreatePlaylistItemMulti(ids, true, {});
}

double TDBItemTreeView::GetSelectionDuration() const {
  double duration = 0;
  // Added up from the rows alone, without a request to the database; a row with no stored duration
  // counts as 0.
  for (int row : SelectedRows()) duration += GetObject(row)->FindNumber(QStringLiteral("Duration"), 0);
  return duration;
}

Ref<IPersistentArray> TDBItemTreeView::GetAllItemData() const {
  const Ref<IPersistentArray> data = CreatePersistentArray();
  // Rows hidden by the text filter are included, since hiding does not take them out of the list.
  for (int row = 0; row < RowCount(); ++row) data->Add(GetObject(row));
  return data;
}

Ref<IPersistentArray> TDBItemTreeView::GetSelectedItemData() const {
  const Ref<IPersistentArray> data = CreatePersistentArray();
  for (int row : SelectedRows()) data->Add(GetObject(row));
  return data;
}

// Single rows ---------------------------------------------------------------------------------------

void TDBItemTreeView::ResortAndFocus(const QString& iID) {
  // Sorting moves rows, so the row number is looked up by ID only afterwards.
  SortBy(SortColumn(), SortOrder());
  if (const int row = FirstRowOfID(iID); row >= 0) FocusRow(row);
}

// Brings the row of a changed item up to date, puts it in its sorted place and applies the text
// filter again. An item without a database ID is ignored, and one that is not in the list gets no
// row.
void TDBItemTreeView::UpdateItem(const Ref<IPlaylistItem>& iItem) {
  const QString id = iItem->GetDatabaseID();
  if (id.isEmpty()) return;
  if (const int row = FirstRowOfID(id); row >= 0) {
    Ref<IPersistentObject> object;
    if (URL().isEmpty()) {
      // A row added to a list that asks nothing (a new item beside no query) shows the item itself.
      object = CreatePersistentObject();
      FillItemObject(object, iItem);
      object->SetNumber(QStringLiteral("EffectiveDuration"), iItem->GetEffectivePlaybackDuration());
    } else {
      const Ref<IStrings> parameters = Parameters();
      // The list's own parameters stay in force and the ID narrows them to this item. The answer
      // therefore also tells whether the item still belongs in the list: no result means that it
      // no longer meets the filter, and its row is removed.
      parameters->SetValue(QStringLiteral("id"), id);
      const Ref<IPersistentArray> answer =
          fDatabase->ProcessRequest(QStringLiteral("GET"), URL(), parameters, {}, {})->AsArray();
      if (answer->GetCount() == 0) {
        DeleteRow(row);
        return;
      }
      object = answer->GetItem(0)->AsObject();
    }
    // Works out the duration for a row fetched from the database; for a row filled from the item
    // the duration is already there and nothing happens.
    PrepareObject(object);
    ReplaceRow(row, object);
    // Has to be read before sorting, because afterwards the same number may stand for another
    // item.
    const bool wasFocused = FocusedRow() == row;
    SortBy(SortColumn(), SortOrder());
    if (const int moved = FirstRowOfID(id); moved >= 0) {
      if (wasFocused) FocusRow(moved);
      scrollTo(model()->index(moved, 0));
    }
  }
  // The new values may match the filter differently, and the sorting may have moved rows, so
  // hiding is decided anew for the whole list.
  ApplyTextFilter();
}

void TDBItemTreeView::AddItem(const Ref<IPlaylistItem>& iItem) {
  const Ref<IPersistentObject> object = CreatePersistentObject();
  FillItemObject(object, iItem);
  // The item at hand knows its duration; an object made from it names no class to make it again.
  object->SetNumber(QStringLiteral("EffectiveDuration"), iItem->GetEffectivePlaybackDuration());
  PrepareObject(object);
  // The row is added at the end first; ResortAndFocus then moves it to its sorted place and finds
  // it again by its ID.
  AppendRow(object);
  ResortAndFocus(iItem->GetDatabaseID());
}

// Writes an item's values under the names that the cell and sort lookups read. Folders, levels,
// scheduling dates and the comment are not filled in, so those cells stay empty in a new object.
void TDBItemTreeView::FillItemObject(const Ref<IPersistentObject>& iObject, const Ref<IPlaylistItem>& iItem) {
  iObject->SetString(QStringLiteral("DatabaseID"), iItem->GetDatabaseID());
  iObject->SetString(QStringLiteral("ExternalID"), iItem->GetExternalID());
  iObject->SetString(QStringLiteral("Title"), iItem->GetTitle());
  iObject->SetString(QStringLiteral("Artist"), iItem->GetArtist());
  iObject->SetString(QStringLiteral("Type"), TEnum<TPlaylistItemType>::ToKey(iItem->GetItemType()));
  iObject->SetNumber(QStringLiteral("Duration"), iItem->GetDuration());
  iObject->SetString(QStringLiteral("Color"), ColorToHTML(iItem->GetColor()));
  const Ref<IPersistentObject> attributes = iObject->FindOrCreateObject(QStringLiteral("Attributes"));
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem)) {
    iObject->SetString(QStringLiteral("Filename"), file->GetFilename());
    // Drops the file name text kept by FilenameText, which would otherwise go on showing the
    // previous name.
    iObject->SetString(QStringLiteral("CacheFilename"), QString());
  }
  // Markers are removed and built again, so that a position the item no longer has does not
  // survive in an object that is filled a second time.
  iObject->DeleteValue(QStringLiteral("Markers"));
  if (iItem->IsCueable()) {
    const Ref<IPersistentObject> markers = iObject->CreateObject(QStringLiteral("Markers"));
    for (int type = 0; type < TEnum<TCuePositionType>::Count(); ++type)
      if (const TTimeValue position = iItem->GetCuePosition(TCuePositionType(type)); position != 0)
        markers->SetNumber(TEnum<TCuePositionType>::ToKey(TCuePositionType(type)), position);
  }
  const Ref<IStrings> values = iItem->GetAttributes();
  for (int i = 0; i < values->GetCount(); ++i) attributes->SetString(values->GetName(i), values->GetValueFromIndex(i));
}

// Menu, drags and drops -----------------------------------------------------------------------------

void TDBItemTreeView::BuildMenu() {
  fMenu = new QMenu(this);
  const auto add = [this](const char* iCaption, std::function<void()> iAction) {
    QAction* action = fMenu->addAction(Translate(iCaption));
    // Each command runs inside ShowingErrors, so commands added through this helper share one way
    // of reporting failures.
    connect(action, &QAction::triggered, this, [iAction = std::move(iAction)] { ShowingErrors(iAction)(); });
    return action;
  };
  // Holds a reference to the callback member rather than a copy, because the menu is built in the
  // constructor, before the owner can set any callback. Pass only members of exactly this function
  // type: another type would be converted into a temporary that is gone by the time the command
  // runs.
  const auto fire = [](const std::function<void()>& iEvent) {
    return [&iEvent] {
      if (iEvent) iEvent();
    };
  };
  fMICopy = add("Copy", [this] { CopyListToClipboard(fInstance, GetSelection()); });
  fMICopy->setShortcut(QKeySequence::Copy);
  // Limits the shortcut to the moments when this tree has the focus, so that it does not compete
  // with the copy commands of other widgets.
  fMICopy->setShortcutContext(Qt::WidgetShortcut);
  // With a widget shortcut the action must belong to the tree itself; being in the menu alone
  // would not make the key work here.
  addAction(fMICopy);
  fMIDuplicateItem = add("Duplicate", fire(OnDuplicateItem));
  fMenu->addSeparator();
  fMIExportAudioFiles = add("Export...", [this] { ExportSelectedAudioFiles(); });
  fMIEditAudioFile = add("Edit audio file...", [this] { EditAudioFile(); });
  fMenu->addSeparator();
  fMIReplaceDummyByFile = add("Upload audio file for dummy", fire(OnReplaceDummyByFile));
  fMIReplaceFileByFile = add("Replace audio file", fire(OnReplaceFileByFile));
  fMIReplaceFileByDummy = add("Convert into dummy", fire(OnReplaceFileByDummy));
  fMenu->addSeparator();
  fMIMassEditItem = add("Mass Edit", [this] { MassEdit(); });
  fMIEditItem = add("Properties", fire(OnEditItem));
  fMenu->setDefaultAction(fMIEditItem);
}

// Shows only the commands that fit the selection and the user's rights. Copy is left alone and so
// stays visible. Without permissions the manager commands and the export are hidden.
void TDBItemTreeView::UpdateMenu() {
  const std::vector<int> rows = SelectedRows();
  const bool one = rows.size() == 1;
  const Ref<IDBPermissions> permissions = fDatabase->GetPermissions();
  const bool manager = permissions && permissions->GetUserLevel() >= ulManager;
  // Only the first selected row is looked at, which is enough because the commands that use the
  // class also require a single selection. A row without a class counts as neither file nor dummy.
  const QString itemClass = rows.empty() ? QString() : GetObject(rows.front())->FindString(QStringLiteral("Class"), {});
  const bool isFile = itemClass == QLatin1String("File");
  fMIDuplicateItem->setVisible(manager && one);
  fMIExportAudioFiles->setVisible(permissions && permissions->GetGeneralPermissions().Contains(gpDownloadFiles) &&
                                  !rows.empty());
  fMIEditAudioFile->setVisible(manager && one && isFile && OnImportEditedFile);
  fMIReplaceDummyByFile->setVisible(manager && one &&
                                    (itemClass == QLatin1String("Dummy") || itemClass == QLatin1String("Error")));
  fMIReplaceFileByFile->setVisible(manager && one && isFile);
  fMIReplaceFileByDummy->setVisible(manager && one && isFile);
  // Mass Edit needs at least two rows and Properties exactly one, so they never appear together.
  fMIMassEditItem->setVisible(rows.size() > 1);
  fMIEditItem->setVisible(one);
}

void TDBItemTreeView::contextMenuEvent(QContextMenuEvent* iEvent) {
  // Visibility is worked out at each opening, as selection and rights may have changed since the
  // last one.
  UpdateMenu();
  fMenu->popup(iEvent->globalPos());
}

void TDBItemTreeView::mouseDoubleClickEvent(QMouseEvent* iEvent) {
  TDBQueryTreeView::mouseDoubleClickEvent(iEvent);
  // A double click with nothing selected, for example on the empty area below the rows, is not
  // reported.
  if (OnDoubleClick && !SelectedRows().empty()) OnDoubleClick();
}

bool TDBItemTreeView::HasDragData(const TGUID& iGUID) {
  return iGUID == IPlaylist::IID;
}

Ref<ISerializableList> TDBItemTreeView::GetDragData(const TGUID& iGUID) {
  if (!HasDragData(iGUID)) throw Exception(Translate("Invalid data type"));
  // The playlist is made when the data is asked for and so reflects the selection at that moment.
  return GetSelection();
}

int TDBItemTreeView::GetDragDataLevel(const Ref<ISerializableList>&) {
  return -1;
}

void TDBItemTreeView::dragEnterEvent(QDragEnterEvent* iEvent) {
  // Qt gives no source for a drag that comes from another application, so this branch takes
  // outside files only, and only if the owner handles them. Copy is set as the action so that the
  // sending program does not treat the files as moved away.
  if (OnDropFiles && !iEvent->source() && iEvent->mimeData()->hasUrls()) {
    iEvent->setDropAction(Qt::CopyAction);
    iEvent->accept();
    return;
  }
  TDBQueryTreeView::dragEnterEvent(iEvent);
}

void TDBItemTreeView::dragMoveEvent(QDragMoveEvent* iEvent) {
  // Qt asks again while the pointer moves, so the same test as on entering is needed to keep the
  // drag accepted.
  if (OnDropFiles && !iEvent->source() && iEvent->mimeData()->hasUrls()) {
    iEvent->setDropAction(Qt::CopyAction);
    iEvent->accept();
    return;
  }
  TDBQueryTreeView::dragMoveEvent(iEvent);
}

void TDBItemTreeView::dropEvent(QDropEvent* iEvent) {
  if (OnDropFiles && !iEvent->source() && iEvent->mimeData()->hasUrls()) {
    iEvent->setDropAction(Qt::CopyAction);
    iEvent->accept();
    OnDropFiles(GetDroppedFileNames(*iEvent->mimeData()));
    return;
  }
  // Other drops are refused here instead of going to the base class, so the view's built-in drop
  // handling never changes the list's rows.
  iEvent->ignore();
}
