#pragma once

#include "DB/Exchange/TBaseDBImporter.h"

class ISXMLNode;

// The song and link XML exports of the GSelector scheduler. Each record's media element names the
// file: an item the library holds is updated (reported when changed), another file becomes a new
// file item. Ramps, hook and end type come from the media element; further attributes from the
// XPaths of category "Trevalon", section "GSelectorImportAttributes" (name=XPath relative to the
// record; the name "$ICONFILENAME" sets the icon file instead).
class TBaseGSelectorDBImporter : public TBaseDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDBImporter::TBaseDBImporter;

  void ImportWithCallback(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                          const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                          const Ref<IProgressIndicator>& iProgress) override;

protected:
  // The XPath of the records.
  virtual QString RecordPath() = 0;
  // Artist, title and type of the record.
  virtual void ApplyTexts(const Ref<ISXMLNode>& iRecord, const Ref<IPlaylistItem>& iItem) = 0;
};

// Songs ("/gs_root:GSelector/gs_s:Song"): artist and title where the record has them.
class TGSelectorDBImporter : public TBaseGSelectorDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseGSelectorDBImporter::TBaseGSelectorDBImporter;

protected:
  QString RecordPath() override;
  void ApplyTexts(const Ref<ISXMLNode>& iRecord, const Ref<IPlaylistItem>& iItem) override;
};

// Links ("/gs_root:GSelector/gs_l:Link"): jingles without artist.
class TGSelectorLinkDBImporter : public TBaseGSelectorDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseGSelectorDBImporter::TBaseGSelectorDBImporter;

protected:
  QString RecordPath() override;
  void ApplyTexts(const Ref<ISXMLNode>& iRecord, const Ref<IPlaylistItem>& iItem) override;
};
