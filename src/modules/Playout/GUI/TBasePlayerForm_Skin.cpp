// The look of a player panel: colours, fonts, sizes and button skins from the "skin" sections, the
// XML layout that arranges its parts freely, and the height it asks its window for.
#include "modules/Playout/GUI/TBasePlayerForm.h"

#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Playout/GUI/TPlayerPaintBox.h"

#include "GUI/ControlLayout.h"
#include "GUI/DrawingTools.h"
#include "GUI/TALButton.h"
#include "GUI/TWaveformDisplay.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Logging/ILogger.h"

#include <QDir>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QSlider>

#include <cmath>

namespace {

// Reads a panel's look from the skin sections of the configuration and, if a layout file is used,
// rearranges the panel's parts as that file says. LoadSkin fills the fields for colours, fonts and
// sizes and merely notes the layout's file name; LoadCustomLayout reads the file later. Parts are
// known to the layout by fixed names, which are the contract between the files and this code. A
// layout that fails is logged, and the standard arrangement is used. OptimalHeight works from the
// same fields, so it is right just after the skin has been loaded.
const QString kSkinCategory = QStringLiteral("skin");

// Converts points to pixels at 96 per inch: 12 points give 16 pixels. A negative size counts by
// its amount, so -9 gives 12.
int FontPixelHeight(const TFontSettings& iFont) {
  return int(std::lround(std::abs(iFont.Size) * 96 / 72.0));
}

// A part placed twice would sit in two places of the layout at once: the file is refused.
void CheckLayoutNodes(const Ref<ISXMLNodeList>& iNodes, QSet<QString>& ioPlaced) {
  // Walks the tree depth first. Nodes with other names are passed over.
  for (int i = 0; i < iNodes->GetCount(); ++i) {
    const Ref<ISXMLNode> node = iNodes->GetItem(i);
    if (node->GetNodeName() == QLatin1String("Container")) {
      // The same set goes down into each container, so a part is also caught when its two places
      // are in different containers.
      CheckLayoutNodes(node->GetChildNodes(), ioPlaced);
    } else if (node->GetNodeName() == QLatin1String("Object")) {
      const QString name = node->GetAttribute(QStringLiteral("Name"));
      if (ioPlaced.contains(name)) throw Exception(FormatText(Translate("Part placed twice: %s"), {name}));
      ioPlaced.insert(name);
    }
  }
}

}  // namespace

// Each setting is read with its present value as the default, so a key that no section holds
// leaves that value as it was. Loading a second skin therefore builds on the first one.
void TBasePlayerForm::LoadSkin(const QStringList& iSections) {
  IConfiguration& config = *Instance()->GetConfig();
  for (int state = 0; state < kPlayerStateCount; ++state)
    fColors[std::size_t(state)] =
        config.ReadColorEx(kSkinCategory, iSections, TEnum<TPlayerState>::ToKey(TPlayerState(state)) + QStringLiteral("Color"),
                           fColors[std::size_t(state)]);
  for (int button = 0; button < kPlayerButtonCount; ++button) {
    TALButtonSkin& skin = fButtonSkin[std::size_t(button)];
    // The look common to all buttons comes first, and the button's own keys then override parts of
    // it. In the reverse order the common keys would win.
    skin.LoadSkin(config, kSkinCategory, iSections, QStringLiteral("Button"));
    skin.LoadSkin(config, kSkinCategory, iSections,
                  TEnum<TPlayerButton>::ToKey(TPlayerButton(button)) + QStringLiteral("Button"));
  }
  fProgressBarColors = LoadProgressBarColorsFromSections(config, kSkinCategory, iSections, fProgressBarColors);
  QPalette palette = this->palette();
  // This is the form's own background, which shows as a border around the main panel.
  palette.setColor(QPalette::Window,
                   ToQColor(config.ReadColorEx(kSkinCategory, iSections, QStringLiteral("BorderColor"),
                                               FromQColor(palette.color(QPalette::Window)))));
  setPalette(palette);
  fRampPrefix = config.ReadStringEx(kSkinCategory, iSections, QStringLiteral("RampPrefix"), fRampPrefix);
  for (int category = 0; category < kPlayerFontCategoryCount; ++category) {
    const QString categoryKey = TEnum<TPlayerFontCategory>::ToKey(TPlayerFontCategory(category));
    for (int state = 0; state < kPlayerStateCount; ++state) {
      TFontSettings& font = fFonts[std::size_t(category)][std::size_t(state)];
      // Same order as for the buttons: the category's key sets the font for each state, then the
      // key of state and category refines it for this one.
      config.ReadFontEx(kSkinCategory, iSections, categoryKey, font);
      config.ReadFontEx(kSkinCategory, iSections, TEnum<TPlayerState>::ToKey(TPlayerState(state)) + categoryKey, font);
    }
  }
  const auto readInteger = [&](const char* iKey, int iDefault) {
    return config.ReadIntegerEx(kSkinCategory, iSections, QString::fromLatin1(iKey), iDefault);
  };
  fStatusHeightAdjustment = readInteger("StatusHeightAdjustment", fStatusHeightAdjustment);
  fButtonSize = readInteger("ButtonSize", fButtonSize);
  fProgressBarHeight = readInteger("ProgressBarHeight", fProgressBarHeight);
  fProgressBarMargin = readInteger("ProgressBarMargin", fProgressBarMargin);
  fWaveformHeight = readInteger("WaveformHeight", fWaveformHeight);
  fWaveformMargin = readInteger("WaveformMargin", fWaveformMargin);
  fVolumeSliderWidth = readInteger("VolumeSliderWidth", fVolumeSliderWidth);
  fVolumeSliderThumbWidth = readInteger("VolumeSliderThumbWidth", fVolumeSliderThumbWidth);
  fCustomLayoutFile = config.ReadStringEx(kSkinCategory, iSections, QStringLiteral("XMLLayout"), fCustomLayoutFile);
  if (fWaveformDisplay) fWaveformDisplay->LoadSkin(config, kSkinCategory, iSections, QStringLiteral("Waveform"));
  // These two calls come last, when the fields hold the new sizes and fonts.
  RestackBottomParts();
  NotifyAppearanceChanged();
}

// Finds a widget by the name a layout file uses for it. The result is null for an unknown name and
// for a button this panel doesn't have.
QWidget* TBasePlayerForm::NamedPart(const QString& iName) const {
  const QHash<QString, QWidget*> parts{
      {QStringLiteral("Title"), lblTitle},        {QStringLiteral("Artist"), lblArtist},
      {QStringLiteral("Waveform"), pnlWaveform},  {QStringLiteral("ProgressBar"), pbProgressBar},
      {QStringLiteral("VolumeSlider"), tbVolume}, {QStringLiteral("Name"), lblName},
      {QStringLiteral("State"), lblState},        {QStringLiteral("Time"), lblTime},
      {QStringLiteral("Status"), pbStatus},       {QStringLiteral("Peakmeter"), pnlPeakmeter}};
  if (QWidget* part = parts.value(iName)) return part;
  for (int button = 0; button < kPlayerButtonCount; ++button)
    if (fButtons[std::size_t(button)] &&
        iName == TEnum<TPlayerButton>::ToKey(TPlayerButton(button)) + QStringLiteral("Button"))
      return fButtons[std::size_t(button)];
  return nullptr;
}

// Reads the file before it touches the panel, so a missing or unreadable file is noticed while the
// parts are still in place.
void TBasePlayerForm::LoadCustomLayout() {
  try {
    // A relative name is taken from the configuration folder; the process's working folder is
    // shared by every thread and stays as it is.
    const QString filename = QDir(Instance()->GetConfigFolder()).absoluteFilePath(fCustomLayoutFile);
    const Ref<ISXMLDocument> document = CreateXMLDocFromFile(filename);
    const Ref<ISXMLNode> root = document->GetDocumentElement();
    if (!root) throw Exception(FormatText(Translate("No document element in %s"), {filename}));
    // Uses the same names as NamedPart; a new part has to be added in both places.
    QHash<QString, QWidget*> parts;
    for (const char* name : {"Title", "Artist", "Waveform", "ProgressBar", "VolumeSlider", "Name", "State", "Time",
                             "Status", "Peakmeter"})
      parts.insert(QString::fromLatin1(name), NamedPart(QString::fromLatin1(name)));
    for (int button = 0; button < kPlayerButtonCount; ++button)
      if (TALGraphicButton* control = fButtons[std::size_t(button)])
        parts.insert(TEnum<TPlayerButton>::ToKey(TPlayerButton(button)) + QStringLiteral("Button"), control);
    fCustomLayout = true;
    // A widget can have just one layout, so the old one must go before another is built. Deleting
    // a layout leaves its widgets alive.
    delete pnlMain->layout();
    // The parts move out of the inner panels before those are hidden, as hiding a parent would
    // hide its children too. They start hidden, so a part the file leaves out doesn't linger at
    // its old place.
    for (QWidget* part : parts) {
      part->setParent(pnlMain);
      part->hide();
    }
    pnlInner->hide();
    pnlButtons->hide();
    QSet<QString> placed;
    // Throws on a duplicate before anything is built; the handler below then restores the standard
    // arrangement.
    CheckLayoutNodes(root->GetChildNodes(), placed);
    BuildControlLayout(*pnlMain, parts, root->GetChildNodes(), &fLayoutPanels);
    // The panel's state colour has to show through the layout's own panels.
    for (QWidget* panel : fLayoutPanels) panel->setAutoFillBackground(false);
    // A height that is missing or isn't a whole number falls back to the form's present height.
    bool ok = false;
    const int height = root->GetAttribute(QStringLiteral("Height")).toInt(&ok);
    fCustomHeight = ok ? height : this->height();
  } catch (const std::exception& error) {
    // The program's own exceptions carry their text as a string already, while other ones give
    // bytes that are read as UTF-8.
    const QString message =
        dynamic_cast<const Exception*>(&error) ? static_cast<const Exception&>(error).Message() : QString::fromUtf8(error.what());
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcWarning,
                        FormatText(Translate("Error loading XML layout for %s: %s"), {fConfigSection, message}), false);
    // Parts taken out of the standard arrangement go back, so the panel stays complete.
    ArrangeStandard();
  }
}

int TBasePlayerForm::OptimalHeight() {
  // With a layout file the height was settled when the file was loaded, and the skin's sizes don't
  // count.
  if (fCustomLayout) return fCustomHeight;
  // The form's frame around the main panel.
  int height = 2;
  height += lblTitle->fontMetrics().height() + lblArtist->fontMetrics().height();
  // The progress bar, waveform and buttons add to the height just when they are in use.
  if (fProgressBarOptions.Contains(pboEnabled)) height += fProgressBarHeight + fProgressBarMargin + 1;
  if (fWaveformOptions.Contains(woVisible)) height += fWaveformHeight + fWaveformMargin + 1;
  if (!fUsedButtons.IsEmpty()) height += fButtonSize;
  // The status line's bottom margin and the tallest of its fonts in any state.
  height += 1;
  // Taking the largest font over all states keeps the status line's share the same when the
  // player's state changes.
  int statusHeight = 0;
  for (const TPlayerFontCategory category : {pfcName, pfcState, pfcTime})
    for (const TFontSettings& font : fFonts[category]) statusHeight = std::max(statusHeight, FontPixelHeight(font));
  // For example, labels of 20 and 16, a progress bar of 10 with margin 2, buttons of 32 and a
  // status font of 16, with no waveform or adjustment: 2 + 36 + 13 + 32 + 1 + 16 = 100.
  return height + statusHeight + fStatusHeightAdjustment;
}
