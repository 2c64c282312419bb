/*
 * Shows a push button that fills the window and starts a stored action list. A click and the PRESS
 * command both end in ExecuteAsync of fActions. The font is held twice, as fFont for configuration
 * and height and as the button's own font for display, and SetButtonFont updates both; the caption
 * lives in the button alone. Configuration, dialog and commands use these same places, so a change
 * by command is also what GetConfig stores.
 */
#include "modules/CoreGUI/ScreenObjects/TButtonToolWindowForm.h"

#include "modules/CoreGUI/ScreenObjects/ButtonPadding.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"
#include "modules/CoreGUI/ScreenObjects/TextCommands.h"

#include "GUI/DrawingTools.h"

#include "Playlist/IActionList.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/StandardColors.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"

#include <QPushButton>
#include <QVBoxLayout>

const TFormClass& TButtonToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TButtonToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TButtonToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("Button")), ClassDescriptionAttribute(QStringLiteral("Simple Button"))});
  return info;
}

TButtonToolWindowForm::TButtonToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance),
      btnButton(new QPushButton(Translate("Button"), pnlMain)),
      fActions(iInstance) {
  btnButton->setObjectName(QStringLiteral("btnButton"));
  // A push button has a fixed height by default; the expanding policy lets it fill pnlMain
  // vertically as well.
  btnButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(btnButton);
  connect(btnButton, &QPushButton::clicked, this, [this] { fActions.ExecuteAsync(); });
  // Sets fFont and the button's font together, so both are defined before a configuration is read.
  SetButtonFont({QStringLiteral("Tahoma"), 8, 0, clWindowText});
}

QString TButtonToolWindowForm::GetCaption() {
  // A button labelled "Go" is thus listed as "Simple Button (Go)", which tells several buttons
  // apart.
  return FormatText(QStringLiteral("%s (%s)"), {TBaseToolWindowForm::GetCaption(), btnButton->text()});
}

int TButtonToolWindowForm::GetPreferredHeight() {
  // With a font of 11 pixels, the padding of 14 and a border of 2 this gives 11 + 14 + 4 = 29.
  return PointsToPixels(fFont.Size) + kButtonPadding + 2 * fBorderWidth;
}

void TButtonToolWindowForm::SetButtonFont(const TFontSettings& iFont) {
  // Assigned first, as the next line applies the stored settings to the button.
  fFont = iFont;
  ApplyPixelFont(*btnButton, fFont, QPalette::ButtonText);
}

Ref<IConfigValues> TButtonToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  values->WriteFont({}, fFont);
  values->WriteString(QStringLiteral("Caption"), btnButton->text());
  values->WriteString(QStringLiteral("Actions"), fActions.Text());
  return values;
}

void TButtonToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  TFontSettings font = fFont;
  iConfig->ReadFont({}, font);
  SetButtonFont(font);
  // Must come before the list is loaded: GetCaption, passed to Load below, includes the button's
  // text and would otherwise name the old caption.
  btnButton->setText(iConfig->ReadString(QStringLiteral("Caption"), btnButton->text()));
  fActions.Clear();
  fActions.Load(iConfig->ReadString(QStringLiteral("Actions")), GetCaption());
}

void TButtonToolWindowForm::DoExecuteCommand(const QString& iCommand) {
  // The base class sees each command first. The comparisons below are exact and case-sensitive.
  TBaseToolWindowForm::DoExecuteCommand(iCommand);
  if (iCommand == QLatin1String("PRESS")) {
    // Runs the list directly instead of clicking the button, because a click on a disabled button
    // does nothing.
    fActions.ExecuteAsync();
  } else if (iCommand == QLatin1String("ENABLE")) {
    btnButton->setEnabled(true);
  } else if (iCommand == QLatin1String("DISABLE")) {
    btnButton->setEnabled(false);
  } else if (iCommand == QLatin1String("ENABLE/DISABLE")) {
    btnButton->setEnabled(!btnButton->isEnabled());
  } else if (const std::optional<TTextCommandMatch> match = MatchTextCommand(iCommand)) {
    // A copy, taken over only if ApplyFontCommand accepts the match; a command it declines leaves
    // the button as it is.
    TFontSettings font = fFont;
    if (match->Command == tcText)
      btnButton->setText(match->Argument);
    else if (ApplyFontCommand(*match, font))
      SetButtonFont(font);
  }
}
