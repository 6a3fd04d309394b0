#include "devices/camera/still_picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "devices/camera/scaler.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace sim::camera {
namespace {

bool WithinLimits(uint64_t width, uint64_t height, uint64_t maxPixels, std::string* error) {
  if (width == 0 || height == 0) {
    *error = "the picture is empty";
    return false;
  }
  if (const std::string limit = LimitPassed(width, height, maxPixels); !limit.empty()) {
    *error = "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + "; " + limit + ")";
    return false;
  }
  return true;
}

std::optional<RgbPicture> DecodePng(std::span<const uint8_t> bytes, uint64_t maxPixels, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    *error = std::string("not a readable PNG picture: ") + image.message;
    return std::nullopt;
  }
  if (!WithinLimits(image.width, image.height, maxPixels, error)) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  RgbPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, picture.rgb.data(), 0, nullptr)) {
    *error = std::string("the PNG picture cannot be decoded: ") + image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  png_image_free(&image);
  return picture;
}

// libjpeg reports errors through a callback that must not return: it jumps back to the decoder.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

void JpegFail(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->back, 1);
}

void JpegWarning(j_common_ptr info, int level) {
  // Corrupt data is decoded as far as it goes, as a viewer would; only hard errors stop it.
  (void)info;
  (void)level;
}

// Kept free of objects with destructors: the error path leaves it with longjmp.
bool DecodeJpegInto(std::span<const uint8_t> bytes, uint64_t maxPixels, RgbPicture* picture, std::string* error) {
  jpeg_decompress_struct info;
  JpegError failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFail;
  failure.manager.emit_message = JpegWarning;
  failure.message[0] = 0;
  if (setjmp(failure.back)) {
    jpeg_destroy_decompress(&info);
    error->assign("the JPEG picture cannot be decoded: ").append(failure.message);
    return false;
  }
  jpeg_create_decompress(&info);
  // Progressive pictures keep every coefficient; this bounds what a hostile one can ask for.
  info.mem->max_memory_to_use = 512l << 20;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!WithinLimits(info.image_width, info.image_height, maxPixels, error)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  picture->width = static_cast<int>(info.output_width);
  picture->height = static_cast<int>(info.output_height);
  picture->rgb.resize(static_cast<size_t>(picture->width) * picture->height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture->rgb.data() + static_cast<size_t>(info.output_scanline) * picture->width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

class Still final : public FrameSource {
 public:
  Still(RgbPicture picture, std::string name, const SourceOptions& options)
      : picture_(std::move(picture)), name_(std::move(name)) {
    // A picture of 480 lines is taken as an NTSC camera's, anything else as PAL.
    standard_ = options.standard.value_or(picture_.height == 480 ? Standard::Ntsc : Standard::Pal);
    frame_ = PaddedRgbFrame(picture_.rgb.data(), picture_.width, picture_.height);
    picture_.rgb = {};
  }

  std::string Describe() const override {
    return name_ + " (still picture, " + std::to_string(picture_.width) + " x " + std::to_string(picture_.height) +
           ", " + StandardName(standard_) + ")";
  }
  Standard standard() const override { return standard_; }
  std::optional<uint64_t> FrameAt(uint64_t) override { return 0; }

  bool Draw(uint64_t, unit::gdi::Surface& out, std::string* error) override {
    if (!frame_) {
      *error = "no memory for the picture";
      return false;
    }
    const AVFrame* frame = scaler_.ToFrame(*frame_, standard_, error);
    return frame && scaler_.ToPin(*frame, out, error);
  }

 private:
  RgbPicture picture_;
  std::string name_;
  Standard standard_ = Standard::Pal;
  FramePtr frame_;  // the picture's pixels, padded for the scaler
  Scaler scaler_;
};

}  // namespace

bool IsPng(std::span<const uint8_t> bytes) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<RgbPicture> DecodeStill(std::span<const uint8_t> bytes, std::string* error, uint64_t maxPixels) {
  if (IsPng(bytes)) return DecodePng(bytes, maxPixels, error);
  if (IsJpeg(bytes)) {
    RgbPicture picture;
    if (!DecodeJpegInto(bytes, maxPixels, &picture, error)) return std::nullopt;
    return picture;
  }
  *error = "neither a PNG nor a JPEG picture";
  return std::nullopt;
}

std::unique_ptr<FrameSource> StillSource(RgbPicture picture, std::string name, const SourceOptions& options) {
  return std::make_unique<Still>(std::move(picture), std::move(name), options);
}

}  // namespace sim::camera
