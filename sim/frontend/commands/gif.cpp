#include "commands/gif.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace unitsim {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

Rgb ToRgb(uint16_t pixel) {
  const uint8_t r = static_cast<uint8_t>((pixel >> 11) & 0x1F), g = static_cast<uint8_t>((pixel >> 5) & 0x3F),
                b = static_cast<uint8_t>(pixel & 0x1F);
  return Rgb{static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
             static_cast<uint8_t>((b << 3) | (b >> 2))};
}

bool Same(const Pixels& a, const Pixels& b) {
  return a.width == b.width && a.height == b.height && a.rgb565 == b.rgb565;
}

}  // namespace

struct GifWriter::File {
  GifFileType* gif = nullptr;
};

std::unique_ptr<GifWriter> GifWriter::Open(const std::filesystem::path& file, int rate, std::string* error) {
  auto writer = std::unique_ptr<GifWriter>(new GifWriter);
  writer->path_ = file;
  writer->intervalMs_ = static_cast<uint64_t>(1000 / std::clamp(rate, 1, 50));
  writer->file_ = std::make_unique<File>();
  int code = 0;
  // Made as any other file of the user's (giflib's own open keeps it to its owner).
  const int handle = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (handle < 0) {
    *error = file.string() + ": cannot write the GIF (" + std::strerror(errno) + ")";
    return nullptr;
  }
  writer->file_->gif = EGifOpenFileHandle(handle, &code);
  if (!writer->file_->gif) {
    close(handle);
    *error = file.string() + ": cannot write the GIF (" + GifErrorString(code) + ")";
    return nullptr;
  }
  return writer;
}

GifWriter::~GifWriter() {
  if (file_ && file_->gif) {
    int code = 0;
    EGifCloseFile(file_->gif, &code);
  }
}

// One image: its own colour table, exact when the screen has at most 256 colours, otherwise
// giflib's quantizer; `shownMs` becomes its delay.
bool GifWriter::Put(const Pixels& frame, uint64_t shownMs) {
  GifFileType* gif = file_->gif;
  const int width = frame.width, height = frame.height;
  if (frames_ == 0) {
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_ERROR) return false;
    // Played in a loop.
    static const GifByteType kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof kLoop, kLoop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
      return false;
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  control.DelayTime = static_cast<int>(std::clamp<uint64_t>((shownMs + 5) / 10, 2, 65535));
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR) return false;

  const size_t count = static_cast<size_t>(width) * height;
  std::vector<GifByteType> indices(count);
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  if (!map) return false;
  std::unordered_map<uint16_t, GifByteType> exact;
  for (size_t i = 0; i < count && exact.size() <= 256; ++i) {
    const uint16_t pixel = frame.rgb565[i];
    auto [it, added] = exact.try_emplace(pixel, static_cast<GifByteType>(exact.size()));
    if (added && exact.size() <= 256) {
      const Rgb rgb = ToRgb(pixel);
      map->Colors[it->second] = GifColorType{rgb.r, rgb.g, rgb.b};
    }
    indices[i] = it->second;
  }
  if (exact.size() > 256) {
    std::vector<GifByteType> r(count), g(count), b(count);
    for (size_t i = 0; i < count; ++i) {
      const Rgb rgb = ToRgb(frame.rgb565[i]);
      r[i] = rgb.r;
      g[i] = rgb.g;
      b[i] = rgb.b;
    }
    int size = 256;
    if (GifQuantizeBuffer(width, height, &size, r.data(), g.data(), b.data(), indices.data(), map->Colors) ==
        GIF_ERROR) {
      GifFreeMapObject(map);
      return false;
    }
  }
  const bool ok = EGifPutImageDesc(gif, 0, 0, width, height, false, map) != GIF_ERROR;
  GifFreeMapObject(map);
  if (!ok) return false;
  for (int y = 0; y < height; ++y)
    if (EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * width, width) == GIF_ERROR) return false;
  ++frames_;
  return true;
}

void GifWriter::Offer(const Pixels& screen, uint64_t time) {
  if (!error_.empty() || screen.rgb565.empty() || !file_->gif) return;
  if (havePending_ && (Same(screen, pending_) || time < pendingTime_ + intervalMs_)) return;
  if (havePending_ && !Put(pending_, time - pendingTime_)) {
    error_ = path_.string() + ": cannot write a frame (" + GifErrorString(file_->gif->Error) + ")";
    return;
  }
  pending_ = screen;
  pendingTime_ = time;
  havePending_ = true;
}

bool GifWriter::Close(const Pixels& screen, uint64_t time, std::string* error) {
  if (!file_->gif) return error_.empty();
  // The last screen stays a second before the loop begins again.
  if (error_.empty() && havePending_ && !Same(screen, pending_)) {
    if (!Put(pending_, std::max<uint64_t>(time - pendingTime_, 20))) error_ = path_.string() + ": cannot write a frame";
    pending_ = screen;
  } else if (!havePending_) {
    pending_ = screen;
  }
  if (error_.empty() && !pending_.rgb565.empty() && !Put(pending_, 1000))
    error_ = path_.string() + ": cannot write a frame";
  int code = 0;
  if (EGifCloseFile(file_->gif, &code) == GIF_ERROR && error_.empty())
    error_ = path_.string() + ": cannot close the GIF (" + GifErrorString(code) + ")";
  file_->gif = nullptr;
  if (!error_.empty()) *error = error_;
  return error_.empty();
}

}  // namespace unitsim
