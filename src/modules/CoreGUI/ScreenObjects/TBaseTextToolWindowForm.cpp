#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowForm.h"

#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "Classes/Formats/IConfigValues.h"

#include <QRegularExpression>
#include <QVBoxLayout>

#include <array>

namespace {

enum TTextCommand { tcText, tcBackgroundColor, tcFontName, tcFontSize, tcFontStyle, tcFontColor };

using TTextCommandPattern = std::pair<TTextCommand, QRegularExpression>;

// The patterns in the order they are tried.
const std::array<TTextCommandPattern, 6>& TextCommandPatterns() {
  static const std::array<TTextCommandPattern, 6> patterns = {{
      {tcText, QRegularExpression(QStringLiteral("^TEXT\\s+(.*)"))},
      {tcBackgroundColor, QRegularExpression(QStringLiteral("^BACKGROUNDCOLOR\\s+(#[0-9a-fA-F]{6})"))},
      {tcFontName, QRegularExpression(QStringLiteral("^FONTNAME\\s+(.*)"))},
      {tcFontSize, QRegularExpression(QStringLiteral("^FONTSIZE\\s+(\\d+)"))},
      {tcFontStyle, QRegularExpression(QStringLiteral("^FONTSTYLE\\s+(\\d+)"))},
      {tcFontColor, QRegularExpression(QStringLiteral("^FONTCOLOR\\s+(#[0-9a-fA-F]{6})"))}}};
  return patterns;
}

}  // namespace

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
  return pnlText->FontPixelHeight() + 2 * fBorderWidth;
}

void TBaseTextToolWindowForm::WritePanelConfig(const TTextPanel& iPanel, const QString& iPrefix,
                                               IConfigValues& oValues) {
  oValues.WriteFont(iPrefix, iPanel.TextFont());
  oValues.WriteColor(iPrefix + QStringLiteral("BackgroundColor"), iPanel.BackgroundColor());
  oValues.WriteString(iPrefix + QStringLiteral("Alignment"), AlignmentToString(iPanel.alignment()));
}

void TBaseTextToolWindowForm::ReadPanelConfig(TTextPanel& ioPanel, const QString& iPrefix, IConfigValues& iValues) {
  TFontSettings font = ioPanel.TextFont();
  iValues.ReadFont(iPrefix, font);
  ioPanel.SetTextFont(font);
  ioPanel.SetBackgroundColor(iValues.ReadColor(iPrefix + QStringLiteral("BackgroundColor"), ioPanel.BackgroundColor()));
  const Qt::Alignment horizontal = StringToAlignment(iValues.ReadString(iPrefix + QStringLiteral("Alignment"), {}),
                                                     ioPanel.alignment() & Qt::AlignHorizontal_Mask);
  ioPanel.setAlignment(horizontal | Qt::AlignVCenter);
}

Ref<IConfigValues> TBaseTextToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  WritePanelConfig(*pnlText, fConfigPrefix, *values);
  return values;
}

void TBaseTextToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  ReadPanelConfig(*pnlText, fConfigPrefix, *iConfig);
}

bool TBaseTextToolWindowForm::ExecuteTextCommand(const QString& iCommand) {
  for (const auto& [command, pattern] : TextCommandPatterns()) {
    const QRegularExpressionMatch match = pattern.match(iCommand);
    if (!match.hasMatch()) continue;
    const QString argument = match.captured(1);
    TFontSettings font = pnlText->TextFont();
    switch (command) {
      case tcText:
        SetText(argument == QLatin1String("\"\"") ? QString() : argument);
        return true;
      case tcBackgroundColor:
        pnlText->SetBackgroundColor(StrToColorDef(argument, pnlText->BackgroundColor()));
        return true;
      case tcFontName:
        font.Name = argument;
        break;
      case tcFontSize:
        font.Size = argument.toInt();
        break;
      case tcFontStyle:
        font.Style = argument.toInt();
        break;
      case tcFontColor:
        font.Color = StrToColorDef(argument, font.Color);
        break;
    }
    pnlText->SetTextFont(font);
    return true;
  }
  return false;
}
