#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

class IStrings;

// The factory class of a playlist importer or exporter, registered in the class factory under the
// importer's or the exporter's interface GUID; the factory class's CreateInstance makes the
// importer or exporter. The playlist model provides the classes.
class IFileStorageClass : public virtual IInterface {
public:
  static constexpr TGUID IID = "{FCB6EDF8-98A7-4556-B005-F2F313C1B108}"_guid;

  // The file extensions of the format, in lower case and without the point.
  virtual Ref<IStrings> GetExtensions() = 0;
  // One "description=mask" line per entry of a file dialog's filter.
  virtual Ref<IStrings> GetFileFilter() = 0;
  // Whether one of the extensions equals iExtension (without the point) ignoring letter case.
  virtual bool SupportsExtension(const QString& iExtension);
  // The first extension; empty text for a format without one.
  virtual QString GetDefaultExtension();
};

// The interface GUIDs under which playlist importers and exporters are registered (the IIDs of
// the playlist model's IPlaylistImporter and IPlaylistExporter).
inline constexpr TGUID kPlaylistImporterGUID = "{1136BC59-4818-45FC-8081-BB6BBC121E17}"_guid;
inline constexpr TGUID kPlaylistExporterGUID = "{D843028E-068C-4B91-8064-EB89D5413EFA}"_guid;
