/*
 * Checks how skin lines turn into colours, fonts, column widths and grid lines of the playlist
 * rows. The first test feeds lines straight to the entry lists. The others write settings while
 * the playout is being started, because the view is made after that, and then compare fonts,
 * header state or single pixels of the painted view. Rows are added through Control(0) once the
 * playout runs, and Idle has to follow before they are read.
 */
#include "TPlayoutEngineTest.h"

#include "modules/Playout/GUI/PlaybackTreeView/PlaylistSkinEntries.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "modules/CoreGUI/TCoreGUIModule.h"

#include "GUI/SkinCategory.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IModule.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <utility>

#include <gtest/gtest.h>

TEST(PlaylistSkinEntries, EntriesMatchTheRowsTheirKeysNameAndTheLastMatchWins) {
  // The variants copy the music row and change just what their keys name, so a failing match
  // points to that condition.
  TSkinRow musicTitle;
  musicTitle.ItemType = pitMusic;
  musicTitle.ItemCategory = picFile;
  TSkinRow alternatePlaying = musicTitle;
  alternatePlaying.Alternate = true;
  alternatePlaying.PlayerState = psPlaying;
  TSkinRow levelOne = musicTitle;
  levelOne.Level = 1;
  TSkinRow stream = musicTitle;
  stream.ItemType = pitStream;
  stream.ItemCategory = picStream;
  struct TCase {
    const char* Line;
    const TSkinRow* Row;
    bool Matches;
    TColor Value;
  };
  // A TColor keeps red in its low byte, the reverse of the written order: "#102030" becomes
  // 0x302010 and "#FF0000" becomes 0x0000FF. Lines that don't match expect 0, the value set before
  // the call, so GetValue must leave it untouched.
  const TCase cases[] = {
      {"AlternatePlayingRowColor=#FF0000", &alternatePlaying, true, 0x0000FF},
      {"AlternatePlayingRowColor=#FF0000", &musicTitle, false, 0},
      {"RowColor1=#00FF00", &levelOne, true, 0x00FF00},
      {"RowColor1=#00FF00", &musicTitle, false, 0},
      {"RowColor=FF0000", &musicTitle, false, 0},           // no "#": ignored
      {"StreamRowColor=#0000FF", &stream, true, 0xFF0000},  // alone, Stream is the item type
      {"MusicStreamRowColor=#0000FF", &stream, false, 0},   // a music item of the stream kind
      {"BogusRowColor=#0000FF", &musicTitle, false, 0},
      {"MusicTitleRowColor=#102030", &musicTitle, true, 0x302010},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const QStringList parts = QString(c.Line).split('=');
    TColorSkinEntryList list("RowColor", clWhite);
    list.LoadSkin({{parts[0], parts[1]}});
    TColor value = 0;
    EXPECT_EQ(list.GetValue(*c.Row, value), c.Matches);
    EXPECT_EQ(value, c.Value);
  }
  TFontStylesSkinEntryList styles("FontStyle", 0);
  // The stream row isn't a music row, so the bare "FontStyle" line is the one that matches it, and
  // its letters "BI" read as 3. "U" reads as 4.
  styles.LoadSkin({{"FontStyle", "BI"}, {"MusicFontStyle", "3"}, {"DefaultFontStyle", "U"}, {"DefaultFontStyle", "S"}});
  int style = 0;
  EXPECT_TRUE(styles.GetValue(stream, style));
  EXPECT_EQ(style, 3);
  EXPECT_EQ(styles.DefaultValue(), 4);  // the first "Default" line counts
}

class PlaybackTreeSkinGui : public TPlayoutEngineTest {
protected:
  void TearDown() override {
    // The view works on the playout's control, so it has to go before the base class takes the
    // playout down.
    fView.reset();
    TPlayoutEngineTest::TearDown();
  }
  void Open(const std::vector<std::array<const char*, 3>>& iSkin) {
    SetSkinCategory("skin");
    StartPlayout([&](IConfiguration& ioConfig) {
      for (const auto& [section, key, value] : iSkin) ioConfig.WriteString("skin", section, key, value);
    });
    fView = std::make_unique<TPlaybackTreeView>(nullptr, fPlayout->GetPlaybackControl(0), Ref<IInstanceData>(fPlayout));
    fView->resize(900, 600);
    fView->show();
    Idle();
  }
  QRect DurationCell(int iRow) { return fView->visualRect(fView->model()->index(iRow, pcDuration)); }
  // The colour painted at the left of a row's duration cell, away from its text.
  QColor RowColour(int iRow) {
    // Grabbing paints the viewport afresh, so the colour is current without waiting for a repaint.
    // Two pixels in and halfway down keeps the sample off the grid lines at the cell's right and
    // bottom edges.
    const QRect cell = DurationCell(iRow);
    return fView->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.top() + cell.height() / 2);
  }
  // Two rows, the first selected while the view has no focus.
  void AddTwoRowsAndSelectTheFirst() {
    for (const char* title : {"first", "second"}) Control(0).Add(IndexItem(title, 20));
    Idle();
    // The focus goes first, because a selection takes another colour while the view has none.
    fView->clearFocus();
    fView->selectionModel()->select(fView->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  std::unique_ptr<TPlaybackTreeView> fView;
};

TEST_F(PlaybackTreeSkinGui, FontsFollowTheRowsConditionsAndPlayedRowsAreGrey) {
  Open({{{"Playlist", "MusicTitleFontSize", "20"}, {"Playlist0", "TitleFontSize", "14"},
         {"Playlist", "MusicArtistFontSize", "20"}, {"Playlist0", "FontStyle", "BI"}}});
  const Ref<IPlaylistItem> music = IndexItem("music", 20);
  music->SetItemType(pitMusic);
  Control(0).Add(music);
  Control(0).Add(IndexItem("other", 20));
  // A player still loading the item keeps it from being marked played: the loads end first.
  Idle();
  Control(0).SetItemState(Control(0).GetItem(1), pisPlayed);
  ASSERT_EQ(Control(0).GetMetadataOfItem(Control(0).GetItem(1))->GetState(), pisPlayed);
  Idle();
  TListTreeNode& first = *fView->Model().Root().Children.at(0);
  TListTreeNode& second = *fView->Model().Root().Children.at(1);
  // The numbered section comes later: its TitleFontSize wins over the music entry before it.
  EXPECT_EQ(fView->NodeFont(first, plfcTitle).Size, 14);
  // The artist size is given for music rows alone: the first row takes 20 and the second falls
  // back to 16. The second still gets style 3 from "BI", since that key names no condition.
  EXPECT_EQ(fView->NodeFont(first, plfcArtist).Size, 20);
  EXPECT_EQ(fView->NodeFont(second, plfcArtist).Size, 16);
  EXPECT_EQ(fView->NodeFont(second, plfcDuration).Style, 3);
  EXPECT_EQ(fView->NodeFont(second, plfcTitle).Color, 0x808080u);
  EXPECT_EQ(fView->NodeFont(first, plfcTitle).Color, 0x202020u);
}

TEST_F(PlaybackTreeSkinGui, ColumnKeysSetWidthsHideAndOrderAndABadListIsIgnored) {
  // Widths go by column from the left: 60 pixels, "*" for the one that stretches, 0 for a hidden
  // one, 50. In "5, 99" the space is accepted and the index past the last column does no harm. The
  // "x" spoils the whole order list, so the 1 after it isn't used either.
  Open({{{"Playlist", "ColWidths", "60,*,0,50"}, {"Playlist", "HideColumns", "5, 99"}, {"Playlist", "ColumnOrder", "x,1"}}});
  EXPECT_EQ(fView->columnWidth(0), 60);
  EXPECT_EQ(fView->header()->sectionResizeMode(1), QHeaderView::Stretch);
  EXPECT_TRUE(fView->isColumnHidden(2));
  EXPECT_EQ(fView->columnWidth(3), 50);
  EXPECT_TRUE(fView->isColumnHidden(5));
  EXPECT_TRUE(fView->ManualColWidths());
  // The bad order is left out, with a warning; the view opened all the same.
  EXPECT_EQ(fView->header()->visualIndex(0), 0);
  Idle();
  bool warned = false;
  for (const QString& line : LogLines()) warned = warned || line.contains("ColumnOrder");
  EXPECT_TRUE(warned) << LogLines().join('\n').toStdString();
}

// The time column is as wide as a clock time in the skin's duration font of an empty top-level
// row; a width the skin gives itself stays.
TEST_F(PlaybackTreeSkinGui, TheMeasuredTimeColumnFollowsTheSkinsFontSize) {
  struct TCase {
    std::vector<std::array<const char*, 3>> Skin;
    int Points;  // of the measuring font
    int SkinWidth;  // 0: measured
  };
  // The duration font counts: DurationFontSize 24 is used and TitleFontSize 30 is not. In the last
  // case the font is 24 points as well, but the 70 from ColWidths stands.
  const TCase cases[] = {
      {{}, 16, 0},
      {{{"Playlist", "FontSize", "24"}}, 24, 0},
      {{{"Playlist", "DurationFontSize", "24"}, {"Playlist", "TitleFontSize", "30"}}, 24, 0},
      {{{"Playlist", "FontSize", "24"}, {"Playlist", "ColWidths", "70"}}, 24, 70},
  };
  bool open = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Points << " " << c.SkinWidth);
    if (std::exchange(open, true)) {
      TearDown();
      SetUp();
    }
    Open(c.Skin);
    EXPECT_EQ(fView->MeasureFont(plfcDuration).pointSize(), c.Points);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(c.Points);
    // Works out the expected width apart from the view: a clock text in Arial, 8 pixels more, and
    // another 24 if the time column is the one that carries the tree.
    const int measured = QFontMetrics(font).horizontalAdvance("00:00:00 AM") + 8 +
                         (fView->treePosition() == pcTime ? 24 : 0);
    EXPECT_EQ(fView->columnWidth(pcTime), c.SkinWidth == 0 ? measured : c.SkinWidth);
  }
}

TEST_F(PlaybackTreeSkinGui, AMatchingSkinRowColourBeatsTheItemsOwnUnlessItemColoursAreFixed) {
  Open({{{"Playlist", "MusicRowColor", "#FF0000"}}});
  const Ref<IPlaylistItem> music = IndexItem("music", 20);
  music->SetItemType(pitMusic);
  const Ref<IPlaylistItem> voice = IndexItem("voice", 20);
  voice->SetItemType(pitVoice);
  for (const auto& item : {music, voice}) {
    // Both items get the same green. The music row then tells the skin's red from the item's own
    // colour, and the voice row, which the skin line doesn't match, shows whether item colours are
    // on.
    item->SetColor(0x00FF00);
    Control(0).Add(item);
  }
  Idle();
  struct TCase {
    bool ItemColors, FixedItemColors;
    QColor Music, Voice;
  };
  const TCase cases[] = {
      {false, false, Qt::red, Qt::white},
      {true, false, Qt::red, Qt::green},
      {true, true, Qt::green, Qt::green},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ItemColors << c.FixedItemColors);
    TPlaylistGUIOptions options = fView->Options();
    c.ItemColors ? options.Include(plgoItemColorsRow) : options.Exclude(plgoItemColorsRow);
    c.FixedItemColors ? options.Include(plgoFixedItemColors) : options.Exclude(plgoFixedItemColors);
    fView->SetOptions(options);
    EXPECT_EQ(RowColour(0), c.Music);
    EXPECT_EQ(RowColour(1), c.Voice);
  }
}

// An item without a colour of its own takes the colour of its type from the core GUI module, and a
// change of those colours reaches the rows at once.
TEST_F(PlaybackTreeSkinGui, TheItemTypeColoursColourTheRowsAndTheirChangeIsShown) {
  SetSkinCategory("skin");
  StartPlayout([&](IConfiguration& ioConfig) { ioConfig.WriteColor("gui", "ItemTypeColors", "Music", 0x0000FF); });
  // The view is made here and not by Open, since the module with the type colours has to be
  // initialised and among the playout's modules first.
  const Ref<TCoreGUIModule> module = MakeRef<TCoreGUIModule>(Ref<IInstanceData>(fPlayout));
  module->Initialize();
  fPlayout->GetModules()->Add(module);
  fView = std::make_unique<TPlaybackTreeView>(nullptr, fPlayout->GetPlaybackControl(0), Ref<IInstanceData>(fPlayout));
  fView->resize(900, 600);
  fView->show();
  TPlaylistGUIOptions options = fView->Options();
  options.Include(plgoItemColorsRow);
  fView->SetOptions(options);
  for (const TPlaylistItemType type : {pitMusic, pitVoice}) {
    const Ref<IPlaylistItem> item = IndexItem(TEnum<TPlaylistItemType>::ToKey(type), 20);
    item->SetItemType(type);
    Control(0).Add(item);
  }
  Idle();
  EXPECT_EQ(RowColour(0), QColor(Qt::red));
  EXPECT_EQ(RowColour(1), QColor(Qt::white));

  // The whole array is read, changed in one place and set again, so Music keeps its red while the
  // voice row turns from white to green.
  TPlaylistItemTypeColorArray colors = module->GetItemTypeColors();
  colors[pitVoice] = 0x00FF00;
  module->SetItemTypeColors(colors);
  Idle();
  EXPECT_EQ(RowColour(0), QColor(Qt::red));
  EXPECT_EQ(RowColour(1), QColor(Qt::green));
}

// Without the skin's grid keys, rows are parted by dotted silver lines and columns by none; the
// selection of a view without focus takes the skin's colour for it.
TEST_F(PlaybackTreeSkinGui, RowsArePartedByDottedSilverLinesAndAnUnfocusedSelectionTakesTheSkinsColour) {
  Open({{{"Playlist", "UnfocusedSelectionColor", "#00FF00"}}});
  AddTwoRowsAndSelectTheFirst();
  const QImage picture = fView->viewport()->grab().toImage();
  const QRect cell = DurationCell(1);
  const QColor silver(0xC0, 0xC0, 0xC0);
  // A dotted line leaves out every other pixel, and the test doesn't rely on which one comes
  // first. Of two neighbours exactly one must be silver; a solid line or none at all would fail.
  const QColor left = picture.pixelColor(cell.left() + 4, cell.bottom());
  const QColor right = picture.pixelColor(cell.left() + 5, cell.bottom());
  EXPECT_TRUE((left == silver) != (right == silver)) << left.name().toStdString() << " " << right.name().toStdString();
  EXPECT_EQ(picture.pixelColor(cell.right(), cell.center().y()), QColor(Qt::white));
  EXPECT_EQ(RowColour(0), QColor(Qt::green));
  EXPECT_EQ(fView->treePosition(), int(pcTitle));
}

TEST_F(PlaybackTreeSkinGui, TheSkinsGridLinesHiddenSelectionAndMainColumnAreFollowed) {
  // Both sections apply together: the line colour comes from "Playlist0" and the rest from
  // "Playlist".
  Open({{{"Playlist", "GridLines", "off"},
         {"Playlist", "VertGridLines", "on"},
         {"Playlist", "GridLineStyle", "solid"},
         {"Playlist0", "GridLineColor", "#FF0000"},
         {"Playlist", "HideSelection", "on"},
         {"Playlist", "MainColumn", "0"}}});
  AddTwoRowsAndSelectTheFirst();
  const QImage picture = fView->viewport()->grab().toImage();
  const QRect cell = DurationCell(1);
  EXPECT_EQ(picture.pixelColor(cell.left() + 4, cell.bottom()), QColor(Qt::white));
  // Adjacent pixels are sampled because a dotted line would leave one of them white.
  for (const int y : {cell.top() + 1, cell.top() + 2, cell.center().y()})
    EXPECT_EQ(picture.pixelColor(cell.right(), y), QColor(Qt::red)) << y;
  // Selected, but the view has no focus.
  EXPECT_EQ(RowColour(0), QColor(Qt::white));
  EXPECT_EQ(fView->treePosition(), 0);
}
