// The columns, the header menu, the stored column layout and the view's options.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/ColumnState.h"
#include "GUI/HeaderSections.h"
#include "GUI/MessageDialogs.h"

#include "Actions/IPlaybackControl.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>

namespace {

const QString kGUICategory = QStringLiteral("gui");
const QString kPreferencesCategory = QStringLiteral("preferences");

int TextWidth(const QFont& iFont, const QString& iText) {
  return QFontMetrics(iFont).horizontalAdvance(iText);
}

}  // namespace

QFont TPlaybackTreeView::MeasureFont(TPlaylistFontCategory iCategory) const {
  // The skin's font for an empty, non-alternate top-level row of the category: until the skin is
  // read, Arial 16.
  TSkinRow row;
  row.FontCategory = iCategory;
  QString name = QStringLiteral("Arial");
  int size = 16;
  fFontNameList.GetValue(row, name);
  fFontSizeList.GetValue(row, size);
  QFont font(name);
  font.setPointSize(size);
  return font;
}

// Sizes the column for a full clock time with AM or PM. The 24 extra pixels apply when the tree's
// branches are drawn in this column; CreateColumns places them in the title column. ApplyOptions
// calls this unless fManualColWidths is set.
void TPlaybackTreeView::MeasureTimeColumn() {
  setColumnWidth(pcTime, TextWidth(MeasureFont(plfcDuration), QStringLiteral("00:00:00 AM")) + 8 +
                             (treePosition() == pcTime ? 24 : 0));
}

// Each width is that of a sample text in the column's font plus a margin. The Time width set here
// is provisional: ApplyOptions replaces it through MeasureTimeColumn unless fManualColWidths is
// set.
void TPlaybackTreeView::MeasureColumns() {
  setColumnWidth(pcTime, TextWidth(MeasureFont(plfcBacktiming), QStringLiteral("@@0:00:00")) + 8);
  setColumnWidth(pcDuration, TextWidth(MeasureFont(plfcDuration), QStringLiteral("0:00:00")) + 16);
  setColumnWidth(pcRamp, TextWidth(MeasureFont(plfcRamp), QStringLiteral("0:00")) + 16);
  setColumnWidth(pcEnd, TextWidth(MeasureFont(plfcRamp), QStringLiteral("CF")) + 8);
}

// The section name carries the playlist's index, PlaylistColumns0 for index 0. It has to run
// before CreateColumns, which makes one column per entry. Clearing first keeps a repeated read
// from doubling them.
void TPlaybackTreeView::ReadAttributeColumns() {
  const Ref<IStrings> items = fInstance->GetConfig()->ReadSectionItems(
      kGUICategory, FormatText(QStringLiteral("PlaylistColumns%d"), {fPlaybackControl->GetIndex()}));
  fAttributeColumns.clear();
  for (int i = 0; i < items->GetCount(); ++i) fAttributeColumns.append(items->GetItem(i));
}

void TPlaybackTreeView::CreateColumns() {
  // The order of the captions must match the pc... column constants, since widths and clicks
  // address columns by those numbers. Attribute i becomes column pcFirstAttribute + i.
  QStringList captions{Translate("Time"), Translate("Title/Artist"), Translate("Duration"), Translate("Ramp"),
                       Translate("End"), Translate("Link")};
  captions += fAttributeColumns;
  // The header has no sections before the model has columns, so the resize modes and widths can be
  // set only after this.
  fModel->SetColumns(captions);
  QHeaderView& head = *header();
  head.setStretchLastSection(false);
  head.setSectionsMovable(true);
  head.setSectionResizeMode(QHeaderView::Interactive);
  // The title takes the width the other columns leave, in place of the last section.
  head.setSectionResizeMode(pcTitle, QHeaderView::Stretch);
  setTreePosition(pcTitle);
  MeasureColumns();
  setColumnWidth(pcLink, 32);
  for (int i = 0; i < fAttributeColumns.size(); ++i) setColumnWidth(pcFirstAttribute + i, 100);
  FitSectionsToTitles(head);
  BuildHeaderMenu();
  // Loaded after the measured widths so that a stored layout overrides them, and before
  // sectionMoved is connected, so that restoring the order does not read the rows again. The
  // result decides whether ApplyOptions may resize the Time column.
  fManualColWidths = LoadColumnState(*fInstance->GetConfig(), kPreferencesCategory,
                                     FormatText(QStringLiteral("Playlist%d"), {fPlaybackControl->GetIndex()}), head,
                                     QString());
  // Moving a column changes what every cell of a row shows where: the rows are read again.
  connect(&head, &QHeaderView::sectionMoved, this, [this] { ReinitAllNodes(); });
}

void TPlaybackTreeView::BuildHeaderMenu() {
  fHeaderMenu = new QMenu(this);
  for (int i = 0; i < fModel->columnCount(); ++i) {
    QAction* action = fHeaderMenu->addAction(fModel->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
    // This is the logical column number, which stays the same when the user drags the column
    // elsewhere.
    action->setData(i);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, i](bool iChecked) { setColumnHidden(i, !iChecked); });
  }
  fHeaderMenu->addSeparator();
  fHeaderMenu->addAction(Translate("Save column layout"), this, [this] { SaveColumnLayout(); });
  // Clears the stored layout only. The columns on screen stay as they are, which is why the
  // message speaks of the next restart.
  fHeaderMenu->addAction(Translate("Reset column layout"), this, [this] {
    ResetColumnLayout();
    ShowMessage(Translate("The column layout will be reset upon next restart."));
  });
  // The ticks are taken from the header at each opening. Save, Reset and the separator are not
  // checkable and carry no column number, so they are passed over.
  connect(fHeaderMenu, &QMenu::aboutToShow, this, [this] {
    for (QAction* action : fHeaderMenu->actions())
      if (action->isCheckable()) action->setChecked(!isColumnHidden(action->data().toInt()));
  });
  header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header(), &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint& iAt) { fHeaderMenu->popup(header()->mapToGlobal(iAt)); });
}

// Category and section name must stay the same here, in ResetColumnLayout and in CreateColumns, or
// a saved layout would not be found again.
void TPlaybackTreeView::SaveColumnLayout() {
  SaveColumnState(*fInstance->GetConfig(), kPreferencesCategory,
                  FormatText(QStringLiteral("Playlist%d"), {fPlaybackControl->GetIndex()}), *header(), QString());
}

void TPlaybackTreeView::ResetColumnLayout() {
  ClearColumnState(*fInstance->GetConfig(), kPreferencesCategory,
                   FormatText(QStringLiteral("Playlist%d"), {fPlaybackControl->GetIndex()}), QString());
}

void TPlaybackTreeView::ReadSettings() {
  IConfiguration& config = *fInstance->GetConfig();
  const Ref<IConfigValues> values =
      config.ReadSectionValues(kGUICategory, FormatText(QStringLiteral("Playlist%d"), {fPlaybackControl->GetIndex()}));
  // The current options are passed in as the defaults for values the configuration lacks.
  fOptions = TPlaylistGUIOptions::FromConfigValues(*values, fOptions);
  fProgressBarOptions = TProgressBarOptions::FromConfigValues(*values, fProgressBarOptions,
                                                              TProgressBarOptions::AllValues(), QStringLiteral("ProgressBar"));
  fTimeFormatDuration = values->ReadString(QStringLiteral("TimeFormatDuration"), QStringLiteral("nn:ss"));
  fTimeFormatRamp = values->ReadString(QStringLiteral("TimeFormatRamp"), QStringLiteral("ss"));
  // The overlay formats fall back to the formats read just above, so the order of these lines
  // matters: with TimeFormatRamp set to "s" and no overlay entry, the overlay uses "s" too.
  fTimeFormatRampOverlay = values->ReadString(QStringLiteral("TimeFormatRampOverlay"), fTimeFormatRamp);
  fTimeFormatEOFWarningOverlay = values->ReadString(QStringLiteral("TimeFormatEOFWarningOverlay"), fTimeFormatDuration);
  fAutoCommentFormat = values->ReadString(QStringLiteral("AutoCommentFormat"), QString());
  // The configuration holds a line break as the two characters backslash and n; each pair becomes
  // one carriage return.
  fAutoCommentFormat.replace(QStringLiteral("\\n"), QStringLiteral("\r"));
  // Read from the section General, so playlists with different indexes share one clock format.
  fClockFormat = config.ReadString(kGUICategory, QStringLiteral("General"), QStringLiteral("ClockFormat"),
                                   QStringLiteral("tt"));
}

void TPlaybackTreeView::SetOptions(TPlaylistGUIOptions iOptions) {
  const TPlaylistGUIOptions before = fOptions;
  fOptions = iOptions;
  // Collects the options that differ either way: going from {A, B} to {B, C} gives {A, C}.
  const TPlaylistGUIOptions changed = (before - iOptions) + (iOptions - before);
  // Switching on lets SyncTree add the containers' rows, and it runs with fOptions already
  // updated. Switching off removes the rows below the top level and keeps the top level itself.
  if (changed.Contains(plgoExpandContainers)) {
    if (iOptions.Contains(plgoExpandContainers))
      SyncTree();
    else
      for (auto& child : fModel->Root().Children) fModel->DeleteChildren(*child);
  }
  if (changed.Contains(plgoAlbumArt))
    ForAllItemNodes([](TListTreeNode& ioNode) { PlaylistNodeData(ioNode).IconCacheValid = false; });
  ApplyOptions();
  UpdateUnderrunRows();
  UpdateArtwork();
  // Called last, so the listener finds the view already updated. It is called even when the new
  // set equals the old one.
  if (OnOptionsChange) OnOptionsChange();
}

void TPlaybackTreeView::ApplyOptions() {
  header()->setVisible(fOptions.Contains(plgoColumnHeaders));
  if (!fManualColWidths) MeasureTimeColumn();
  const bool containers = fOptions.Contains(plgoExpandContainers);
  setRootIsDecorated(containers);
  setItemsExpandable(containers);
  BeginRowChanges();
  // The rows are read again before the loop below relies on their HasCommentButton.
  ReinitAllNodes();
  for (auto& child : fModel->Root().Children) {
    TPlaylistNodeData& data = PlaylistNodeData(*child);
    if (data.NodeType != ntItem || !data.HasCommentButton) continue;
    // Each change of any option brings the comments back to the general setting: one opened by its
    // button closes again when, say, the column headers are switched while plgoExpandComments is
    // off.
    child->Check = fOptions.Contains(plgoExpandComments) ? Qt::Checked : Qt::Unchecked;
    data.HeightValid = false;
    RowChanged(*child, true);
  }
  EndRowChanges();
  CheckOptionEntries();
  viewport()->update();
}
