// The view's look from the skin: fixed settings and the lists of conditional row colours, paddings
// and fonts.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/DrawingTools.h"
#include "GUI/HeaderSections.h"
#include "GUI/SkinCategory.h"

#include "Actions/IPlaybackControl.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Logging/ILogger.h"

#include <QHeaderView>
#include <QRegularExpression>

#include <limits>

namespace {

// "*" in "ColWidths": the column that takes the room left.
constexpr int kAutoSizeColumn = std::numeric_limits<int>::min();

// The entries of a list key as numbers ("*" as kAutoSizeColumn where allowed); false when one is
// neither.
bool ReadNumberList(const QString& iText, bool iAllowStar, std::vector<int>& oNumbers) {
  // Cleared first, so a list from an earlier key never mixes in. After a false return the entries
  // before the bad one are still in oNumbers, so callers must not use it then.
  oNumbers.clear();
  // Spaces around the commas go with the split. An empty entry, as in "10,,20" or after a trailing
  // comma, does not convert and rejects the whole list.
  for (const QString& entry : iText.split(QRegularExpression(QStringLiteral("\\s*,\\s*")))) {
    if (iAllowStar && entry == QLatin1String("*")) {
      oNumbers.push_back(kAutoSizeColumn);
      continue;
    }
    bool ok = false;
    const int number = entry.toInt(&ok);
    if (!ok) return false;
    oNumbers.push_back(number);
  }
  return true;
}

}  // namespace

// Underrun and region rows get only a state and the font category; their other fields keep the
// defaults of TSkinRow. For other rows the striping counts the item's index in the playback
// control, not its row in the view, so underrun rows in between do not shift it: top-level items
// at index 1, 3 and 5 are alternate.
TSkinRow TPlaybackTreeView::SkinRowOf(TListTreeNode& ioNode, TPlaylistFontCategory iCategory) {
  TSkinRow row;
  row.FontCategory = iCategory;
  const TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  if (data.NodeType == ntUnderrun) {
    row.PlayerState = psUnderrun;
  } else if (data.NodeType == ntRegion) {
    row.PlayerState = psRegion;
  } else {
    row.PlayerState = data.State;
    row.Level = TreeLevel(ioNode);
    row.ItemCategory = GetItemCategory(data.Item);
    if (data.Item) row.ItemType = data.Item->GetItemType();
    // Items inside containers are never alternate rows.
    row.Alternate = row.Level == 0 && data.Item && fPlaybackControl->IndexOf(data.Item) % 2 == 1;
  }
  return row;
}

// Most reads pass the present value as the default, so a key missing from the sections leaves that
// setting as it was. The column skin has to load before the widths are measured, because it may
// set fManualColWidths.
void TPlaybackTreeView::LoadSkin(const QStringList& iSections) {
  IConfiguration& config = *fInstance->GetConfig();
  const QString& category = SkinCategory();
  fProgressBarColors = LoadProgressBarColorsFromSections(config, category, iSections, fProgressBarColors);
  // clNone stands for a missing key here, and the palette then keeps its base colour.
  const TColor background = config.ReadColorEx(category, iSections, QStringLiteral("BackgroundColor"), clNone);
  if (background != clNone) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ToQColor(background));
    setPalette(colours);
  }
  fSelectedFontColor = config.ReadColorEx(category, iSections, QStringLiteral("SelectedFontColor"), fSelectedFontColor);
  fProgressBarHeight = config.ReadIntegerEx(category, iSections, QStringLiteral("ProgressBarHeight"), fProgressBarHeight);
  fTitlePercentage = config.ReadIntegerEx(category, iSections, QStringLiteral("TitlePercentage"), fTitlePercentage);
  fFixedIconSize = config.ReadIntegerEx(category, iSections, QStringLiteral("IconSize"), fFixedIconSize);
  TFontSettings overlay{fOverlayFont.family(), fOverlayFont.pointSize(), fOverlayFont.bold() ? 1 : 0, fOverlayFontColor};
  config.ReadFontEx(category, iSections, QStringLiteral("Overlay"), overlay);
  fOverlayFont = ToQFont(overlay);
  fOverlayFontColor = overlay.Color;
  // Read as text first to tell a missing key from a given colour. The flag is only ever set here,
  // so loading sections without the key leaves an earlier background in force.
  const QString overlayBackground =
      config.ReadStringEx(category, iSections, QStringLiteral("OverlayBackgroundColor"), QString());
  if (!overlayBackground.isEmpty()) {
    fOverlayBackgroundColor =
        config.ReadColorEx(category, iSections, QStringLiteral("OverlayBackgroundColor"), fOverlayBackgroundColor);
    fOverlayBackgroundColorSet = true;
  }
  fOverlayOutlineWidth = config.ReadIntegerEx(category, iSections, QStringLiteral("OverlayOutlineWidth"), fOverlayOutlineWidth);
  fOverlayOutlineColor = config.ReadColorEx(category, iSections, QStringLiteral("OverlayOutlineColor"), fOverlayOutlineColor);
  fOverlayPosition = config.ReadStringEx(category, iSections, QStringLiteral("OverlayPosition"), fOverlayPosition);
  fOverlayPaddingX = config.ReadIntegerEx(category, iSections, QStringLiteral("OverlayPaddingX"), fOverlayPaddingX);
  fOverlayPaddingY = config.ReadIntegerEx(category, iSections, QStringLiteral("OverlayPaddingY"), fOverlayPaddingY);
  LoadTreeSkin(config, category, iSections);
  LoadColumnSkin(config, category, iSections);

  // The lines of all sections in order: entries of a later section come later and so win.
  TSkinLines lines;
  for (const QString& section : iSections) {
    const Ref<IConfigValues> values = config.ReadSectionValues(category, section);
    for (int i = 0; i < values->GetCount(); ++i) lines.emplace_back(values->GetName(i), values->GetValueFromIndex(i));
  }
  // All eight lists get the same lines. They load before the columns are measured below, since
  // measured widths depend on the fonts.
  fRowColorList.LoadSkin(lines);
  fRibbonColorList.LoadSkin(lines);
  fRowPaddingList.LoadSkin(lines);
  fTitlePaddingList.LoadSkin(lines);
  fFontNameList.LoadSkin(lines);
  fFontSizeList.LoadSkin(lines);
  fFontColorList.LoadSkin(lines);
  fFontStyleList.LoadSkin(lines);
  // Widths the user saved or the skin gave stay; measured ones follow the skin's fonts.
  if (!fManualColWidths) {
    MeasureColumns();
    MeasureTimeColumn();
    // A width measured for the cells never cuts the column's title.
    FitSectionsToTitles(*header());
  }
  ReinitAllNodes();
}

void TPlaybackTreeView::LoadTreeSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections) {
  LoadTreeColors(iConfig, iCategory, iSections, fTreeColors);
  // The selection's colours; the other tree colours name parts Qt draws in the desktop's style.
  QPalette colours = palette();
  // Qt uses the Active group while the window has the focus and Inactive otherwise. A colour left
  // at clNone keeps the palette's own highlight.
  if (fTreeColors.FocusedSelectionColor != clNone)
    colours.setColor(QPalette::Active, QPalette::Highlight, ToQColor(fTreeColors.FocusedSelectionColor));
  if (fTreeColors.UnfocusedSelectionColor != clNone)
    colours.setColor(QPalette::Inactive, QPalette::Highlight, ToQColor(fTreeColors.UnfocusedSelectionColor));
  setPalette(colours);
  // The default -2 fails the range test, so a missing key leaves the tree column alone. With five
  // columns -1 to 4 are accepted; -1 makes the tree follow whichever column is shown first.
  const int mainColumn = iConfig.ReadIntegerEx(iCategory, iSections, QStringLiteral("MainColumn"), -2);
  if (mainColumn >= -1 && mainColumn < fModel->columnCount()) setTreePosition(mainColumn);
  // Only the exact lower-case "solid" gives solid lines. A missing key goes back to dotted, unlike
  // the on/off settings below, which keep their present value.
  fSolidGridLines = iConfig.ReadStringEx(iCategory, iSections, QStringLiteral("GridLineStyle"), QStringLiteral("dotted")) ==
                    QLatin1String("solid");
  fHorizontalGridLines = iConfig.ReadOnOffEx(iCategory, iSections, QStringLiteral("GridLines"), fHorizontalGridLines);
  fVerticalGridLines = iConfig.ReadOnOffEx(iCategory, iSections, QStringLiteral("VertGridLines"), fVerticalGridLines);
  fHideSelection = iConfig.ReadOnOffEx(iCategory, iSections, QStringLiteral("HideSelection"), fHideSelection);
}

// Applies three independent keys: a bad list in one does not stop the others. Columns are only
// ever hidden here, never shown again, so those hidden by a zero width and by HideColumns add up.
void TPlaybackTreeView::LoadColumnSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections) {
  // A key whose list does not read is left out with a warning: a typo in the skin must not keep
  // the playlist from showing.
  const auto read = [&](const char* iKey, bool iAllowStar, std::vector<int>& oNumbers) {
    const QString key = QString::fromLatin1(iKey);
    const QString text = iConfig.ReadStringEx(iCategory, iSections, key, QString());
    // A missing key and an empty one are both passed over without a warning.
    if (text.isEmpty()) return false;
    if (ReadNumberList(text, iAllowStar, oNumbers)) return true;
    fInstance->GetLogger()->SystemLog(
        lcWarning, FormatText(Translate("Skin key %s ignored, not a list of numbers: %s"), {key, text}), true);
    return false;
  };
  const int columns = fModel->columnCount();
  QHeaderView& head = *header();
  std::vector<int> numbers;
  if (read("ColWidths", true, numbers)) {
    fManualColWidths = true;
    // Every column is made resizable first: a section left on Stretch by an earlier load would not
    // take the width set below.
    for (int i = 0; i < columns; ++i) head.setSectionResizeMode(i, QHeaderView::Interactive);
    // With "200,*,0,-1" column 0 becomes 200 wide, column 1 stretches, column 2 is hidden and
    // column 3 keeps its width. The star is tested first because its marker is a negative number
    // too. Surplus entries are ignored, and columns past the end of the list keep their widths.
    for (int i = 0; i < int(numbers.size()) && i < columns; ++i) {
      if (numbers[i] == kAutoSizeColumn)
        head.setSectionResizeMode(i, QHeaderView::Stretch);
      else if (numbers[i] > 0)
        setColumnWidth(i, numbers[i]);
      else if (numbers[i] == 0)
        setColumnHidden(i, true);
    }
  }
  if (read("HideColumns", false, numbers))
    for (int column : numbers)
      if (column >= 0 && column < columns) setColumnHidden(column, true);
  // Each entry is a logical column and its place in the list the visual position, hidden columns
  // counted. Filling from the left leaves the places already set alone: "2,1" turns 0 1 2 into 2 0
  // 1, then 2 1 0. A column named twice ends at its later place.
  if (read("ColumnOrder", false, numbers))
    for (int position = 0; position < int(numbers.size()) && position < columns; ++position)
      if (numbers[position] >= 0 && numbers[position] < columns)
        head.moveSection(head.visualIndex(numbers[position]), position);
}
