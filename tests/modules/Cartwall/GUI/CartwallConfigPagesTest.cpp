/*
 * Tests the cartwall's configuration pages from stored settings through the controls and back to
 * the ini files. Open writes the files, starts an instance with the module and creates one page; a
 * test then works the controls, calls Save and reads the files with File. Files have to exist
 * before the instance starts, and the instance must outlive the page. Apart from the round trip,
 * the tests cover defaults, device nodes that follow the cartwall's size, colour previews and the
 * clean-up of the favourites list.
 */
#include "ModalAnswer.h"

#include "modules/Cartwall/GUI/TCartwallColorsConfigPageForm.h"
#include "modules/Cartwall/GUI/TCartwallFavoritesConfigPageForm.h"
#include "modules/Cartwall/GUI/TCartwallGeneralConfigPageForm.h"
#include "modules/Cartwall/GUI/TCartwallModule.h"
#include "modules/Cartwall/GUI/TCartwallOptionsConfigPageForm.h"
#include "modules/Cartwall/GUI/TColorField.h"

#include "GUI/Config/TConfigForm.h"
#include "GUI/DrawingTools.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>

#include <memory>

// The pages of an instance with the cartwall module on configuration files written first, saved and
// flushed as the configuration utility does.
class CartwallPagesGui : public TInstanceTest {
protected:
  // The directory is created up front because the tests write configuration files before there is
  // an instance.
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
  }
  // The page was created with the instance, so it is destroyed before the base class takes the
  // instance down.
  void TearDown() override {
    fPage.reset();
    TInstanceTest::TearDown();
  }
  // An empty argument writes no file, so the page shows defaults for that category. The files are
  // written before Initialize so that the instance starts with them. The cast to a reference
  // throws if the page is of another type.
  template <class TPage>
  TPage& Open(const QByteArray& iMain = {}, const QByteArray& iGUI = {}) {
    if (!iMain.isEmpty()) WriteTempFile("config/Trevalon.ini", iMain);
    if (!iGUI.isEmpty()) WriteTempFile("config/gui.ini", iGUI);
    CreateInstance({&TCartwallModule::ClassInfo()})->Initialize();
    fPage.reset(TPage::FormClassInfo().CreatePage(nullptr, false, fInstance));
    return dynamic_cast<TPage&>(*fPage);
  }
  // The flush comes last because the tests read the ini files by their path, not through the
  // configuration.
  void Save() {
    fPage->Save();
    fPage->SavePermanently();
    fInstance->GetConfig()->Flush();
  }
  // Builds a new reader on each call, so a result kept from before a Save does not stand for the
  // file afterwards.
  TMemIniFile File(const QString& iCategory) const { return TMemIniFile(TempPath("config/" + iCategory + ".ini")); }
  static QStringList Checked(const QListWidget& iList) {
    QStringList result;
    for (int i = 0; i < iList.count(); ++i)
      if (iList.item(i)->checkState() == Qt::Checked) result.append(iList.item(i)->text());
    return result;
  }
  // The device nodes of the cartwall.
  int CartwallNodeCount() {
    auto* config = dynamic_cast<TAudioDeviceConfig*>(fInstance->GetDeviceConfig().Get());
    const TDeviceTypeInfo info = config->GetTypeDeviceInfo(adtPlayback);
    int count = 0;
    for (const auto& [id, node] : info.Nodes.Nodes())
      if (id.startsWith(QLatin1String("Cartwall"))) ++count;
    return count;
  }

  // Owned here and not by a parent widget, since Open creates the page with a null parent.
  std::unique_ptr<TBaseConfigPageForm> fPage;
};

namespace {


// Selects the box's text and types over it key by key.
void TypeOver(QSpinBox& ioBox, const QString& iText) {
  ioBox.selectAll();
  for (const QChar character : iText) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(&ioBox, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(&ioBox, &release);
  }
}

// Sends press and release directly to the widget, so whatever the click triggers, even a modal
// dialog, has finished when this returns.
void Click(QWidget& ioWidget, Qt::MouseButton iButton) {
  const QPoint at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, ioWidget.mapToGlobal(at), iButton, iButton, {});
  QApplication::sendEvent(&ioWidget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, ioWidget.mapToGlobal(at), iButton, Qt::NoButton, {});
  QApplication::sendEvent(&ioWidget, &release);
}

}  // namespace

TEST_F(CartwallPagesGui, TheUtilityShowsTheFourPagesInOrderUnderOneNode) {
  CreateInstance({&TCartwallModule::ClassInfo()})->Initialize();
  // The form is given no instance of its own, so this has to be set before it is constructed. The
  // inner block destroys the form before the instance is cleared again.
  ConfigFormInstance() = fInstance;
  {
    TConfigForm form;
    // Without the recursive flag only top-level entries are searched, so the node must sit at the
    // top of the menu.
    const QList<QTreeWidgetItem*> found = form.tvMenu->findItems("Cartwall", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QStringList pages;
    for (int i = 0; i < found[0]->childCount(); ++i) pages.append(found[0]->child(i)->text(0));
    EXPECT_EQ(pages, (QStringList{"General", "Options", "Colors", "Favorites"}));
  }
  ConfigFormInstance() = {};
}

// With no files written, the values come from the defaults alone: three columns by one row make
// the "= 3 players" label.
TEST_F(CartwallPagesGui, TheGeneralPageOfAnEmptyConfigurationShowsTheDefaults) {
  auto& page = Open<TCartwallGeneralConfigPageForm>();
  EXPECT_EQ(TCartwallGeneralConfigPageForm::GetPath(), "Cartwall\\General");
  EXPECT_TRUE(page.cbEnabled->isChecked());
  EXPECT_EQ(page.udPlayerCountX->value(), 3);
  EXPECT_EQ(page.udPlayerCountY->value(), 1);
  EXPECT_EQ(page.lblPlayerCount->text(), "= 3 players");
  EXPECT_EQ(page.cbNumbering->currentText(), "Left to right");
  EXPECT_EQ(page.cbNumbering->count(), 5);
  EXPECT_EQ(page.cbDefaultOnAirMode->currentText(), "ON");
  EXPECT_EQ(page.cbDefaultOnAirMode->count(), 3);
  EXPECT_EQ(page.udEOFWarning->value(), 10);
  EXPECT_EQ(page.udFadeDuration->value(), 0);
  EXPECT_EQ(page.udFadeDuration->singleStep(), 100);
  EXPECT_EQ(page.cbTimeFormatRemain->currentText(), "hh:n!n:ss");
  EXPECT_EQ(page.cbTimeFormatRamp->currentText(), "ss");
  EXPECT_EQ(page.cbTimeFormatRamp->count(), 6);
  EXPECT_EQ(page.cbPosition->currentText(), "Embedded in main window");
  // The two fixed entries are embedded and separate window; one more follows for each screen, so
  // the number depends on the machine.
  EXPECT_EQ(page.cbPosition->count(), 2 + QGuiApplication::screens().size());
  EXPECT_EQ(Checked(*page.clbWindowOptions),
            (QStringList{"Visible at startup", "Remember window position and size", "Show Cartwall button in toolbar"}));
}

// Position 0 is embedded, 1 a plain separate window, and the monitors follow from 2. A monitor
// number of 99 is therefore cut back to the last entry.
TEST_F(CartwallPagesGui, AMonitorBeyondTheLastSelectsTheLastAndEmbeddingRemovesTheMonitor) {
  auto& page = Open<TCartwallGeneralConfigPageForm>({}, "[Cartwall]\nOwnWindow=on\nMonitor=99\n");
  EXPECT_EQ(page.cbPosition->currentIndex(), page.cbPosition->count() - 1);
  EXPECT_EQ(page.cbPosition->currentText(),
            QStringLiteral("Separate window - maximize on monitor %1").arg(QGuiApplication::screens().size()));
  page.cbPosition->setCurrentIndex(1);
  Save();
  bool found = false;
  // The plain window is stored as monitor 0, while embedding takes the key out of the file
  // altogether.
  EXPECT_EQ(File("gui").ReadRaw("Cartwall", "Monitor", found), "0");
  page.cbPosition->setCurrentIndex(0);
  Save();
  EXPECT_EQ(File("gui").ReadRaw("Cartwall", "OwnWindow", found), "off");
  // Only the flag matters here: it tells a key that is gone from one that is stored empty.
  File("gui").ReadRaw("Cartwall", "Monitor", found);
  EXPECT_FALSE(found);
}

TEST_F(CartwallPagesGui, TextThatIsNoNumberLeavesTheWidthAndSizesReRegisterTheDeviceNodes) {
  auto& page = Open<TCartwallGeneralConfigPageForm>();
  // The cartwall's own two, two per position and two for carts without number.
  EXPECT_EQ(CartwallNodeCount(), 2 + 3 * 2 + 2);
  // Letters are refused, so the box keeps 3 and no nodes change.
  TypeOver(*page.udPlayerCountX, "wide");
  EXPECT_EQ(page.udPlayerCountX->value(), 3);
  TypeOver(*page.udPlayerCountX, "4");
  EXPECT_EQ(page.udPlayerCountX->value(), 4);
  // The nodes follow the edited size before anything is saved: 4 positions give 2 + 8 + 2 = 12,
  // and 4 by 2 below gives 2 + 16 + 2 = 20.
  EXPECT_EQ(CartwallNodeCount(), 2 + 4 * 2 + 2);
  page.udPlayerCountY->setValue(2);
  EXPECT_EQ(page.lblPlayerCount->text(), "= 8 players");
  EXPECT_EQ(CartwallNodeCount(), 2 + 8 * 2 + 2);
  Save();
  bool found = false;
  EXPECT_EQ(File("Trevalon").ReadRaw("Cartwall", "PlayerCountX", found), "4");
  EXPECT_EQ(File("Trevalon").ReadRaw("Cartwall", "PlayerCountY", found), "2");
  // The modes are stored by their keys, not by the texts the lists show, such as "ON" or "Left to
  // right".
  EXPECT_EQ(File("Trevalon").ReadRaw("Cartwall", "DefaultOnAirMode", found), "OnAir");
  EXPECT_EQ(File("Trevalon").ReadRaw("Cartwall", "Numbering", found), "LeftToRight");
}

// Settings without a row on the page must survive a save unchanged, and a setting that was not
// stored must not turn up in the file.
TEST_F(CartwallPagesGui, OptionsThePageDoesNotOfferKeepTheirStoredValues) {
  auto& page = Open<TCartwallOptionsConfigPageForm>(
      "[Cartwall]\nLogging=off\n", "[Cartwall]\nProgressBarAutoHide=on\nWaveformTitles=on\nProgressBarRamp=off\n");
  EXPECT_EQ(page.clbOptions->count(), 22);
  EXPECT_EQ(page.clbOptions->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Checked(*page.clbProgressBarOptions), (QStringList{"Enable progress bar", "Split progress bar during ramp"}));
  EXPECT_EQ(page.clbProgressBarOptions->count(), 4);
  EXPECT_EQ(page.clbWaveformOptions->count(), 14);
  EXPECT_EQ(Checked(*page.clbPeakmeterOptions), QStringList{"Show clipping indicator"});
  page.clbPeakmeterOptions->item(0)->setCheckState(Qt::Checked);
  Save();
  const TMemIniFile gui = File("gui");
  bool found = false;
  EXPECT_EQ(gui.ReadRaw("Cartwall", "ProgressBarAutoHide", found), "on");
  EXPECT_EQ(gui.ReadRaw("Cartwall", "WaveformTitles", found), "on");
  // This key was not in the file at the start, so the save must not add it.
  gui.ReadRaw("Cartwall", "WaveformCueDataTest", found);
  EXPECT_FALSE(found);
  EXPECT_EQ(gui.ReadRaw("Cartwall", "ProgressBarRamp", found), "off");
  EXPECT_EQ(gui.ReadRaw("Cartwall", "PeakmeterVisible", found), "on");
  EXPECT_EQ(File("Trevalon").ReadRaw("Cartwall", "Logging", found), "off");
  // Not in the file written above either, yet stored now: saving writes the values in effect,
  // defaults included.
  EXPECT_EQ(File("Trevalon").ReadRaw("Cartwall", "ShowIcons", found), "on");
}

// The slider shows how much darker the inactive colour is, (1 - factor) * 100, so 0.6 gives 40.
// The halves show the rounding: 0.125 gives 87.5 and goes up to 88, while 0.375 gives 62.5 and
// goes down to 62.
TEST_F(CartwallPagesGui, SlidersShowTheInactiveBrightnessRoundedHalfToEven) {
  const struct {
    float Factor;
    int Position;
  } cases[] = {{0.6f, 40}, {0.0f, 100}, {1.0f, 0}, {0.125f, 88}, {0.375f, 62}};
  for (const auto& test : cases)
    EXPECT_EQ(TCartwallColorsConfigPageForm::BrightnessToSliderPosition(test.Factor), test.Position) << test.Factor;
}

TEST_F(CartwallPagesGui, TheColoursPageShowsTheSkinAndPreviewsTheInactiveColour) {
  auto& page = Open<TCartwallColorsConfigPageForm>(
      {}, "[Cartwall]\nColorMode=Dynamic\nInactiveBrightnessPFL=0.25\nFixedColorActive=#102030\n");
  EXPECT_TRUE(page.rbDynamic->isChecked());
  // No brightness is stored for on air, so this is the default factor 0.6; the stored 0.25 for PFL
  // gives 75.
  EXPECT_EQ(page.tbBrightnessOnAir->value(), 40);
  EXPECT_EQ(page.tbBrightnessPFL->value(), 75);
  EXPECT_EQ(page.shFixedActive->Color(), RGBToColor(0x10, 0x20, 0x30));
  EXPECT_EQ(page.shInactivePFL->Color(), ScaleColorBrightness(RGBToColor(255, 255, 0), 0.25f));
  page.tbBrightnessOnAir->setValue(50);
  // Moving the slider updates the preview at once, with the factor 1 - 50 / 100 = 0.5 applied to
  // the active colour.
  EXPECT_EQ(page.shInactiveOnAir->Color(), ScaleColorBrightness(RGBToColor(255, 0, 0), 0.5f));
  page.rbFixed->setChecked(true);
  Save();
  const TMemIniFile gui = File("gui");
  bool found = false;
  EXPECT_EQ(gui.ReadRaw("Cartwall", "ColorMode", found), "Fixed");
  EXPECT_EQ(gui.ReadRaw("Cartwall", "InactiveBrightnessOnAir", found), "0.5");
  EXPECT_EQ(gui.ReadRaw("Cartwall", "InactiveBrightnessPFL", found), "0.25");
  EXPECT_EQ(gui.ReadRaw("Cartwall", "FixedColorActive", found), "#102030");
  EXPECT_EQ(gui.ReadRaw("Cartwall", "DynamicPlayerColorOnAir", found), "#FF0000");
}

TEST_F(CartwallPagesGui, OnlyTheLeftButtonOpensTheColourDialog) {
  auto& page = Open<TCartwallColorsConfigPageForm>();
  int dialogs = 0;
  // Set up before the clicks, since the dialog blocks until answered. The right click must not use
  // it up, so the same handler is still waiting for the left one.
  AnswerNextModal([&](QWidget* iDialog) {
    ++dialogs;
    auto* colors = qobject_cast<QColorDialog*>(iDialog);
    ASSERT_TRUE(colors);
    colors->setCurrentColor(QColor(1, 2, 3));
    colors->accept();
  });
  Click(*page.shDynamicOnAir, Qt::RightButton);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(page.shDynamicOnAir->Color(), RGBToColor(255, 0, 0));
  Click(*page.shDynamicOnAir, Qt::LeftButton);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(page.shDynamicOnAir->Color(), RGBToColor(1, 2, 3));
  // The row's preview follows its active colour.
  EXPECT_EQ(page.shInactiveOnAir->Color(), ScaleColorBrightness(RGBToColor(1, 2, 3), 0.6f));
}

// Reading stops at the empty Item1, so only the first favourite is shown. The two entries behind
// the gap are lost on saving, which is why the log has to name both.
TEST_F(CartwallPagesGui, FavouritesAfterAGapAreDroppedWithAWarningNamingThem) {
  auto& page = Open<TCartwallFavoritesConfigPageForm>(
      {}, "[Cartwall Favorites]\nItem0=/pages/news.cwp\nItem1=\nItem2=/pages/jingles\nItem3=/pages/ads.cwp\n");
  ASSERT_EQ(page.lbFavorites->count(), 1);
  EXPECT_EQ(page.lbFavorites->item(0)->text(), "/pages/news.cwp");
  Save();
  // The whole section is compared, so neither the empty entry nor the dropped ones may remain in
  // the file.
  EXPECT_EQ(File("gui").SectionLines("Cartwall Favorites"), QStringList{"Item0=/pages/news.cwp"});
  EXPECT_TRUE(LogLines().contains(
      "Warning:Cartwall favorites stored after an empty entry were dropped: /pages/jingles, /pages/ads.cwp"))
      << LogLines().join('\n').toStdString();
}

TEST_F(CartwallPagesGui, FavouritesAreExchangedRemovedAndSavedInListOrder) {
  auto& page = Open<TCartwallFavoritesConfigPageForm>(
      {}, "[Cartwall Favorites]\nItem0=/a.cwp\nItem1=/b.cwp\nItem2=/c\nItem3=/d.trc\n");
  // Turns a, b, c, d into c, b, a, d, and the current row follows the moved entry to position 2.
  page.ExchangeEntries(0, 2);
  EXPECT_EQ(page.lbFavorites->currentRow(), 2);
  // Makes sure nothing the exchange left selected is removed together with rows 1 and 3.
  page.lbFavorites->clearSelection();
  page.lbFavorites->item(1)->setSelected(true);
  page.lbFavorites->item(3)->setSelected(true);
  page.btnRemoveClick();
  Save();
  // Removing b and d leaves c and a, which are numbered again from 0 without a gap.
  EXPECT_EQ(File("gui").SectionLines("Cartwall Favorites"), (QStringList{"Item0=/c", "Item1=/a.cwp"}));
  // The list had no empty entry, so the removals made by hand must not cause the warning.
  EXPECT_FALSE(LogLines().join('\n').contains("dropped"));
}
