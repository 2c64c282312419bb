/*
 * Exercises icons from single pixel operations up to whole image lists. The scaling, greying and
 * blending functions change a QImage in place; TPNGStore resolves a name to an image, first as a
 * file in its folder, then through the alias table, and brings it to the requested height; the
 * image lists collect such icons by index. The store tests write PNG files into a temporary folder
 * and build a store on it, while the list tests set up no folder or aliases of their own.
 */
#include "GUI/PngImageTools.h"
#include "GUI/TPNGStore.h"
#include "GUI/TPngImageList.h"
#include "GUI/SharedImageLists.h"

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Tools/EResourceError.h"
#include "Classes/Tools/FileTools.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The ARGB32 format keeps the alpha of the colour, which the transparency tests depend on.
QImage SolidImage(int iWidth, int iHeight, QColor iColor) {
  QImage image(iWidth, iHeight, QImage::Format_ARGB32);
  image.fill(iColor);
  return image;
}

}  // namespace

// Fixture for stores over the "images" folder inside the temporary folder. Icons are normally
// saved before the store is asked for them, because a search that failed is not repeated.
class TPNGStoreTest : public TTempFolderTest {
protected:
  // Saves a PNG under the images folder, folders of the name separated by "__".
  void SaveIcon(const QString& iName, const QImage& iImage) {
    // "mine__16__played" becomes images/mine/16/played.png. The name is copied first because
    // replace() changes the string it is called on.
    const QString path = TempPath(QStringLiteral("images/") + QString(iName).replace("__", "/") + ".png");
    // QImage::save does not create folders, so the path has to exist beforehand.
    QDir().mkpath(QFileInfo(path).path());
    // A failed assertion leaves only this helper: the test is marked as failed, but its body runs
    // on.
    ASSERT_TRUE(iImage.save(path, "PNG"));
  }
  TPNGStore Store(const QString& iAliases = {}) { return TPNGStore(TempPath("images"), iAliases); }
};

TEST(PngImageToolsTest, ScalingInterpolatesBetweenTheFourNearestSourcePixels) {
  // Two columns, black and white: a target three columns wide samples at 0, 1/3·… of the source.
  QImage source(2, 2, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(0, 0, 0));
  source.setPixel(1, 0, qRgb(255, 255, 255));
  source.setPixel(0, 1, qRgb(0, 0, 0));
  source.setPixel(1, 1, qRgb(255, 255, 255));
  ScalePngImage(source, 4, 2);
  ASSERT_EQ(source.size(), QSize(4, 2));
  // sx = 4 / (2 - 1): source columns 0, 0.25, 0.5 and 0.75.
  EXPECT_EQ(qRed(source.pixel(0, 0)), 0);
  // 0.25 × 255 = 63.75, rounded to 64; likewise 127.5 gives 128 and 191.25 gives 191. The last
  // column stops at 0.75 of the way, so full white is not reached.
  EXPECT_EQ(qRed(source.pixel(1, 0)), 64);
  EXPECT_EQ(qRed(source.pixel(2, 0)), 128);
  EXPECT_EQ(qRed(source.pixel(3, 0)), 191);
  EXPECT_FALSE(source.hasAlphaChannel());
}

TEST(PngImageToolsTest, ScalingKeepsTransparencyOfRGBAImages) {
  QImage image = SolidImage(4, 4, QColor(10, 20, 30, 100));
  ScalePngImage(image, 8, 8);
  EXPECT_EQ(qAlpha(image.pixel(5, 5)), 100);
  EXPECT_EQ(qBlue(image.pixel(5, 5)), 30);
}

TEST(PngImageToolsTest, ScalingRefusesPaletteImagesAndSinglePixelSources) {
  // Indexed8 pixels are positions in a colour table, so a mean of neighbouring values would not be
  // a mean of their colours.
  QImage palette = SolidImage(4, 4, Qt::red).convertToFormat(QImage::Format_Indexed8);
  EXPECT_THROW(ScalePngImage(palette, 8, 8), EPngImageError);
  // With the factor computed as target width / (source width - 1), a source one column wide would
  // divide by zero.
  QImage line = SolidImage(1, 4, Qt::red);
  EXPECT_THROW(ScalePngImage(line, 2, 8), EPngImageError);
}

TEST(PngImageToolsTest, GreyAndBlendMakeTheDisabledForm) {
  QImage image = SolidImage(2, 2, QColor(255, 0, 0, 255));
  GrayPngImage(image);
  EXPECT_EQ(qRed(image.pixel(0, 0)), qGreen(image.pixel(0, 0)));
  // Greying leaves the red and green channels equal; blending then takes the opaque alpha of 255
  // down to 127.
  BlendPngImage(image, 127);
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 127);
}

TEST_F(TPNGStoreTest, AFileOfTheNameWinsOverTheAlias) {
  // Both candidates exist and differ only in colour, so the colour of the result tells which one
  // was chosen.
  SaveIcon("icon_played", SolidImage(16, 16, Qt::red));
  SaveIcon("mine__16__played", SolidImage(16, 16, Qt::blue));
  TPNGStore store = Store("icon_played=mine__16__played\n");
  EXPECT_EQ(store.GetPNG("icon_played", -1, false, false, false)->GetImage().pixelColor(8, 8),
            QColor(Qt::red));
}

TEST_F(TPNGStoreTest, TheAliasFileComesNextThenTheBuiltInIcon) {
  SaveIcon("mine__16__played", SolidImage(16, 16, Qt::blue));
  // The alias key is in capitals while the request below is in small letters, so the lookup has to
  // ignore case. No file is saved for trevalon__16__play, which sends icon_start on to the
  // built-in icon.
  TPNGStore store = Store("ICON_PLAYED=mine__16__played\nicon_start=trevalon__16__play\n");
  EXPECT_EQ(store.GetPNG("icon_played", -1, false, false, false)->GetImage().pixelColor(8, 8),
            QColor(Qt::blue));
  const QImage builtIn = store.GetPNG("icon_start", -1, false, false, false)->GetImage();
  EXPECT_EQ(builtIn.size(), QSize(16, 16));
  // The play triangle is green in its middle and transparent in the top right corner.
  EXPECT_GT(builtIn.pixelColor(7, 8).green(), 100);
  EXPECT_EQ(builtIn.pixelColor(15, 0).alpha(), 0);
}

TEST_F(TPNGStoreTest, AnUnknownIconRaises) {
  TPNGStore store = Store();
  EXPECT_THROW(store.GetPNG("icon_nothing", -1, false, false, false), EResourceError);
}

TEST_F(TPNGStoreTest, IconsAreScaledToTheRequestedHeightKeepingTheirAspect) {
  SaveIcon("wide", SolidImage(30, 20, Qt::green));
  TPNGStore store = Store();
  // 30 × 15 / 20 = 22.5, taken to the even neighbour.
  EXPECT_EQ(store.GetPNG("wide", 15, false, false, false)->GetImage().size(), QSize(22, 15));
  // A height of -1 leaves the icon at its own size.
  EXPECT_EQ(store.GetPNG("wide", -1, false, false, false)->GetImage().size(), QSize(30, 20));
}

TEST_F(TPNGStoreTest, APaletteIconAtAnotherHeightKeepsItsPixelsOnTheNewCanvas) {
  QImage palette = SolidImage(10, 10, Qt::red).convertToFormat(QImage::Format_Indexed8);
  SaveIcon("palette", palette);
  TPNGStore store = Store();
  // Palette images cannot be interpolated, so the 10 × 10 pixels stay unscaled in the top left of
  // a 20 × 20 canvas: (5, 5) lies inside them, (15, 15) on the transparent rest.
  const QImage image = store.GetPNG("palette", 20, false, false, false)->GetImage();
  EXPECT_EQ(image.size(), QSize(20, 20));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(15, 15).alpha(), 0);
}

TEST_F(TPNGStoreTest, OnlyCachedIconsAreSharedAndTheFolderIsNotSearchedAgain) {
  TPNGStore store = Store("icon_start=trevalon__16__play\n");
  // The last argument asks the store to keep the result. Without it, two equal requests yield two
  // separate objects.
  const auto uncached = store.GetPNG("icon_start", 22, true, true, false);
  EXPECT_FALSE(uncached == store.GetPNG("icon_start", 22, true, true, false));
  const auto cached = store.GetPNG("icon_start", 22, true, true, true);
  // Once kept, the variant is handed out to every later call.
  EXPECT_EQ(cached, store.GetPNG("icon_start", 22, true, true, false));
  // One differing flag makes another variant, so the flags belong to what a kept icon is found by,
  // along with name and height.
  EXPECT_FALSE(cached == store.GetPNG("icon_start", 22, false, true, true));
  EXPECT_EQ(cached->GetImage().height(), 22);
  // The alias's file was looked for in vain; a file dropped in later is not seen in this run.
  SaveIcon("trevalon__16__play", SolidImage(16, 16, Qt::blue));
  EXPECT_NE(store.GetPNG("icon_start", -1, false, false, false)->GetImage().pixelColor(1, 1),
            QColor(Qt::blue));
}

TEST(PngImageListTest, AnIconTheStoreLacksBecomesATransparentSquare) {
  // The unknown name still takes up index 1; otherwise icon_error would move down and indexes
  // would no longer match the names.
  const auto list = CreatePngImageList(16, {"icon_played", "no_such_icon", "icon_error"}, false, false);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Image(1).size(), QSize(16, 16));
  EXPECT_EQ(list->Image(1).pixelColor(8, 8).alpha(), 0);
  EXPECT_GT(list->Image(2).pixelColor(8, 8).alpha(), 0);
}

TEST(PngImageListTest, EveryIconOfTheAliasTableIsBuiltIn) {
  const QStringList prefixes = {"icon_",   "button_",   "dbicon_", "logicon_",
                                "timing_", "itemtype_", "toolbar_"};
  int count = 0;
  for (const QString& line : QString::fromUtf8(LoadResourceBytes("pngaliases", "TEXT")).split('\n')) {
    const QString name = line.section('=', 0, 0);
    // Comment lines and lines without a name before the "=" carry no alias.
    if (line.startsWith('#') || name.isEmpty()) continue;
    ++count;
    EXPECT_NO_THROW(PNGStore().GetPNG(name, -1, false, false, false)) << name.toStdString();
  }
  // An empty or cut-off table would pass the loop without a single lookup, so a minimum number of
  // names is required as well.
  EXPECT_GE(count, 141);
}

TEST(PngImageListTest, SharedListsHoldOneIconPerEnumerationValue) {
  // The expected count comes from the enumeration itself, so a new TTiming value without an icon
  // in the list fails here.
  EXPECT_EQ(TimingImages16().Count(), TEnum<TTiming>::Count());
  EXPECT_EQ(TimingImages22().Size(), 22);
  EXPECT_EQ(ItemTypeImages16().Count(), 32);
  EXPECT_EQ(ItemTypeImages16().Image(0).size(), QSize(16, 16));
}
