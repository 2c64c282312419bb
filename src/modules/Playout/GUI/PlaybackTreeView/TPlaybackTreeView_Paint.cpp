// Row appearance, the cells and the overlay of the playlist view.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "modules/Playout/GUI/PlaybackTreeView/PlaybackTreeTexts.h"
#include "modules/Playout/IPlaybackControlItemMetadata.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/ISourceControl.h"

#include "GUI/DrawingTools.h"
#include "GUI/ItemProgressBar.h"
#include "GUI/TPNGStore.h"

#include "Actions/IPlaybackControl.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/TReadGuard.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/RampCountdown.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextOption>

#include <algorithm>

namespace {

// The icon of that name, or none when the store has no such icon.
QImage Icon(const QString& iName, int iHeight, bool iGreyed = false, bool iBlended = false, bool iCache = true) {
  // A height of zero or less gives an empty image without asking the store. That happens in normal
  // use: the badge in the title cell is a third of the icon size, so an icon of 2 pixels asks for
  // a badge of 0.
  if (iHeight <= 0) return {};
  try {
    return PNGStore().GetPNG(iName, iHeight, iGreyed, iBlended, iCache)->GetImage();
  } catch (const Exception&) {
    return {};
  }
}

// Style is a bit mask: 1 bold, 2 italic, 4 underline, 8 strike-out, so 5 means bold and
// underlined. Qt rejects point sizes below 1, hence the lower limit. Measuring and painting both
// convert through here, which keeps row heights in step with the text drawn.
QFont ToFont(const TPlaylistNodeFont& iFont) {
  QFont font(iFont.Name);
  font.setPointSize(std::max(1, iFont.Size));
  font.setBold((iFont.Style & 1) != 0);
  font.setItalic((iFont.Style & 2) != 0);
  font.setUnderline((iFont.Style & 4) != 0);
  font.setStrikeOut((iFont.Style & 8) != 0);
  return font;
}

// Decides both whether MeasureRowHeld reserves room for a progress bar and whether PaintTitleCell
// draws one. The two must go on sharing this test, or a bar would be drawn over the text or leave
// an empty strip.
bool IsProgressState(TPlayerState iState) {
  return iState == psPlaying || iState == psFading || iState == psEOF;
}

// Single-line text with an end ellipsis, right to left when it reads so.
void DrawLine(QPainter& ioPainter, const QRect& iRect, const QString& iText, bool iRightToLeft) {
  // The text is shortened with the metrics of the painter's current font, so the caller has to
  // apply the node font before calling.
  const QString elided = ioPainter.fontMetrics().elidedText(iText, Qt::ElideRight, iRect.width());
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::NoWrap);
  if (iRightToLeft) option.setTextDirection(Qt::RightToLeft);
  ioPainter.drawText(iRect, elided, option);
}

}  // namespace

// Fonts, colours and heights ----------------------------------------------------------------------

const TPlaylistNodeFont& TPlaybackTreeView::NodeFont(TListTreeNode& ioNode, TPlaylistFontCategory iCategory) {
  // The font is built once per node and category and kept in the node's data; the reference
  // returned points into that cache. Node type, player state and tree level all feed into it, so a
  // change to any of them has to clear FontValid before the new look can appear.
  UpdateNodeCache(ioNode);
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  TPlaylistNodeFont& font = data.Fonts[iCategory];
  if (data.FontValid[iCategory]) return font;
  const bool greyed = data.NodeType == ntItem && (data.State == psPlayed || data.State == psSkipped);
  font.Name = QStringLiteral("Arial");
  font.Color = greyed ? TColor(0x808080) : data.NodeType == ntUnderrun ? clBlack : TColor(0x202020);
  // The order of the tests matters: the small size wins over the large one. The title of a
  // top-level item in state psUnderrun gets 20, while the same item nested in a container gets 12
  // because its tree level is tested first.
  if (iCategory == plfcBacktiming || iCategory == plfcComment || data.NodeType == ntRegion || TreeLevel(ioNode) > 0)
    font.Size = 12;
  else if (iCategory == plfcTitle && data.NodeType == ntItem && data.State == psUnderrun)
    font.Size = 20;
  else
    font.Size = 16;
  font.Style = iCategory == plfcPlayerName || iCategory == plfcBacktiming || iCategory == plfcTitle ? 1 : 0;
  const TSkinRow row = SkinRowOf(ioNode, iCategory);
  // The defaults above are written into the cached font first, and each skin list is then handed
  // its own part to replace. Name, size, style and colour are looked up separately, so a skin can
  // change one of them and keep the rest.
  fFontNameList.GetValue(row, font.Name);
  fFontSizeList.GetValue(row, font.Size);
  fFontStyleList.GetValue(row, font.Style);
  fFontColorList.GetValue(row, font.Color);
  data.FontValid[iCategory] = true;
  return font;
}

void TPlaybackTreeView::ApplyNodeFont(QPainter& ioPainter, TListTreeNode& ioNode, TPlaylistFontCategory iCategory,
                                      bool iSelected, bool iUseSelectedColor) {
  const TPlaylistNodeFont& font = NodeFont(ioNode, iCategory);
  ioPainter.setFont(ToFont(font));
  // The selection colour needs three things at once: the caller allows it, the row is selected and
  // the view has the focus. Otherwise the font's own colour is used, for instance on a selected
  // row after the focus has moved elsewhere.
  ioPainter.setPen(ToQColor(iUseSelectedColor && iSelected && hasFocus() ? fSelectedFontColor : font.Color));
}

// Works out the colour for both the row and the ribbon; the caller passes the option that lets
// item colours in and the skin list to consult. It starts from the skin's default, lets an item
// colour replace that, and finally lets the skin entry for this kind of row replace either. It
// caches nothing itself.
TColor TPlaybackTreeView::RowColorOf(TListTreeNode& ioNode, TPlaylistGUIOption iItemColors,
                                     const TColorSkinEntryList& iSkin) {
  const TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  TColor color = iSkin.DefaultValue();
  if (data.NodeType == ntItem && fOptions.Contains(iItemColors) && data.Item) {
    // The item's own colour, else its type's; with fixed item colours the skin cannot change it.
    TColor taken = data.Item->GetColor();
    // The remainder keeps the index inside the table for a type value beyond its end: with 10
    // entries, type 12 would take entry 2.
    if (taken == clNone) taken = fItemTypeColors[std::size_t(data.Item->GetItemType()) % fItemTypeColors.size()];
    if (taken != clNone) {
      color = taken;
      if (fOptions.Contains(plgoFixedItemColors)) return color;
    }
  }
  iSkin.GetValue(SkinRowOf(ioNode, plfcTitle), color);
  return color;
}

TColor TPlaybackTreeView::GetRowColor(TListTreeNode& ioNode) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  // RowColor counts only while its flag is set. Whatever alters the item's colour, the options or
  // the skin has to clear the flag, because this getter does not compare the cached value with its
  // sources.
  if (data.RowColorValid) return data.RowColor;
  data.RowColor = RowColorOf(ioNode, plgoItemColorsRow, fRowColorList);
  data.RowColorValid = true;
  return data.RowColor;
}

TColor TPlaybackTreeView::GetRibbonColor(TListTreeNode& ioNode) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  if (data.RibbonColorValid) return data.RibbonColor;
  data.RibbonColor = RowColorOf(ioNode, plgoItemColorsRibbon, fRibbonColorList);
  data.RibbonColorValid = true;
  return data.RibbonColor;
}

// The new table is fetched before the caches are dropped, so the next paint works from the new
// colours. Only item nodes need this, since RowColorOf consults the type colours for ntItem alone.
// Fonts and heights do not depend on these colours and stay valid, so a repaint is enough and no
// new layout is needed.
void TPlaybackTreeView::ItemTypeColorsChanged() {
  fItemTypeColors = fCoreGUIModule->GetItemTypeColors();
  ForAllItemNodes([](TListTreeNode& ioNode) {
    TPlaylistNodeData& data = PlaylistNodeData(ioNode);
    data.RowColorValid = data.RibbonColorValid = false;
  });
  viewport()->update();
}

int TPlaybackTreeView::GetRowPadding(TListTreeNode& ioNode) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  // The exchange tests the flag and sets it in one step: it returns the old value, so the block
  // runs on the first call after the flag was cleared and later calls go straight to the stored
  // padding.
  if (!std::exchange(data.RowPaddingValid, true)) {
    data.RowPadding = fRowPaddingList.DefaultValue();
    fRowPaddingList.GetValue(SkinRowOf(ioNode, plfcTitle), data.RowPadding);
  }
  return data.RowPadding;
}

int TPlaybackTreeView::GetTitlePadding(TListTreeNode& ioNode) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  if (!std::exchange(data.TitlePaddingValid, true)) {
    data.TitlePadding = fTitlePaddingList.DefaultValue();
    fTitlePaddingList.GetValue(SkinRowOf(ioNode, plfcTitle), data.TitlePadding);
  }
  return data.TitlePadding;
}

int TPlaybackTreeView::TextHeight(const TPlaylistNodeFont& iFont) {
  // The key holds everything that ToFont uses, for example "Arial|16|1" for bold Arial 16. Colour
  // is left out because it has no effect on height. Rows with the same font share one entry, so a
  // long playlist builds font metrics only once per distinct font.
  const QString key = iFont.Name + QLatin1Char('|') + QString::number(iFont.Size) + QLatin1Char('|') +
                      QString::number(iFont.Style);
  const auto found = fTextHeights.constFind(key);
  if (found != fTextHeights.constEnd()) return *found;
  return fTextHeights[key] = QFontMetrics(ToFont(iFont)).height();
}

int TPlaybackTreeView::MeasureRow(TListTreeNode& ioNode) {
  // Answers from the cache without taking the lock. Both flags are needed: a stored height means
  // nothing once the node data it was computed from has been invalidated.
  if (const TPlaylistNodeData& data = PlaylistNodeData(ioNode); data.CacheValid && data.HeightValid) return data.Height;
  // The tree lays all rows out by asking each for its height, top to bottom. Measured one at a
  // time, each row took the playlist's lock several times and waited for every timing pass of the
  // playback control that came in between: laying out the 100,000 rows of a default playlist held
  // the window for seconds. The rows after it that are still to be measured are measured in the
  // same hold, a bounded run of them (some 10 ms), so that the playback control never waits for a
  // whole layout of a long playlist.
  constexpr std::size_t kRowsPerHold = 2048;
  TReadGuard guard(*fPlaybackControl);
  const int height = MeasureRowHeld(ioNode);
  if (ioNode.Parent) {
    const auto& siblings = ioNode.Parent->Children;
    const std::size_t first = std::size_t(ioNode.Row()) + 1;
    // The run covers the following siblings under the same parent. Asking for row 0 also measures
    // rows 1 to 2048, and row 2049 is the next to take the lock, so 100,000 unmeasured rows need
    // about 49 holds. Rows that are already valid are skipped but still count towards the run,
    // which keeps its length bounded.
    for (std::size_t row = first; row < std::min(siblings.size(), first + kRowsPerHold); ++row) {
      const TPlaylistNodeData& data = PlaylistNodeData(*siblings[row]);
      if (!data.CacheValid || !data.HeightValid) MeasureRowHeld(*siblings[row]);
    }
  }
  return height;
}

// The caller must hold the read lock on the playback control, as MeasureRow does. Besides the
// height this fills in BaseNodeHeight and IconSize, which PaintItemRow and PaintTitleCell read
// later, so an item row has to be measured before it is painted.
int TPlaybackTreeView::MeasureRowHeld(TListTreeNode& ioNode) {
  UpdateNodeCache(ioNode);
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  if (data.HeightValid) return data.Height;
  const auto textHeight = [&](TPlaylistFontCategory iCategory) { return TextHeight(NodeFont(ioNode, iCategory)); };
  const int title = textHeight(plfcTitle);
  int height = 0;
  if (data.NodeType == ntUnderrun) {
    height = 3 * title;
  } else if (data.NodeType == ntRegion) {
    height = title + 8;
  } else {
    const int artist = textHeight(plfcArtist);
    // In extended mode artist and title are stacked, otherwise they share one line and the taller
    // one counts. With both texts 24 high and a title padding of 4 this gives 24 + 24 + 4 + 2 =
    // 54, or 24 + 4 = 28 on a single line.
    data.BaseNodeHeight = fOptions.Contains(plgoExtended) ? title + artist + GetTitlePadding(ioNode) + 2
                                                          : std::max(title, artist) + GetTitlePadding(ioNode);
    // Without a fixed size the icon is the base height rounded down to a multiple of 8, at most
    // 64. A base height of 54 gives 48, 28 gives 24 and 100 gives 64.
    data.IconSize = fFixedIconSize >= 1 ? fFixedIconSize : std::min(64, data.BaseNodeHeight / 8 * 8);
    height = data.BaseNodeHeight;
    // The height depends on the player's state here, so the cached value goes stale when the
    // player enters or leaves one of the progress states and HeightValid has to be cleared then.
    if (fProgressBarOptions.Contains(pboEnabled) && data.InPlayer >= 0 &&
        IsProgressState(fPlaybackControl->GetPlayer(data.InPlayer)->GetState()))
      height += fProgressBarHeight + 4;
    if (data.HasCommentButton && ioNode.Check == Qt::Checked) {
      int width = columnWidth(pcTitle) - 9;
      if (fOptions.Contains(plgoExpandContainers)) width -= indentation() * (TreeLevel(ioNode) + 1);
      if (fOptions.Contains(plgoCommentButtons)) width -= indentation();
      if (fOptions.Contains(plgoIcons)) width -= data.IconSize + 8;
      const QFontMetrics metrics(ToFont(NodeFont(ioNode, plfcComment)));
      // The very tall rectangle lets the wrapped comment grow to its full height, and the minimum
      // width of 1 keeps the rectangle valid when the column is narrower than its icons and
      // buttons. The result depends on the width of the title column, so resizing that column
      // makes it stale.
      height += metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, data.CommentText).height() + 4;
    }
    // Where underruns have no rows of their own, the item carries a warning line instead.
    // PaintTitleCell makes the same test and moves its text down by the font height plus 8, the
    // amount added here.
    if (!fOptions.Contains(plgoUnderruns) && data.Metadata && data.Metadata->GetCalculatedDuration(cdtUnderrun) > 0)
      height += textHeight(plfcWarning) + 8;
  }
  // Padding is added above and below, and PaintCell takes the same amount off both sides again.
  // With a padding of 3, content of 34 makes a row of 40.
  data.Height = height + 2 * GetRowPadding(ioNode);
  data.HeightValid = true;
  return data.Height;
}

QString TPlaybackTreeView::FormatDurationText(TTimeValue iSeconds) const {
  return FormatDuration(fTimeFormatDuration, fOptions.Contains(plgoTruncateTime), iSeconds);
}

// Cells -------------------------------------------------------------------------------------------

void TPlaybackTreeView::PaintCell(QPainter& ioPainter, const QRect& iRect, bool iSelected, TListTreeNode& ioNode,
                                  int iColumn) {
  // The painting below changes font, pen, brush and render hints at will. Saving the painter here
  // and restoring it at the end keeps those changes from leaking into the next cell.
  ioPainter.save();
  UpdateNodeCache(ioNode);
  // With HideSelection the selection shows only while the view has the focus.
  const bool selected = iSelected && (hasFocus() || !fHideSelection);
  // The background fills the whole cell, padding included, while the content is laid out in the
  // reduced rectangle below. A selected row uses the active or inactive highlight of the palette,
  // depending on the focus.
  ioPainter.fillRect(iRect, selected ? palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                                        QPalette::Highlight)
                                     : ToQColor(GetRowColor(ioNode)));
  QRect content = iRect;
  if (const int padding = GetRowPadding(ioNode); padding > 0) content.adjust(0, padding, 0, -padding);
  const TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  if (data.NodeType == ntUnderrun) {
    PaintUnderrunRow(ioPainter, content, ioNode, iColumn);
  } else if (data.NodeType == ntRegion) {
    // ExtData is a one-based index into the region names: 1 means fRegions[0]. Zero or a number
    // past the end leaves the row with just its background and grid lines.
    if (iColumn == pcTitle && data.ExtData >= 1 && data.ExtData <= fRegions.size()) {
      ApplyNodeFont(ioPainter, ioNode, plfcTitle, selected, true);
      ioPainter.drawText(content.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         fRegions[data.ExtData - 1]);
    }
  } else if (data.Item) {
    PaintItemRow(ioPainter, iRect, content, selected, ioNode, iColumn);
  }
  // The grid is drawn last and along the full cell, so neither background nor content covers it
  // and the lines of neighbouring rows join up across the padding.
  PaintGridLines(ioPainter, iRect);
  ioPainter.restore();
}

void TPlaybackTreeView::PaintGridLines(QPainter& ioPainter, const QRect& iCell) {
  if (!fHorizontalGridLines && !fVerticalGridLines) return;
  QPen pen(ToQColor(fTreeColors.GridLineColor), 0);
  // Dotted: every other pixel.
  if (!fSolidGridLines) pen.setDashPattern({1, 1});
  ioPainter.setPen(pen);
  ioPainter.setRenderHint(QPainter::Antialiasing, false);
  // Each cell draws only its bottom and right edges. Its neighbours supply the other two, so
  // shared borders are not drawn twice.
  if (fHorizontalGridLines) ioPainter.drawLine(iCell.bottomLeft(), iCell.bottomRight());
  if (fVerticalGridLines) ioPainter.drawLine(iCell.topRight(), iCell.bottomRight());
}

// Centres an icon and a time as one block, using the font already set on the painter. The block is
// as wide as the current time in the clock format, not as the text itself, so icons in equally
// wide cells with the same font line up whatever time is shown. The icon's square stays reserved
// even when no icon name is given.
void TPlaybackTreeView::PaintClockCell(QPainter& ioPainter, const QRect& iArea, const QString& iTime,
                                       const QString& iIcon, bool iGreyed, int iIconHeight) {
  const QFontMetrics metrics = ioPainter.fontMetrics();
  const QString reference = FormatDateTimeEx(fClockFormat, Clock().Now());
  const int textHeight = iIconHeight > 0 ? iIconHeight : metrics.height();
  const int referenceWidth = metrics.horizontalAdvance(reference);
  const int block = textHeight + referenceWidth + 4;
  // For an area from 0 to 99, a text height of 16 and a reference width of 50, the block is 16 +
  // 50 + 4 = 70 wide and starts at 14. A time 40 wide is then centred in the reference width and
  // starts at 14 + 16 + 4 + 5 = 39.
  const int left = (iArea.left() + iArea.right() - block) / 2;
  const int y = (iArea.top() + iArea.bottom() - textHeight) / 2;
  ioPainter.drawText(QRect(left + textHeight + 4 + (referenceWidth - metrics.horizontalAdvance(iTime)) / 2, y,
                           metrics.horizontalAdvance(iTime) + 1, textHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, iTime);
  if (!iIcon.isEmpty())
    ioPainter.drawImage(QPoint(left, y), Icon(iIcon, textHeight, iGreyed, false, iIcon != QLatin1String("timing_padding")));
}

void TPlaybackTreeView::PaintUnderrunRow(QPainter& ioPainter, const QRect& iContent, TListTreeNode& ioNode, int iColumn) {
  const TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  // An underrun row must have metadata by the time it is painted, because it is used here without
  // a test.
  const TTimeValue underrun = data.Metadata->GetCalculatedDuration(cdtUnderrun);
  if (iColumn == pcTime) {
    TDateTime start = data.Metadata->GetStartTime(sttCalculated);
    // For an item flagged pisfFixedStartWait the gap is taken off the calculated start: a start of
    // 12:00:00 with an underrun of 30 seconds is shown as 11:59:30. The underrun is in seconds and
    // the start is a TDateTime, so it has to be converted before subtracting.
    if (data.Metadata->GetStatusFlags().Contains(pisfFixedStartWait)) start -= SecondsToDateTime(underrun);
    ApplyNodeFont(ioPainter, ioNode, plfcBacktiming, false, false);
    const int height = ioPainter.fontMetrics().height();
    PaintClockCell(ioPainter, iContent, FormatDateTimeEx(QStringLiteral("tt"), start), QStringLiteral("timing_warning"),
                   false, height);
  } else if (iColumn == pcTitle) {
    ApplyNodeFont(ioPainter, ioNode, plfcTitle, false, true);
    const QString text = Translate("Underrun");
    const int height = ioPainter.fontMetrics().height();
    // Icon, an 8 pixel gap and the text are centred as one unit. With a font height of 20 and a
    // text width of 80 the unit is 108 wide, so in a cell of 300 it starts 96 from the left.
    const int width = height + 8 + ioPainter.fontMetrics().horizontalAdvance(text);
    const int left = iContent.left() + (iContent.width() - width) / 2;
    const int top = iContent.top() + (iContent.height() - height) / 2;
    ioPainter.drawImage(QPoint(left, top), Icon(QStringLiteral("timing_warning"), height));
    ioPainter.drawText(QRect(left + height + 8, top, width, height), Qt::AlignLeft | Qt::AlignVCenter, text);
  } else if (iColumn == pcDuration) {
    ApplyNodeFont(ioPainter, ioNode, plfcDuration, false, true);
    ioPainter.drawText(iContent.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                       FormatDurationText(underrun));
  }
}

void TPlaybackTreeView::PaintItemRow(QPainter& ioPainter, const QRect& iCell, const QRect& iContent, bool iSelected,
                                     TListTreeNode& ioNode, int iColumn) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  // Only the upper part of the row, as high as the item's normal lines. Most cells align to it, so
  // they stay level with the title when a comment or progress bar makes the row taller.
  const QRect base(iContent.left(), iContent.top(), iContent.width(), data.BaseNodeHeight);
  const auto rightAligned = [&](const QString& iText) {
    ioPainter.drawText(base.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, iText);
  };
  // The stored player index is checked against the current number of players. An index outside
  // that range gives an empty reference, which the duration and ramp columns treat as not being in
  // a player.
  const Ref<IPlaylistPlayerControl> player =
      data.InPlayer >= 0 && data.InPlayer < fPlaybackControl->GetPlayerCount() ? fPlaybackControl->GetPlayer(data.InPlayer)
                                                                              : Ref<IPlaylistPlayerControl>();
  switch (iColumn) {
    case pcTime:
      PaintTimeCell(ioPainter, base, iSelected, ioNode);
      break;
    case pcTitle:
      PaintTitleCell(ioPainter, iCell, iContent, base, iSelected, ioNode);
      break;
    case pcDuration: {
      ApplyNodeFont(ioPainter, ioNode, plfcDuration, iSelected, true);
      if (Supports<IBreakPlaylistItem>(data.Item)) {
        if (!fOptions.Contains(plgoBreakDuration)) break;
        QFont bold = ioPainter.font();
        bold.setBold(true);
        ioPainter.setFont(bold);
        // Break items show the time since the last break in place of a duration. A negative value
        // means there is none to show, and the cell stays empty.
        const TDateTime since = data.Metadata->GetStartTime(sttSinceLastBreak);
        if (since >= 0) rightAligned(FormatDurationText(DateTimeToSeconds(since)));
        break;
      }
      const Ref<IAudioSource> source = player ? player->GetSource() : Ref<IAudioSource>();
      if (fOptions.Contains(plgoShowPosition) && source && source->IsCueable() && !source->IsGrowing()) {
        // The remaining time is counted from the end of the displayed part, not from its length:
        // an end at 180 seconds and a position of 30 show 150. Sources that are still growing or
        // cannot be cued fall through to the plain duration.
        rightAligned(FormatDurationText(data.Item->GetEffectiveDisplayEnd() - source->GetPosition()));
        break;
      }
      const TTimeValue duration = data.Item->GetEffectiveDisplayDuration();
      if (duration > 0)
        rightAligned(FormatDurationText(duration));
      else if (fOptions.Contains(plgoAlwaysShowDuration))
        rightAligned(FormatDurationText(0));
      break;
    }
    case pcRamp: {
      if (!data.Item->IsCueable()) break;
      ApplyNodeFont(ioPainter, ioNode, plfcRamp, iSelected, true);
      const Ref<IAudioSource> source =
          fOptions.Contains(plgoShowPosition) && player ? player->GetSource() : Ref<IAudioSource>();
      // The countdown follows the source's position only when positions are shown and the item's
      // player has a cueable source. In other cases it starts from the fixed point that
      // RampCountdownStart gives for the item.
      const TTimeValue position =
          source && source->IsCueable() ? source->GetPosition() : RampCountdownStart(data.Item);
      rightAligned(FormatRampCountdown(data.Item, position, fTimeFormatRamp, fRampSeparator,
                                       fOptions.Contains(plgoAlwaysShowRamp), fOptions.Contains(plgoTruncateTime),
                                       fOptions.Contains(plgoNearestRamp)));
      break;
    }
    case pcEnd:
      ApplyNodeFont(ioPainter, ioNode, plfcEnding, iSelected, true);
      ioPainter.drawText(base, Qt::AlignCenter | Qt::TextSingleLine, data.Item->GetEndType());
      break;
    case pcLink: {
      if (TreeLevel(ioNode) > 0) break;
      const int size = std::min(iContent.height(), columnWidth(pcLink));
      // The item's own link option is tested first. An item that belongs to a chain but is not
      // itself linked onwards is therefore the chain's last one and gets the end icon.
      const QString name = data.Item->GetOptions().Contains(pioLinked) ? QStringLiteral("icon_linked")
                           : data.Metadata->GetStatusFlags().Contains(pisfInLinkChain) ? QStringLiteral("icon_endofchain")
                                                                                     : QStringLiteral("icon_notlinked");
      const QImage icon = Icon(name, size);
      ioPainter.drawImage(QPoint(base.left() + (base.width() - icon.width()) / 2, base.top() + (base.height() - icon.height()) / 2),
                          icon);
      break;
    }
    default: {
      // Columns from pcFirstAttribute on map to the configured attribute names by their offset. A
      // column number outside that list draws nothing.
      const int attribute = iColumn - pcFirstAttribute;
      if (attribute < 0 || attribute >= fAttributeColumns.size()) break;
      const QString value = data.Item->GetAttributes()->GetValue(fAttributeColumns[attribute]);
      if (value.isEmpty()) break;
      ApplyNodeFont(ioPainter, ioNode, plfcAttribute, iSelected, true);
      ioPainter.drawText(base.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value);
    }
  }
}

void TPlaybackTreeView::PaintTimeCell(QPainter& ioPainter, const QRect& iBase, bool iSelected, TListTreeNode& ioNode) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  QRect area = iBase.adjusted(2, 2, -2, -2);
  const bool playerColors = fOptions.Contains(plgoPlayerColors);
  ApplyNodeFont(ioPainter, ioNode, plfcPlayerName, iSelected, !playerColors);
  QString state;
  if (Supports<IBreakPlaylistItem>(data.Item)) {
    state = QStringLiteral("BREAK");
  } else if (Supports<ICommandPlaylistItem>(data.Item)) {
    state = QStringLiteral("COMMAND");
  } else if (data.InPlayer >= 0 && data.InPlayer < fPlaybackControl->GetPlayerCount()) {
    const Ref<IPlaylistPlayerControl> player = fPlaybackControl->GetPlayer(data.InPlayer);
    TPlayerState playerState;
    bool pfl, next;
    QString caption;
    TColor color;
    {
      // State, caption and colour are read under one lock so that they describe the same moment.
      // They are copied to locals so that the lock is released before any drawing starts.
      TReadGuard guard(*player);
      playerState = player->GetState();
      pfl = player->GetPFL();
      next = player->GetIsNext();
      caption = player->GetCaption();
      color = player->GetColor();
    }
    if (playerColors) {
      // A busy player fills the cell with its own colour inside the common border colour. For
      // other states the scheme is reversed: the row colour fills the cell, and the player's
      // colour is used for border and text.
      const bool busy = playerState == psLoaded || playerState == psPlaying || playerState == psFading || playerState == psPaused;
      ioPainter.save();
      ioPainter.setRenderHint(QPainter::Antialiasing);
      ioPainter.setBrush(ToQColor(busy ? color : GetRowColor(ioNode)));
      ioPainter.setPen(ToQColor(busy ? fPlayerBorderColor : color));
      // The inset of half a pixel puts the one pixel border onto whole pixels; with antialiasing
      // it would otherwise be smeared over two.
      ioPainter.drawRoundedRect(QRectF(iBase).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
      ioPainter.restore();
      // Has to come after the restore, which brings back the pen that was set before the box was
      // drawn.
      if (!busy) ioPainter.setPen(ToQColor(color));
    }
    state = PlayerStateText(playerState, pfl, next, fPlaybackControl->GetAutomation(), caption,
                            fOptions.Contains(plgoPlayerName));
  }
  QString time;
  if (fOptions.Contains(plgoBacktiming)) {
    TDateTime start = -1;
    GetNodeStartTime(ioNode, start);
    time = StartTimeText(start, data.Metadata->GetStatusFlags().Contains(pisfRealtime), fClockFormat);
  }
  // With no start time to show, the state text gets the whole cell. With one, the state appears
  // above the clock in extended mode and is left out on single-line rows.
  if (time.isEmpty()) {
    ioPainter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, state);
    return;
  }
  if (fOptions.Contains(plgoExtended) && !state.isEmpty()) {
    const int height = ioPainter.fontMetrics().height();
    ioPainter.drawText(QRect(area.left(), area.top() + 2, area.width(), height), Qt::AlignHCenter | Qt::TextSingleLine, state);
    area.setTop(area.top() + height);
  }
  ApplyNodeFont(ioPainter, ioNode, plfcBacktiming, iSelected, !(playerColors && data.InPlayer >= 0));
  QString icon;
  bool greyed = false;
  // Only top-level rows get a timing icon; nested rows pass an empty name and keep the blank
  // space, so their times stay aligned. Padding takes precedence over the item's timing, whose key
  // in lower case otherwise completes the icon name.
  if (TreeLevel(ioNode) == 0) {
    icon = data.Item->GetPadding() > 0 ? QStringLiteral("timing_padding")
                                       : QStringLiteral("timing_") + TEnum<TTiming>::ToKey(data.Item->GetTiming()).toLower();
    greyed = data.Metadata->GetStatusFlags().Contains(pisfOverflow);
  }
  PaintClockCell(ioPainter, area, time, icon, greyed, 0);
}

void TPlaybackTreeView::PaintCommentButton(QPainter& ioPainter, const QRect& iRect, bool iOpen) {
  QStyleOptionButton button;
  button.initFrom(this);
  button.rect = iRect;
  button.state |= QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonTool, &button, &ioPainter, this);
  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = iRect.adjusted(2, 2, -2, -2);
  style()->drawPrimitive(iOpen ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight, &arrow, &ioPainter,
                         this);
}

void TPlaybackTreeView::PaintTitleCell(QPainter& ioPainter, const QRect& iCell, const QRect& iContent, const QRect& iBase,
                                       bool iSelected, TListTreeNode& ioNode) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  // Running left edge: each enabled part moves it on, and the texts start 2 pixels after the last
  // one. From 0, the comment button takes 20, the ribbon 10 and an icon of 48 another 56, so the
  // texts start at 88.
  int left = iContent.left();
  // Cleared on each paint, so a row that has lost its comment button does not keep the old
  // rectangle.
  data.CommentButtonRect = QRect();
  if (fOptions.Contains(plgoCommentButtons)) {
    // Rows without a button start as far right as those with one, so their texts line up.
    if (data.HasCommentButton) {
      data.CommentButtonRect = QRect(left + 3, iBase.top() + (iBase.height() - 14) / 2, 14, 14);
      PaintCommentButton(ioPainter, data.CommentButtonRect, ioNode.Check == Qt::Checked);
    }
    left += 20;
  }
  if (fOptions.Contains(plgoColorRibbon)) {
    // The ribbon is measured from the full cell and so runs through the padding, short of one
    // pixel at top and bottom. Without a colour nothing is drawn, but the space is still taken to
    // keep the texts aligned.
    if (const TColor ribbon = GetRibbonColor(ioNode); ribbon != clNone)
      ioPainter.fillRect(QRect(left, iCell.top() + 1, 8, iCell.height() - 2), ToQColor(ribbon));
    left += 10;
  }
  if (fOptions.Contains(plgoIcons)) {
    const TPlaylistItemState itemState = data.Metadata->GetState();
    const TPlaylistItemStatusFlags flags = data.Metadata->GetStatusFlags();
    const int size = data.IconSize;
    // Must run before the icon is chosen, because the choice below reads the node's image cache.
    PrepareNodeImage(ioNode, size);
    QImage icon;
    // The first match wins. Played and skipped come before the error flag, so a played item with
    // an error shows the greyed played icon here and gets its error sign as a badge instead.
    if (itemState == pisPlayed)
      icon = Icon(QStringLiteral("icon_played"), size, true, true);
    else if (itemState == pisSkipped)
      icon = Icon(QStringLiteral("icon_skipped"), size, true, true);
    else if (flags.Contains(pisfError))
      icon = Icon(QStringLiteral("icon_error"), size);
    else if (data.IconCacheValid && data.IconCachePNG)
      icon = data.IconCachePNG->GetImage();
    else if (data.Item->GetItemType() == pitUnknown && !data.Item->IsPlayable())
      icon = Icon(QStringLiteral("itemtype_Dummy"), size);
    else
      icon = Icon(QStringLiteral("itemtype_") + TEnum<TPlaylistItemType>::ToKey(data.Item->GetItemType()), size);
    const QPoint at(left + 2, iBase.top() + (iBase.height() - size) / 2);
    data.IconRect = QRect(at, QSize(size, size));
    ioPainter.drawImage(at, icon);
    QString badge;
    if (itemState == pisPlayed && flags.Contains(pisfError))
      badge = QStringLiteral("icon_error");
    else if (flags.Contains(pisfPrebufferError))
      badge = QStringLiteral("prebuffer_error");
    else if (flags.Contains(pisfPrebuffering))
      badge = QStringLiteral("prebuffer_running");
    else if (const Ref<IPlaybackControlItemMetadata> playback = Supports<IPlaybackControlItemMetadata>(data.Metadata))
      if (const Ref<ISourceControl> control = playback->GetSourceControl()) {
        const Ref<IAudioSource> source = control->GetSource();
        badge = source && source->GetOptions().Contains(asoWarning) ? QStringLiteral("prebuffer_warning")
                                                                   : QStringLiteral("prebuffer_ok");
      }
    if (!badge.isEmpty()) {
      // An icon of 48 gets a badge of 16, placed 32 pixels in and down so that it fills the lower
      // right corner.
      const int badgeSize = size / 3;
      ioPainter.drawImage(QPoint(at.x() + size - badgeSize, at.y() + size - badgeSize), Icon(badge, badgeSize));
    }
    left += size + 8;
  }
  // QRect's right edge is the last pixel inside, hence the added 1. With content from 0 to 199 and
  // left at 86, the area starts at 88 and is 199 - 2 - 88 + 1 = 110 wide, ending at 197.
  QRect area(left + 2, iContent.top() + 2, iContent.right() - 2 - (left + 2) + 1, iContent.height() - 2);
  QString first = data.Item->GetTitle();
  QString second = data.Item->GetArtist();
  TPlaylistFontCategory firstFont = plfcTitle, secondFont = plfcArtist;
  if (fOptions.Contains(plgoSwapArtistTitle)) {
    std::swap(first, second);
    // The fonts are swapped along with the texts, so the title keeps the title font in either
    // position.
    std::swap(firstFont, secondFont);
  }
  if (const TTimeValue underrun = data.Metadata->GetCalculatedDuration(cdtUnderrun);
      underrun > 0 && !fOptions.Contains(plgoUnderruns)) {
    ApplyNodeFont(ioPainter, ioNode, plfcWarning, iSelected, true);
    const int height = ioPainter.fontMetrics().height();
    ioPainter.drawImage(area.topLeft(), Icon(QStringLiteral("timing_warning"), height));
    ioPainter.drawText(QRect(area.left() + height + 4, area.top(), area.width() - height - 4, height),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       FormatText(Translate("Underrun: %s"), {FormatDuration(QStringLiteral("hh:n!n:ss"), true, underrun)}));
    area.setTop(area.top() + height + 8);
  }
  const auto lineHeight = [&](TPlaylistFontCategory iCategory) {
    return QFontMetrics(ToFont(NodeFont(ioNode, iCategory))).boundingRect(QLatin1Char('X')).height();
  };
  if (fOptions.Contains(plgoExtended)) {
    ApplyNodeFont(ioPainter, ioNode, firstFont, iSelected, true);
    DrawLine(ioPainter, area, first, ReadsRightToLeft(fRTLTextOption, first));
    // Uses the painter's metrics while the first font is still set, so this step has to stay ahead
    // of the next ApplyNodeFont.
    area.setTop(area.top() + std::max(lineHeight(firstFont), ioPainter.fontMetrics().height()));
    ApplyNodeFont(ioPainter, ioNode, secondFont, iSelected, true);
    DrawLine(ioPainter, area, second, ReadsRightToLeft(fRTLTextOption, second));
    area.setTop(area.top() + std::max(lineHeight(secondFont), ioPainter.fontMetrics().height()));
  } else {
    ApplyNodeFont(ioPainter, ioNode, firstFont, iSelected, true);
    if (!second.isEmpty()) {
      // The percentage applies to whichever text comes first. At 60 percent of an area of 200 the
      // split is at 120: the first text gets 118 pixels, the second starts at 122 with 78, leaving
      // a gap of 4. When the second text is empty the first gets the whole width.
      const int split = int(std::lround(area.width() * fTitlePercentage / 100.0));
      DrawLine(ioPainter, QRect(area.left(), area.top(), split - 2, area.height()), first,
               ReadsRightToLeft(fRTLTextOption, first));
      ApplyNodeFont(ioPainter, ioNode, secondFont, iSelected, true);
      DrawLine(ioPainter, QRect(area.left() + split + 2, area.top(), area.width() - split - 2, area.height()), second,
               ReadsRightToLeft(fRTLTextOption, second));
    } else {
      DrawLine(ioPainter, area, first, ReadsRightToLeft(fRTLTextOption, first));
    }
    area.setTop(area.top() + std::max(lineHeight(firstFont), lineHeight(secondFont)));
  }
  // The node's check state records whether the comment is open. MeasureRowHeld tests the same pair
  // of conditions to reserve the height, so the two have to change together.
  if (data.HasCommentButton && ioNode.Check == Qt::Checked) {
    ApplyNodeFont(ioPainter, ioNode, plfcComment, iSelected, true);
    const bool rightToLeft = ReadsRightToLeft(fRTLTextOption, data.CommentText);
    QTextOption option(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    if (rightToLeft) option.setTextDirection(Qt::RightToLeft);
    ioPainter.drawText(QRect(area.left(), area.top(), iContent.right() - 3 - area.left(), iContent.bottom() - area.top()),
                       data.CommentText, option);
  }
  if (fProgressBarOptions.Contains(pboEnabled) && data.InPlayer >= 0 && data.InPlayer < fPlaybackControl->GetPlayerCount()) {
    const Ref<IPlaylistPlayerControl> player = fPlaybackControl->GetPlayer(data.InPlayer);
    Ref<IPlaylistItem> item;
    Ref<IAudioSource> source;
    bool show;
    {
      // State, item and source of one moment.
      TReadGuard guard(*player);
      show = IsProgressState(player->GetState());
      item = player->GetItem();
      source = player->GetSource();
    }
    if (show) {
      // The bar is placed from the bottom of the content, in the strip that MeasureRowHeld added.
      // With a bottom edge at 99 and a bar height of 12 it starts at 88 and is 9 high, which
      // leaves 3 pixels free beneath it.
      const QRect bar(iContent.left() + 3, iContent.bottom() + 1 - fProgressBarHeight, iContent.width() - 6,
                      fProgressBarHeight - 3);
      DrawItemProgressBar(item, source, false, fProgressBarOptions, fProgressBarColors, bar, ioPainter);
    }
  }
}

// Overlay -----------------------------------------------------------------------------------------

void TPlaybackTreeView::paintEvent(QPaintEvent* iEvent) {
  // The rows are painted first so that the overlay lies on top of them. The base class has
  // finished with its own painter by then, which matters because a widget can have only one active
  // painter at a time.
  QTreeView::paintEvent(iEvent);
  if (fOverlayString.isEmpty()) return;
  QPainter painter(viewport());
  PaintOverlay(painter);
}

void TPlaybackTreeView::PaintOverlay(QPainter& ioPainter) {
  ioPainter.setFont(fOverlayFont);
  const QFontMetrics metrics(fOverlayFont);
  const QSize text(metrics.horizontalAdvance(fOverlayString), metrics.height());
  const QPoint at =
      OverlayTextPosition(fOverlayPosition, fOverlayPaddingX, fOverlayPaddingY, viewport()->size(), text);
  // With a background colour the text is drawn plainly on a filled box of exactly its size.
  // Without one it is outlined instead: the brush fills the letters and the pen draws their
  // contour.
  if (fOverlayBackgroundColorSet) {
    ioPainter.fillRect(QRect(at, text), ToQColor(fOverlayBackgroundColor));
    ioPainter.setPen(ToQColor(fOverlayFontColor));
    ioPainter.drawText(QRect(at, text), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fOverlayString);
    return;
  }
  ioPainter.setRenderHint(QPainter::Antialiasing);
  ioPainter.setBrush(ToQColor(fOverlayFontColor));
  ioPainter.setPen(QPen(ToQColor(fOverlayOutlineColor), fOverlayOutlineWidth));
  DrawTextOutlined(ioPainter, at.x(), at.y(), fOverlayString);
}

void TPlaybackTreeView::scrollContentsBy(int iDx, int iDy) {
  // The base class shifts the pixels already on screen, the overlay's among them, and repaints
  // only the strip that comes into view. The full update below removes the shifted copy; with no
  // overlay the cheaper scroll is enough.
  QTreeView::scrollContentsBy(iDx, iDy);
  // The overlay stays where it is in the window: everything under it moved.
  if (!fOverlayString.isEmpty()) viewport()->update();
}
