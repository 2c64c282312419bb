// Album art and the items' own icons in front of the titles: covers are read by the view's worker
// through the core GUI module's album art cache; the rows take the results on the main thread.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "modules/CoreGUI/ICoreGUIModule.h"

#include "GUI/PngImageTools.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TReadGuard.h"
#include "Playlist/IFilePlaylistItem.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>


namespace {

// The worker's longest sleep; a signal for new work or the view's end wakes it at once.
constexpr std::uint32_t kAlbumArtWait = 10000;
// Far beyond any icon: a huge file named as an icon is not read whole.
constexpr qint64 kMaxIconBytes = 16 * 1024 * 1024;

// The picture of the bytes in the format named by a file extension, on a transparent canvas of its
// own size; a null image when the format is unknown or the bytes do not read.
QImage LoadPicture(const QByteArray& iBytes, const QString& iFormat) {
  QImage picture;
  if (!picture.loadFromData(iBytes, iFormat.toLatin1().constData())) return {};
  if (iFormat == QLatin1String("png")) return picture;
  QImage canvas(picture.size(), QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.drawImage(QPoint(0, 0), picture);
  return canvas;
}

}  // namespace

void TPlaybackTreeView::AlbumArtWork() {
  TSimpleThread* self = TSimpleThread::Current();
  const Ref<IAlbumArtService> service = fCoreGUIModule ? fCoreGUIModule->GetAlbumArtService() : Ref<IAlbumArtService>();
  while (!self->Terminated()) {
    QString filename;
    bool pending = false;
    {
      const std::lock_guard guard(fAlbumArtLock);
      for (const auto& [name, info] : fAlbumArtWorkList)
        if (!info.WorkDone) {
          filename = name;
          pending = true;
          break;
        }
    }
    if (!pending) {
      self->WaitForEvent(kAlbumArtWait);
      continue;
    }
    bool found = false;
    QString mimeType;
    Ref<IInlineData> data;
    if (service) found = service->ExtractArtwork(filename, mimeType, data);
    const std::lock_guard guard(fAlbumArtLock);
    const auto entry = fAlbumArtWorkList.find(filename);
    // Gone: the view dropped it meanwhile, and the result with it.
    if (entry == fAlbumArtWorkList.end()) continue;
    TAlbumArtInfo& info = entry->second;
    info.WorkDone = true;
    info.HasAlbumArt = found;
    info.MimeType = mimeType;
    info.Data = data;
    fInstance->GetMessageDispatcher()->PostMessage(fMessageQueue->GetHandle(),
                                                   MakeRef<TBaseMessage>(QStringLiteral("ALBUMART_WORKDONE"), 0));
  }
}

void TPlaybackTreeView::UpdateArtwork() {
  if (!fOptions.Contains(plgoIcons) || !fOptions.Contains(plgoAlbumArt)) return;
  bool workAdded = false;
  {
    const std::lock_guard guard(fAlbumArtLock);
    ForAllItemNodes([&](TListTreeNode& ioNode) {
      TPlaylistNodeData& data = PlaylistNodeData(ioNode);
      if (data.AlbumArtProcessed || !data.Item || !data.Item->IsFile() || !data.Item->GetIconFilename().isEmpty())
        return;
      const QString filename = data.Item->AsFile()->GetFilename();
      const auto [entry, added] = fAlbumArtWorkList.try_emplace(filename);
      if (added) {
        workAdded = true;
        return;
      }
      const TAlbumArtInfo& info = entry->second;
      if (!info.WorkDone) return;
      data.AlbumArtProcessed = true;
      data.AlbumArtFound = info.HasAlbumArt;
      if (info.HasAlbumArt) {
        data.AlbumArtMimeType = info.MimeType;
        data.AlbumArtData = info.Data;
        data.IconCacheValid = false;
        RepaintNode(&ioNode);
      }
    });
    // Every row of a finished file took its result above; the entry goes now. A result that no
    // row asked for (its rows went before it arrived) goes too, or it would stay for as long as
    // the program runs.
    std::erase_if(fAlbumArtWorkList, [](const auto& iEntry) { return iEntry.second.WorkDone; });
  }
  if (workAdded) fAlbumArtWorkThread->SignalEvent();
}

void TPlaybackTreeView::PrepareNodeImage(TListTreeNode& ioNode, int iSize) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  if (data.IconCacheValid) return;
  data.IconCachePNG = nullptr;
  QImage picture;
  {
    TReadGuard guard(*data.Item);
    const QString iconFilename = data.Item->GetIconFilename();
    QByteArray bytes;
    QString format;
    if (!iconFilename.isEmpty()) {
      const QString fullName = QDir(fInstance->GetIconFolder()).absoluteFilePath(iconFilename);
      const Ref<IInlineData> iconData = data.Item->GetIconData();
      if (iconData && iconData->HasData()) {
        bytes = iconData->AsString();
      } else {
        QFile file(fullName);
        if (file.open(QIODevice::ReadOnly)) bytes = file.read(kMaxIconBytes);
      }
      format = QFileInfo(fullName).suffix();
    } else if (fOptions.Contains(plgoAlbumArt) && data.AlbumArtData) {
      bytes = data.AlbumArtData->AsString();
      if (data.AlbumArtMimeType == QLatin1String("image/png"))
        format = QStringLiteral("png");
      else if (data.AlbumArtMimeType == QLatin1String("image/jpeg") || data.AlbumArtMimeType == QLatin1String("jpeg"))
        format = QStringLiteral("jpg");
    }
    if (!format.isEmpty() && !bytes.isEmpty()) picture = LoadPicture(bytes, format);
  }
  if (!picture.isNull() && picture.height() != iSize && iSize > 0) {
    try {
      if (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_ARGB32);
      ScalePngImage(picture, int(std::lround(double(iSize) / picture.height() * picture.width())), iSize);
    } catch (const Exception&) {
      // The picture stays as it is.
    }
  }
  if (!picture.isNull()) data.IconCachePNG = MakeRef<TPngImageWrapper>(picture);
  data.IconCacheValid = true;
}

int TPlaybackTreeView::AlbumArtWorkCount() {
  const std::lock_guard guard(fAlbumArtLock);
  return int(fAlbumArtWorkList.size());
}
