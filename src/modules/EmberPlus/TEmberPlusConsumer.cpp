/*
 * Connects the stream reader, the tree and the sender into one protocol endpoint. Received bytes
 * go through the reader into the tree; each node the tree adds comes back as a directory request,
 * and that request's answer feeds the reader again until the whole tree is known. Writing a value
 * looks the parameter up in this tree, so it works only for parameters already reported.
 */
#include "modules/EmberPlus/TEmberPlusConsumer.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/EmberPlus/S101Framing.h"
#include "Classes/EmberPlus/TGlowOutput.h"

TEmberPlusConsumer::TEmberPlusConsumer() : fTree(std::make_unique<TGlowTree>()) {
  fTree->OnEnumerateNode = [this](const GlowPath& iPath) { RequestDirectory(iPath); };
  fTree->OnTreeChanged = [this] {
    // The handler is tested when the event fires, not here, so the owner can assign it after
    // construction.
    if (OnTreeChanged) OnTreeChanged();
  };
  fTree->OnParameterChanged = [this](TGlowTreeParameter* iParameter) {
    if (OnParameterChanged) OnParameterChanged(iParameter);
  };
  fTree->OnElementReceived = [this](TBaseGlowTreeElement* iElement) {
    if (OnElementReceived) OnElementReceived(iElement);
  };
  fGlowReader = std::make_unique<TGlowReader>(
      [this](const GlowNode& iNode, int iFields, const GlowPath& iPath) {
        // The options are read for each record, so a change applies to later records and leaves
        // texts already in the tree as they are.
        fTree->NodeReceived(iNode, iFields, fDecodeOptions, iPath);
      },
      [this](const GlowParameter& iParameter, int iFields, const GlowPath& iPath) {
        fTree->ParameterReceived(iParameter, iFields, fDecodeOptions, iPath);
      });
  fGlowReader->onOtherPackageReceived = [this](const QByteArray& iPackage) { OtherPackageReceived(iPackage); };
}

void TEmberPlusConsumer::DataReceived(const QByteArray& iData) {
  fGlowReader->ReadBytes(iData);
}

void TEmberPlusConsumer::RequestDirectory(const GlowPath& iPath) {
  // Without a sender the walk simply stops at this node; nothing is queued for later.
  if (!OnSendBytes) return;
  TGlowOutput output;
  output.BeginPackage(true);
  output.WriteQualifiedCommand(GlowCommand{GlowCommandType_GetDirectory}, iPath);
  const QByteArray bytes = output.FinishPackage();
  if (!bytes.isEmpty()) OnSendBytes(bytes);
}

void TEmberPlusConsumer::OtherPackageReceived(const QByteArray& iPackage) {
  // The size test comes first because bytes 0 to 2 are read here and below. Packages other than a
  // keep-alive request are dropped without an error.
  if (iPackage.size() < 3 || std::uint8_t(iPackage[1]) != kS101MessageEmber ||
      std::uint8_t(iPackage[2]) != kS101CommandKeepAliveRequest)
    return;
  // The request's first byte is passed on to build the response.
  if (OnSendBytes) OnSendBytes(EmberFramingKeepAliveResponse(std::uint8_t(iPackage[0])));
}

void TEmberPlusConsumer::SetParameterValue(const QString& iIDPath, const QString& iValue) {
  const TGlowTreeParameter* parameter = fTree->TryFindParameterByIDPath(iIDPath);
  if (!parameter) throw Exception(FormatText(Translate("Unknown parameter: %s"), {iIDPath}));
  GlowParameter record;
  // The type comes from the value last reported, not from the look of the text: "1" is sent as an
  // integer, a real, a string or a boolean accordingly.
  switch (parameter->ParameterType()) {
    case GlowParameterType_Integer: {
      bool ok = false;
      // Surrounding blanks are accepted and fractions are not: " 12 " gives 12, while "12.5"
      // raises.
      const int value = iValue.trimmed().toInt(&ok);
      if (!ok) throw EConvertError(FormatText(Translate("'%s' is not a valid integer value"), {iValue}));
      record.Value.Flag = GlowParameterType_Integer;
      record.Value.Integer = value;
      break;
    }
    case GlowParameterType_Real:
      record.Value.Flag = GlowParameterType_Real;
      record.Value.Real = StrToFloatInvariant(iValue);
      break;
    case GlowParameterType_String:
      record.Value.Flag = GlowParameterType_String;
      record.Value.String = EncodeGlowText(iValue, fDecodeOptions);
      break;
    case GlowParameterType_Boolean:
      record.Value.Flag = GlowParameterType_Boolean;
      // Any other text, including one with blanks around it, means false rather than an error.
      record.Value.Boolean = iValue.toLower() == QLatin1String("true") || iValue == QLatin1String("1");
      break;
    default:
      throw Exception(Translate("Unsupported parameter type"));
  }
  TGlowOutput output;
  output.BeginPackage(true);
  // Only the value field is flagged, and the parameter is addressed by its number path. The local
  // tree is not touched; it follows when the provider reports the value.
  output.WriteQualifiedParameter(record, GlowFieldFlag_Value, parameter->Path());
  const QByteArray bytes = output.FinishPackage();
  if (!bytes.isEmpty() && OnSendBytes) OnSendBytes(bytes);
}
