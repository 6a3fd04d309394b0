// What the camera films: pictures and videos that the tests make, shown through the viewer at
// known unit times in each orientation; sources played once, broken files, and the live-camera
// path fed from a file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <condition_variable>
#include <thread>

#include "devices/camera/frame_source.h"
#include "devices/camera/live_camera.h"
#include "footage/footage.h"
#include "gdi/color.h"
#include "gdi/screen.h"
#include "viewer_fixture.h"

namespace {

namespace camera = sim::camera;

// The quarter of the picture a screen pixel shows, from its red and blue, and the frame from its
// green.
enum Corner { Dark, Red, Blue, Both };
struct Seen {
  Corner corner;
  int frame;
};

Seen See(uint16_t pixel) {
  const auto c = unit::gdi::ExpandRgb565(pixel);
  return {static_cast<Corner>((c.r > 128 ? 1 : 0) | (c.b > 128 ? 2 : 0)), footage::FrameOfGreen(c.g)};
}

// Five frames at ten a second: frame k shows from 100 k ms to 100 (k + 1) ms of each pass.
constexpr int kFrames = 5, kFps = 10;

std::string Registry(uint32_t rotation, uint32_t flip) {
  char text[200];
  std::snprintf(text, sizeof text,
                "REGEDIT4\n[HKEY_LOCAL_MACHINE\\AVIN]\n\"AvinRote\"=dword:%08x\n\"AvinFlag\"=dword:%08x\n", rotation,
                flip);
  return text;
}

class CameraTest : public ViewerTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = footage::Folder("camera_test");
    ASSERT_EQ(footage::WriteVideo(folder_ / "clip.avi", 160, 128, kFrames, kFps), "");
    ASSERT_EQ(footage::WriteVideo(folder_ / "clip.mkv", 176, 144, kFrames, kFps), "");
    ASSERT_EQ(footage::WritePng(folder_ / "still.png", 200, 150), "");
    ASSERT_EQ(footage::WriteJpeg(folder_ / "ntsc.jpg", 720, 480), "");
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::shared_ptr<camera::FrameSource> Open(const std::string& name, camera::SourceOptions options = {}) {
    std::string error;
    std::shared_ptr<camera::FrameSource> source = camera::OpenFile(folder_ / name, options, &error);
    EXPECT_TRUE(source) << name << ": " << error;
    return source;
  }

  // Boots with the source and the stored orientation, starts the viewer and plugs the camera in;
  // the picture is found at the unit time it returns, and the unit has not run since.
  uint64_t Film(std::shared_ptr<camera::FrameSource> source, uint32_t rotation = 0, uint32_t flip = 0) {
    sim::UnitOptions options;
    options.registry = Registry(rotation, flip);
    Boot(std::move(options));
    unit().camera().SetSource(std::move(source));
    StartViewer();
    unit().camera().PlugIn();
    Settle();
    const uint64_t found = unit().Now();
    unit().camera().PictureFound();
    return found;
  }

  void RunTo(uint64_t time) {
    ASSERT_LE(unit().Now(), time);
    unit().RunFor(time - unit().Now());
  }

  unit::gdi::Surface Screen() { return unit().kernel().Get<unit::gdi::Screen>().Compose(); }

  static inline std::filesystem::path folder_;
};

TEST_F(CameraTest, AVideoShowsTheFrameOfTheTimeSinceThePictureWasFoundAndStartsOver) {
  for (const char* file : {"clip.avi", "clip.mkv"}) {
    SCOPED_TRACE(file);
    const uint64_t found = Film(Open(file));
    Settle();  // the viewer opens and runs the pin
    ASSERT_LT(unit().Now(), found + 1000);
    // Times within a pass of 500 ms, two passes on: the frame shows from its start to the next's.
    const std::pair<uint64_t, int> steps[] = {{1000, 0}, {1099, 0}, {1100, 1}, {1250, 2}, {1499, 4},
                                              {1500, 0}, {1730, 2}, {2420, 4}};
    for (const auto& [at, frame] : steps) {
      SCOPED_TRACE(testing::Message() << "at " << at << " ms");
      RunTo(found + at);
      const unit::gdi::Surface screen = Screen();
      EXPECT_EQ(See(screen.At(200, 120)).frame, frame);
      EXPECT_EQ(See(screen.At(600, 360)).frame, frame);
    }
  }
}

TEST_F(CameraTest, EverySourceIsTurnedAndMirroredAsThePinSays) {
  struct Case {
    uint32_t rotation, flip;
    Corner topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {0, 0, Dark, Red, Blue, Both}, {0, 1, Red, Dark, Both, Blue}, {1, 0, Blue, Dark, Both, Red},
      {1, 1, Dark, Blue, Red, Both}, {2, 0, Both, Blue, Red, Dark}, {2, 1, Blue, Both, Dark, Red},
      {3, 0, Red, Both, Dark, Blue}, {3, 1, Both, Red, Blue, Dark},
  };
  for (const char* file : {"clip.avi", "still.png", "ntsc.jpg"}) {
    const bool video = std::string(file) == "clip.avi";
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << file << " rotation " << c.rotation << " flip " << c.flip);
      const uint64_t found = Film(Open(file), c.rotation, c.flip);
      Settle();
      RunTo(found + 1350);  // frame 3 of a video
      const unit::gdi::Surface screen = Screen();
      const int frame = video ? 3 : 0;
      const Seen seen[] = {See(screen.At(100, 60)), See(screen.At(700, 60)), See(screen.At(100, 420)),
                           See(screen.At(700, 420))};
      EXPECT_EQ(seen[0].corner, c.topLeft);
      EXPECT_EQ(seen[1].corner, c.topRight);
      EXPECT_EQ(seen[2].corner, c.bottomLeft);
      EXPECT_EQ(seen[3].corner, c.bottomRight);
      for (const Seen& s : seen) EXPECT_EQ(s.frame, frame);
    }
  }
}

TEST_F(CameraTest, AVideoPlayedOnceEndsAsALostPictureAtItsEnd) {
  camera::SourceOptions once;
  once.once = true;
  const uint64_t found = Film(Open("clip.avi", once));
  RunTo(found + 450);
  EXPECT_TRUE(Logged(u"Has Signal"));
  EXPECT_FALSE(Logged(u"NO Signal"));
  EXPECT_EQ(See(Screen().At(200, 120)).frame, 4);
  // The unit settles only once the decoder's thread has seen the end.
  EXPECT_TRUE(Settle());
  EXPECT_EQ(TimeOf(u"NO Signal"), found + 500);
  EXPECT_FALSE(unit().camera().picture());

  // Found again, it plays from the start.
  const uint64_t again = unit().Now();
  unit().camera().PictureFound();
  RunTo(again + 150);
  EXPECT_EQ(See(Screen().At(200, 120)).frame, 1);
}

TEST_F(CameraTest, TheStandardComesFromTheSourceOrTheSetting) {
  EXPECT_EQ(Open("still.png")->standard(), camera::Standard::Pal);
  EXPECT_EQ(Open("ntsc.jpg")->standard(), camera::Standard::Ntsc);
  camera::SourceOptions ntsc;
  ntsc.standard = camera::Standard::Ntsc;
  auto clip = Open("clip.avi", ntsc);
  EXPECT_EQ(clip->standard(), camera::Standard::Ntsc);
  EXPECT_NE(clip->Describe().find("NTSC 720 x 480"), std::string::npos) << clip->Describe();
  ASSERT_EQ(footage::WriteVideo(folder_ / "thirty.avi", 64, 48, 3, 30), "");
  EXPECT_EQ(Open("thirty.avi")->standard(), camera::Standard::Ntsc);
}

TEST_F(CameraTest, AFileThatCannotBeShownIsRefusedWithTheReason) {
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  };
  std::ifstream png(folder_ / "still.png", std::ios::binary);
  const std::string pngBytes((std::istreambuf_iterator<char>(png)), {});
  std::ifstream avi(folder_ / "clip.avi", std::ios::binary);
  const std::string aviBytes((std::istreambuf_iterator<char>(avi)), {});
  // A PNG header that claims a size of its own (with its checksum): refused before anything is
  // allocated for it.
  auto claiming = [&](uint32_t width, uint32_t height) {
    std::string bytes = pngBytes.substr(0, 33);
    for (auto [at, value] : {std::pair{16, width}, std::pair{20, height}})
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    uint32_t crc = 0xFFFFFFFF;
    for (int i = 12; i < 29; ++i) {
      crc ^= static_cast<uint8_t>(bytes[i]);
      for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes + pngBytes.substr(33);
  };
  std::string noise(4096, '\0');
  uint32_t state = 1;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  write("empty.png", "");
  write("text.mp4", "this is not a video\n");
  write("cut.png", pngBytes.substr(0, pngBytes.size() / 2));
  write("huge.png", claiming(20000, 20000));
  write("wide.png", claiming(8192, 4883));
  write("noise.bin", noise);
  write("marker.jpg", "\xFF\xD8");
  write("bad.jpg", std::string("\xFF\xD8\xFF\xE0") + std::string(64, 'x'));
  write("cut.avi", aviBytes.substr(0, 300));
  std::filesystem::create_directories(folder_ / "folder.png");
  const std::pair<const char*, const char*> cases[] = {
      {"missing.png", "no such file"},
      {"folder.png", "not a file"},
      {"empty.png", "not a picture or video"},
      {"text.mp4", "not a picture or video"},
      {"cut.png", "PNG picture cannot be decoded"},
      {"huge.png", "too large (20000 x 20000; at most 8192 on a side)"},
      {"wide.png", "too large (8192 x 4883; at most 40 million pixels)"},
      {"noise.bin", "not a picture or video that can be read"},
      {"marker.jpg", "not a picture or video that can be read"},
      {"bad.jpg", "JPEG picture cannot be decoded"},
      {"cut.avi", "video"},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(camera::OpenFile(folder_ / name, {}, &error), nullptr);
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

// The live path fed from a file: each frame is let through when the test says, and the end of
// the file is the camera lost.
class FileCapture final : public camera::Capture {
 public:
  explicit FileCapture(std::unique_ptr<camera::FrameSource> file) : file_(std::move(file)) {}
  bool Next(camera::RgbPicture& frame, std::string* error) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return allowed_ > served_ || stopped_; });
    if (stopped_ || served_ >= kFrames) {
      *error = "the file ended";
      return false;
    }
    unit::gdi::Surface picture(camera::kFrameWidth, 576);
    if (!file_->Draw(static_cast<uint64_t>(served_++), picture, error)) return false;
    frame.width = picture.width();
    frame.height = picture.height();
    frame.rgb.clear();
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const auto c = unit::gdi::ExpandRgb565(picture.At(x, y));
        frame.rgb.insert(frame.rgb.end(), {c.r, c.g, c.b});
      }
    return true;
  }
  void Stop() override {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }
  void Allow(int frames) {
    std::lock_guard lock(mutex_);
    allowed_ += frames;
    changed_.notify_all();
  }

 private:
  std::unique_ptr<camera::FrameSource> file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int allowed_ = 0, served_ = 0;
  bool stopped_ = false;
};

// Waits for the capture's thread to hand over what the test let through; a bound on wall time
// only keeps a broken build from hanging.
template <class Condition>
bool Eventually(Condition condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST_F(CameraTest, ALiveCameraIsPluggedInWhenOpenFindsThePictureWithItsFirstFrameAndLosesItAtTheEnd) {
  std::string error;
  auto file = camera::OpenFile(folder_ / "clip.avi", {}, &error);
  ASSERT_TRUE(file) << error;
  auto capture = std::make_unique<FileCapture>(std::move(file));
  FileCapture* feed = capture.get();
  std::shared_ptr<sim::LiveSource> live = camera::LiveCamera(std::move(capture), "clip.avi", camera::Standard::Pal);
  Boot();
  unit().camera().SetSource(live);
  StartViewer();

  unit().camera().Poll();
  Settle();
  EXPECT_TRUE(Logged(u"Plug In"));
  EXPECT_FALSE(unit().camera().picture());

  feed->Allow(1);
  ASSERT_TRUE(Eventually([&] { return live->state() == sim::LiveSource::State::Picture; }));
  unit().camera().Poll();
  Settle();
  EXPECT_TRUE(Logged(u"Has Signal"));
  EXPECT_EQ(unit().multimedia()->pin(), sim::mdk::PinState::Running);
  EXPECT_EQ(See(Screen().At(200, 120)).frame, 0);

  feed->Allow(2);
  ASSERT_TRUE(Eventually([&] { return live->FrameAt(0) == 3u; }));
  EXPECT_EQ(See(Screen().At(600, 360)).frame, 2);
  EXPECT_EQ(See(Screen().At(600, 360)).corner, Both);

  feed->Allow(kFrames);
  ASSERT_TRUE(Eventually([&] { return live->state() == sim::LiveSource::State::Lost; }));
  unit().camera().Poll();
  Settle();
  EXPECT_TRUE(Logged(u"NO Signal"));
  EXPECT_NE(live->Describe().find("the file ended"), std::string::npos) << live->Describe();
}

TEST_F(CameraTest, AFileNameIsAFileWhateverItLooksLike) {
  // FFmpeg would take these for its protocols; the camera reads the file of that name, also when
  // it is named relative to the current folder as a command line names it.
  ASSERT_EQ(footage::WriteVideo(folder_ / "concat:clip.mkv", 64, 48, 2, 10), "");
  const auto was = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  std::string error;
  EXPECT_NE(camera::OpenFile("concat:clip.mkv", {}, &error), nullptr) << error;
  std::filesystem::current_path(was);
  EXPECT_EQ(camera::OpenFile("http://localhost/clip.mkv", {}, &error), nullptr);
  EXPECT_EQ(error, "no such file");
}

TEST_F(CameraTest, AUnitBootedWithFootageFilmsItOrSaysWhyNot) {
  sim::UnitOptions options;
  options.camera.path = folder_ / "still.png";
  options.camera.standard = sim::CameraFootage::Standard::Ntsc;
  Boot(options);
  EXPECT_FALSE(unit().fault());
  EXPECT_EQ(unit().camera().source().Describe(), "still.png (still picture, 200 x 150, NTSC 720 x 480)");
  options.camera.path = folder_ / "none.png";
  Boot(options);
  ASSERT_TRUE(unit().fault());
  EXPECT_EQ(unit().fault()->message, "camera: " + (folder_ / "none.png").string() + ": no such file");
}

TEST(LiveCamera, ADeviceThatIsNotThereIsSaidToBeMissing) {
  std::string error;
  EXPECT_EQ(camera::OpenV4l2("/dev/video-not-there", camera::Standard::Pal, &error), nullptr);
  EXPECT_EQ(error, "no such video device");
  EXPECT_TRUE(camera::IsVideoDevice("/dev/video7"));
  EXPECT_FALSE(camera::IsVideoDevice("clip.avi"));
}

}  // namespace
