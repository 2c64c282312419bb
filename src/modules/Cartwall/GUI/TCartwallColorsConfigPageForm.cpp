/*
 * Builds a settings page for the cart colours, with one group of controls for each of the two
 * colour modes. The constructor creates the controls; FormCreate then fills them from a
 * TCartwallSkin made for this page, and SavePermanently writes what the controls show straight to
 * the configuration. Inactive brightness is stored as a factor but shown as a slider position, and
 * the two conversion functions are the link between the scales. The inactive previews in the
 * dynamic group are calculated from a colour and a slider and are not stored.
 */
#include "modules/Cartwall/GUI/TCartwallColorsConfigPageForm.h"

#include "modules/Cartwall/GUI/CartwallGUISettings.h"
#include "modules/Cartwall/GUI/TCartwallSkin.h"
#include "modules/Cartwall/GUI/TColorField.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/DrawingTools.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The range matches the scale of BrightnessToSliderPosition. QSlider holds values to its range, so
// a stored factor of 1.2, which converts to -20, shows as 0 and is saved back as 1.0.
QSlider* NewBrightnessSlider(QWidget* iParent, const char* iName) {
  auto* slider = new QSlider(Qt::Horizontal, iParent);
  slider->setObjectName(QLatin1String(iName));
  slider->setRange(0, 100);
  slider->setTickInterval(10);
  slider->setTickPosition(QSlider::TicksBelow);
  return slider;
}

// iEditable is false for the two inactive previews, whose colour comes from UpdatePreview rather
// than from the user.
TColorField* NewColorField(QWidget* iParent, const char* iName, bool iEditable) {
  auto* field = new TColorField(iParent, iEditable);
  field->setObjectName(QLatin1String(iName));
  return field;
}

}  // namespace

// The static local is built on the first call and lives until the program ends, so the returned
// reference stays valid for the base class, which gets it in the constructor.
const TConfigPageFormClass& TCartwallColorsConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TCartwallColorsConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TCartwallColorsConfigPageForm"), {ClassIDAttribute(QStringLiteral("CartwallColorsConfigPage"))});
  return info;
}

QString TCartwallColorsConfigPageForm::GetPath() {
  return Translate("Cartwall") + QLatin1Char('\\') + Translate("Colors");
}

TCartwallColorsConfigPageForm::TCartwallColorsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  // Qt makes radio buttons exclusive among those with the same parent. Both must therefore stay
  // direct children of pnlMain; moving one into its group box would let both be checked.
  rbDynamic = new QRadioButton(Translate("Dynamic color mode, based on item color"), pnlMain);
  rbDynamic->setObjectName(QStringLiteral("rbDynamic"));
  rbFixed = new QRadioButton(Translate("Fixed color mode"), pnlMain);
  rbFixed->setObjectName(QStringLiteral("rbFixed"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(rbDynamic);
  layout->addWidget(CreateDynamicGroup());
  layout->addWidget(rbFixed);
  layout->addWidget(CreateFixedGroup());
  layout->addStretch(1);
}

// Defined here because the header only forward-declares TCartwallSkin, and the unique_ptr needs
// the complete type to delete it.
TCartwallColorsConfigPageForm::~TCartwallColorsConfigPageForm() = default;

QWidget* TCartwallColorsConfigPageForm::CreateDynamicGroup() {
  auto* group = new QGroupBox(pnlMain);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(Translate("Active player"), group), 0, 1);
  grid->addWidget(new QLabel(Translate("Brightness"), group), 0, 2);
  grid->addWidget(new QLabel(Translate("Inactive player"), group), 0, 3);
  shDynamicOnAir = NewColorField(group, "shDynamicOnAir", true);
  tbBrightnessOnAir = NewBrightnessSlider(group, "tbBrightnessOnAir");
  shInactiveOnAir = NewColorField(group, "shInactiveOnAir", false);
  shDynamicPFL = NewColorField(group, "shDynamicPFL", true);
  tbBrightnessPFL = NewBrightnessSlider(group, "tbBrightnessPFL");
  shInactivePFL = NewColorField(group, "shInactivePFL", false);
  shDynamicOffAir = NewColorField(group, "shDynamicOffAir", true);
  // The table copies the pointers, so the fields above must be assigned before it is built. OFF
  // AIR has neither slider nor preview, and its null entries make the loop leave columns 2 and 3
  // empty.
  const struct {
    const char* Caption;
    TColorField* Active;
    QSlider* Brightness;
    TColorField* Preview;
  } rows[] = {{"ON AIR", shDynamicOnAir, tbBrightnessOnAir, shInactiveOnAir},
              {"PFL", shDynamicPFL, tbBrightnessPFL, shInactivePFL},
              {"OFF AIR", shDynamicOffAir, nullptr, nullptr}};
  int row = 1;
  for (const auto& entry : rows) {
    grid->addWidget(new QLabel(Translate(entry.Caption), group), row, 0);
    grid->addWidget(entry.Active, row, 1);
    if (entry.Brightness) {
      grid->addWidget(entry.Brightness, row, 2);
      grid->addWidget(entry.Preview, row, 3);
      // Captures the widget pointers by value because entry refers to the local table, which is
      // gone when the callback runs. Both the colour field and the slider use the same callback,
      // so a change to either refreshes the preview.
      const auto update = [active = entry.Active, slider = entry.Brightness, preview = entry.Preview] {
        UpdatePreview(*active, *slider, *preview);
      };
      entry.Active->SetOnChange(update);
      connect(entry.Brightness, &QSlider::valueChanged, this, update);
    }
    ++row;
  }
  grid->setColumnStretch(2, 1);
  return group;
}

QWidget* TCartwallColorsConfigPageForm::CreateFixedGroup() {
  auto* group = new QGroupBox(pnlMain);
  auto* grid = new QGridLayout(group);
  shFixedActive = NewColorField(group, "shFixedActive", true);
  shFixedInactive = NewColorField(group, "shFixedInactive", true);
  shFixedPFL = NewColorField(group, "shFixedPFL", true);
  shFixedOffAir = NewColorField(group, "shFixedOffAir", true);
  const std::pair<const char*, TColorField*> fields[] = {{"Active player", shFixedActive},
                                                         {"Inactive player", shFixedInactive},
                                                         {"PFL", shFixedPFL},
                                                         {"OFF AIR", shFixedOffAir}};
  int column = 0;
  for (const auto& [caption, field] : fields) {
    grid->addWidget(new QLabel(Translate(caption), group), 0, column);
    // The caption above uses the same column; the increment here moves on to the next pair only
    // after the field is placed.
    grid->addWidget(field, 1, column++);
  }
  return group;
}

// Reads into controls that the constructor made, so it can only run after construction. The skin
// supplies a value for each control, whichever mode is active, so switching the mode shows usable
// colours at once.
void TCartwallColorsConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  fSkin = std::make_unique<TCartwallSkin>(Instance());
  (fSkin->ColorMode == cmDynamic ? rbDynamic : rbFixed)->setChecked(true);
  shDynamicOnAir->SetColor(fSkin->DynamicColors[oamOnAir]);
  shDynamicPFL->SetColor(fSkin->DynamicColors[oamPFL]);
  shDynamicOffAir->SetColor(fSkin->DynamicColors[oamOffAir]);
  tbBrightnessOnAir->setValue(BrightnessToSliderPosition(fSkin->InactiveBrightness[oamOnAir]));
  tbBrightnessPFL->setValue(BrightnessToSliderPosition(fSkin->InactiveBrightness[oamPFL]));
  // Called explicitly because QSlider emits valueChanged only when the value differs. A new slider
  // stands at 0, so a stored factor of 1.0 would send no signal.
  UpdatePreview(*shDynamicOnAir, *tbBrightnessOnAir, *shInactiveOnAir);
  UpdatePreview(*shDynamicPFL, *tbBrightnessPFL, *shInactivePFL);
  shFixedActive->SetColor(fSkin->FixedColors[cscActive]);
  shFixedInactive->SetColor(fSkin->FixedColors[cscInactive]);
  shFixedPFL->SetColor(fSkin->FixedColors[cscPFL]);
  shFixedOffAir->SetColor(fSkin->FixedColors[cscOffAir]);
}

// Rounding is needed because most factors are inexact as floats: 0.8f is slightly above 0.8 and
// gives about 19.9999988, which a plain cast would cut to 19 instead of 20. An exact half such as
// 0.375 gives 62.5 and becomes 62.
int TCartwallColorsConfigPageForm::BrightnessToSliderPosition(float iFactor) {
  // nearbyint rounds in the default mode: to nearest, a half to the even neighbour.
  return static_cast<int>(std::nearbyint((1.0 - double(iFactor)) * 100.0));
}

// Inverse of BrightnessToSliderPosition for whole positions: 20 gives 0.8, 0 gives 1.0 and 100
// gives 0. Finer factors are not kept: 0.333 shows as 67 and is saved as 0.33.
float TCartwallColorsConfigPageForm::SliderPositionToBrightness(int iPosition) {
  return 1.0f - float(iPosition) / 100.0f;
}

void TCartwallColorsConfigPageForm::UpdatePreview(const TColorField& iActive, const QSlider& iSlider,
                                                  TColorField& ioPreview) {
  ioPreview.SetColor(ScaleColorBrightness(iActive.Color(), SliderPositionToBrightness(iSlider.value())));
}

void TCartwallColorsConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  const QString& category = kCartwallGUICategory;
  const QString& section = kCartwallGUISection;
  // Stored as the enum's key text, not its number. Whatever is not dynamic is saved as fixed.
  config.WriteString(category, section, QStringLiteral("ColorMode"),
                     TEnum<TCartwallColorMode>::ToKey(rbDynamic->isChecked() ? cmDynamic : cmFixed));
  // Colours of both modes are written regardless of the checked one, so the unused set survives a
  // save. The strings are the stored key names; renaming one would leave values saved under the
  // old name unread.
  const std::pair<const char*, TColorField*> colors[] = {
      {"DynamicPlayerColorOnAir", shDynamicOnAir}, {"DynamicPlayerColorPFL", shDynamicPFL},
      {"DynamicPlayerColorOffAir", shDynamicOffAir}, {"FixedColorActive", shFixedActive},
      {"FixedColorInactive", shFixedInactive},     {"FixedColorPFL", shFixedPFL},
      {"FixedColorOffAir", shFixedOffAir}};
  for (const auto& [key, field] : colors) config.WriteColor(category, section, QLatin1String(key), field->Color());
  // Writes the factor, not the slider position, so the stored value has the scale that FormCreate
  // reads back through the skin.
  config.WriteFloat(category, section, QStringLiteral("InactiveBrightnessOnAir"),
                    SliderPositionToBrightness(tbBrightnessOnAir->value()));
  config.WriteFloat(category, section, QStringLiteral("InactiveBrightnessPFL"),
                    SliderPositionToBrightness(tbBrightnessPFL->value()));
}
