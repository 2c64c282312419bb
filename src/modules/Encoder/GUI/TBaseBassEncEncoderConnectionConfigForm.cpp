/*
 * Builds the Server and Metadata pages for connections that stream to a server and moves their
 * values to and from the connection. Fields given to LinkTo with a key have no code of their own
 * in DoLoad and DoSave; the audio format and the bit rate are handled there by hand, since their
 * lists depend on the connection. Format entries carry the format's ordinal as item data, which
 * DoLoad, DoSave and UpdateControls rely on.
 */
#include "modules/Encoder/GUI/TBaseBassEncEncoderConnectionConfigForm.h"

#include "modules/Encoder/IBassEncEncoderConnection.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Must stay in ascending order, since DoLoad finds the place for an unlisted rate by walking up
// the list.
constexpr int kBitrates[] = {24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
// What an entry that is no number saves.
constexpr int kFallbackBitrate = 128;

}  // namespace

const TConfigFormClass& TBaseBassEncEncoderConnectionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseBassEncEncoderConnectionConfigForm, TBaseEncoderConnectionConfigForm>(
          QStringLiteral("TBaseBassEncEncoderConnectionConfigForm"),
          {SupportsObjectAttribute<IBassEncEncoderConnection>()});
  return info;
}

// Passes this form's own class info to the protected constructor, which derived forms can call
// with theirs.
TBaseBassEncEncoderConnectionConfigForm::TBaseBassEncEncoderConnectionConfigForm(QWidget* iOwner, void* iData,
                                                                                 const Ref<IInterface>& iObject,
                                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseBassEncEncoderConnectionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TBaseBassEncEncoderConnectionConfigForm::TBaseBassEncEncoderConnectionConfigForm(
    const TConfigFormClass& iClass, QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
    const Ref<IInstanceData>& iInstance)
    : TBaseEncoderConnectionConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  tsServer = AddPage(Translate("Server"));
  gbConnectionParameters = AddPageGroup(tsServer, Translate("Connection Parameters"), fConnectionRows);
  edHostname = NewEdit(gbConnectionParameters, "edHostname", QStringLiteral("Hostname"));
  lblHostname = new QLabel(Translate("Host name or IP:"), gbConnectionParameters);
  fConnectionRows->addRow(lblHostname, edHostname);
  edPort = new QSpinBox(gbConnectionParameters);
  edPort->setObjectName(QStringLiteral("edPort"));
  // Has to be set before a port is loaded: a QSpinBox ends at 99 by default and would cut a port
  // such as 8000 to 99.
  edPort->setRange(0, 65535);
  fConnectionRows->addRow(Translate("Port:"), edPort);
  LinkTo(edPort, QStringLiteral("Port"));

  gbStreamFormat = AddPageGroup(tsServer, Translate("Stream Format"), fFormatRows);
  cbAudioFormat = new QComboBox(gbStreamFormat);
  cbAudioFormat->setObjectName(QStringLiteral("cbAudioFormat"));
  fFormatRows->addRow(Translate("Audio Format:"), cbAudioFormat);
  cbBitrate = new QComboBox(gbStreamFormat);
  cbBitrate->setObjectName(QStringLiteral("cbBitrate"));
  for (const int rate : kBitrates) cbBitrate->addItem(QString::number(rate));
  fFormatRows->addRow(Translate("Bit rate:"), cbBitrate);
  cbMode = new QComboBox(gbStreamFormat);
  cbMode->setObjectName(QStringLiteral("cbMode"));
  // In the order of the modes' values.
  cbMode->addItems({Translate("mono"), Translate("stereo"), Translate("joint stereo")});
  fFormatRows->addRow(Translate("Mode:"), cbMode);
  LinkTo(cbMode, QStringLiteral("Mode"));
  edEncoderOptions = NewEdit(gbStreamFormat, "edEncoderOptions", QStringLiteral("EncoderOptions"));
  fFormatRows->addRow(Translate("Encoder options:"), edEncoderOptions);
  edMIMEType = NewEdit(gbStreamFormat, "edMIMEType", QStringLiteral("MIMEType"));
  fFormatRows->addRow(Translate("MIME type:"), edMIMEType);
  // Connected after edMIMEType exists, because UpdateControls shows or hides that field's row. The
  // signal also fires while DoLoad clears and fills the list.
  connect(cbAudioFormat, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });

  gbSettings = AddPageGroup(tsServer, Translate("Settings"), fSettingsRows);
  cbCountListeners = new QCheckBox(Translate("Retrieve listener count"), gbSettings);
  cbCountListeners->setObjectName(QStringLiteral("cbCountListeners"));
  fSettingsRows->addRow(cbCountListeners);
  LinkTo(cbCountListeners, QStringLiteral("CountListeners"));

  tsMetadata = AddPage(Translate("Metadata"));
  gbStreamMetadata = AddPageGroup(tsMetadata, Translate("Stream Metadata"), fMetadataRows);
  edTitle = NewEdit(gbStreamMetadata, "edTitle", QStringLiteral("Title"));
  edURL = NewEdit(gbStreamMetadata, "edURL", QStringLiteral("URL"));
  edGenre = NewEdit(gbStreamMetadata, "edGenre", QStringLiteral("Genre"));
  edDescription = NewEdit(gbStreamMetadata, "edDescription", QStringLiteral("Description"));
  edAIM = NewEdit(gbStreamMetadata, "edAIM", QStringLiteral("AIM"));
  edIRC = NewEdit(gbStreamMetadata, "edIRC", QStringLiteral("IRC"));
  edICQ = NewEdit(gbStreamMetadata, "edICQ", QStringLiteral("ICQ"));
  fMetadataRows->addRow(Translate("Title:"), edTitle);
  fMetadataRows->addRow(Translate("URL:"), edURL);
  fMetadataRows->addRow(Translate("Genre:"), edGenre);
  fMetadataRows->addRow(Translate("Description:"), edDescription);
  fMetadataRows->addRow(Translate("AIM:"), edAIM);
  fMetadataRows->addRow(Translate("IRC:"), edIRC);
  fMetadataRows->addRow(Translate("ICQ:"), edICQ);
}

// Names the edit and links it to its key in one step; the caller still has to add it to a form
// row.
QLineEdit* TBaseBassEncEncoderConnectionConfigForm::NewEdit(QWidget* iParent, const char* iName, const QString& iKey) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(QString::fromLatin1(iName));
  LinkTo(edit, iKey);
  return edit;
}

void TBaseBassEncEncoderConnectionConfigForm::DoLoad() {
  TBaseEncoderConnectionConfigForm::DoLoad();
  const Ref<IBassEncEncoderConnection> connection = Supports<IBassEncEncoderConnection>(Object());
  // Emptied first, so that loading again does not list the formats twice.
  cbAudioFormat->clear();
  const TBassStreamingFormats allowed = connection->GetAllowedAudioFormats();
  // Only allowed formats are listed, so an entry's index can differ from the ordinal in its data:
  // with just MP3 and Custom allowed, Custom stands at index 1 but carries 3.
  for (int format = 0; format < TEnum<TBassStreamingFormat>::Count(); ++format)
    if (allowed.Contains(TEnum<TBassStreamingFormat>::FromOrd(format)))
      cbAudioFormat->addItem(TEnum<TBassStreamingFormat>::ToCaption(TEnum<TBassStreamingFormat>::FromOrd(format)),
                             format);
  // findData gives -1 for a stored format that is not allowed; the maximum turns this into 0, so
  // the first allowed format is selected and a save writes that one.
  cbAudioFormat->setCurrentIndex(std::max(cbAudioFormat->findData(int(connection->GetAudioFormat())), 0));

  const QString bitrate = QString::number(connection->GetBitrate());
  if (cbBitrate->findText(bitrate) < 0) {
    // Finds the first listed rate that is not lower. For 100 the eight entries 24 to 96 are
    // passed, and the new one goes in at index 8, before 112.
    int before = 0;
    while (before < cbBitrate->count() && cbBitrate->itemText(before).toInt() < connection->GetBitrate()) ++before;
    cbBitrate->insertItem(before, bitrate);
  }
  cbBitrate->setCurrentIndex(cbBitrate->findText(bitrate));
  // Called directly as well, since the index signal does not fire when the format list was empty
  // and stays so.
  UpdateControls();
}

void TBaseBassEncEncoderConnectionConfigForm::DoSave() {
  TBaseEncoderConnectionConfigForm::DoSave();
  const Ref<IBassEncEncoderConnection> connection = Supports<IBassEncEncoderConnection>(Object());
  // With no allowed format the box is empty, and the connection keeps the format it has.
  if (cbAudioFormat->currentIndex() >= 0)
    connection->SetAudioFormat(TEnum<TBassStreamingFormat>::FromOrd(cbAudioFormat->currentData().toInt()));
  bool isNumber = false;
  // Read from the text and not from the index, because an added rate moves the later entries away
  // from their places in kBitrates.
  const int bitrate = cbBitrate->currentText().toInt(&isNumber);
  connection->SetBitrate(isNumber ? bitrate : kFallbackBitrate);
}

void TBaseBassEncEncoderConnectionConfigForm::UpdateControls() {
  // An empty box yields ordinal 0, which is not sfCustom, so the row is hidden then too.
  fFormatRows->setRowVisible(edMIMEType, cbAudioFormat->currentData().toInt() == sfCustom);
}
