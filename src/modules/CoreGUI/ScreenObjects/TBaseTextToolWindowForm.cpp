/*
 * Keeps one text panel filling the window and routes text, look, configuration and commands to it.
 * The panel itself holds the text, font, colour and alignment, with no second copy in the window,
 * so configuration is read from and written to the panel directly. GetConfig and SetConfig let the
 * base class go first and then handle the panel's keys under fConfigPrefix. Text commands end in
 * the same panel setters.
 */
#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowForm.h"

#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"
#include "modules/CoreGUI/ScreenObjects/TextCommands.h"

#include "Classes/Formats/IConfigValues.h"

#include <QVBoxLayout>

const TFormClass& TBaseTextToolWindowForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TBaseTextToolWindowForm, TBaseToolWindowForm>(QStringLiteral("TBaseTextToolWindowForm"), {});
  return info;
}

TBaseTextToolWindowForm::TBaseTextToolWindowForm(const TFormClass& iClass, QWidget* iOwner,
                                                 const Ref<IInstanceData>& iInstance,
                                                 const QString& iConfigPrefix)
    : TBaseToolWindowForm(iClass, iOwner, iInstance), fConfigPrefix(iConfigPrefix), pnlText(new TTextPanel(pnlMain)) {
  pnlText->setObjectName(QStringLiteral("pnlText"));
  // Without margins the panel reaches the edges of pnlMain, which GetPreferredHeight relies on: it
  // adds the border but no layout margin.
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlText);
}

QString TBaseTextToolWindowForm::Text() const {
  return pnlText->text();
}

void TBaseTextToolWindowForm::SetText(const QString& iText) {
  pnlText->setText(iText);
}

int TBaseTextToolWindowForm::GetPreferredHeight() {
  // With a font 13 pixels high and a border of 2 this gives 13 + 2 * 2 = 17.
  return pnlText->FontPixelHeight() + 2 * fBorderWidth;
}

void TBaseTextToolWindowForm::WritePanelConfig(const TTextPanel& iPanel, const QString& iPrefix,
                                               IConfigValues& oValues) {
  // The prefix goes straight before the key without a separator: an empty one gives "Alignment",
  // "Second" would give "SecondAlignment". ReadPanelConfig must build the same names.
  oValues.WriteFont(iPrefix, iPanel.TextFont());
  oValues.WriteColor(iPrefix + QStringLiteral("BackgroundColor"), iPanel.BackgroundColor());
  oValues.WriteString(iPrefix + QStringLiteral("Alignment"), AlignmentToString(iPanel.alignment()));
}

void TBaseTextToolWindowForm::ReadPanelConfig(TTextPanel& ioPanel, const QString& iPrefix, IConfigValues& iValues) {
  TFontSettings font = ioPanel.TextFont();
  iValues.ReadFont(iPrefix, font);
  ioPanel.SetTextFont(font);
  ioPanel.SetBackgroundColor(iValues.ReadColor(iPrefix + QStringLiteral("BackgroundColor"), ioPanel.BackgroundColor()));
  // The mask takes the vertical bits off the fallback, so horizontal holds one axis only. A panel
  // at AlignRight | AlignBottom without a usable key gives AlignRight here and ends as AlignRight
  // | AlignVCenter below.
  const Qt::Alignment horizontal = StringToAlignment(iValues.ReadString(iPrefix + QStringLiteral("Alignment"), {}),
                                                     ioPanel.alignment() & Qt::AlignHorizontal_Mask);
  ioPanel.setAlignment(horizontal | Qt::AlignVCenter);
}

Ref<IConfigValues> TBaseTextToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  // Adds to the object the base returned, so one set of values holds the keys of both classes.
  WritePanelConfig(*pnlText, fConfigPrefix, *values);
  return values;
}

void TBaseTextToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  ReadPanelConfig(*pnlText, fConfigPrefix, *iConfig);
}

bool TBaseTextToolWindowForm::ExecuteTextCommand(const QString& iCommand) {
  const std::optional<TTextCommandMatch> match = MatchTextCommand(iCommand);
  if (!match) return false;
  if (match->Command == tcText) {
    SetText(match->Argument);
  } else if (match->Command == tcBackgroundColor) {
    // The current colour is the default for the conversion. The command counts as handled whatever
    // its argument was.
    pnlText->SetBackgroundColor(StrToColorDef(match->Argument, pnlText->BackgroundColor()));
  } else {
    // Every match other than the two above is taken as a font command, so a new command kind needs
    // its own branch before this one.
    TFontSettings font = pnlText->TextFont();
    ApplyFontCommand(*match, font);
    pnlText->SetTextFont(font);
  }
  return true;
}
