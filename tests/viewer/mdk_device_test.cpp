// The multimedia device "MDK1:" on its own: the checks it makes of every request record, the pin
// states it keeps and the picture it draws on the video plane.
#include <gtest/gtest.h>

#include <cstring>

#include "devices/mdk/mdk_device.h"
#include "gdi/color.h"
#include "gdi/screen.h"
#include "kernel/kernel.h"
#include "wince.h"

namespace {

using sim::mdk::Device;

// One request record laid out as the device reads it; the payload pointer names byte 16 of this
// record, as the device expects.
struct Record {
  // Bytes 0 to 15 are the header (channel, code, 16-bit payload length, payload pointer) and the
  // payload starts at byte 16. The array starts zeroed, so a field that a test does not set goes
  // out as 0.
  alignas(4) uint8_t bytes[1024] = {};

  // Builds a header meant to pass the device's checks, so a test only has to change what it is
  // about. The pointer written is the address inside this very object: a copy would still name the
  // payload of the original, which is why records are passed by reference.
  Record(uint32_t channel, uint32_t code) {
    Put32(0, channel);
    Put32(4, code);
    // The length goes with the channel: 56 for the pin requests on channel 0, 52 for the display
    // requests on channel 1.
    Put16(8, channel == 0 ? 56 : 52);
    // The field holds 32 bits, so on a 64-bit host only the low half of the address is kept.
    Put32(12, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bytes + 16)));
  }
  // memcpy writes at any offset without an alignment rule, in the byte order of the host.
  void Put32(size_t at, uint32_t v) { std::memcpy(bytes + at, &v, 4); }
  void Put16(size_t at, uint16_t v) { std::memcpy(bytes + at, &v, 2); }
  // Pin block fields, at their offsets within the payload.
  Record& Size(uint16_t w, uint16_t h) {
    Put16(16 + 26, w);
    Put16(16 + 28, h);
    return *this;
  }
  // Neither value is checked or masked here, so a test can send a rotation past 3 and see what the
  // device makes of it.
  Record& Turn(uint32_t rotation, uint32_t flip) {
    Put32(16 + 36, rotation);
    Put32(16 + 40, flip);
    return *this;
  }
};

class MdkDevice : public ::testing::Test {
 protected:
  // The kernel is declared first because the two members below are built from it; they are also
  // destroyed before it.
  unit::Kernel kernel;
  unit::Attachment shell{kernel, u"shell.exe"};
  Device device{kernel};

  bool Send(Record& record, uint32_t* error = nullptr) {
    // Starts at a value no test expects, so a call that leaves the error unwritten does not pass
    // for one that reported it.
    uint32_t e = 0xDEAD;
    bool ok = device.IoControl(sim::mdk::kIoctlRequest, record.bytes, 1024, nullptr, 0, nullptr, &e);
    if (error) *error = e;
    return ok;
  }
  // Each call builds a fresh record, so nothing carries over from one request to the next except
  // the state the device keeps.
  bool Pin(uint32_t code, uint16_t w = 800, uint16_t h = 480, uint32_t rotation = 0, uint32_t flip = 0) {
    Record r(0, code);
    r.Size(w, h).Turn(rotation, flip);
    return Send(r);
  }
  unit::gdi::VideoPlane& plane() { return kernel.Get<unit::gdi::Screen>().video(); }
};

TEST_F(MdkDevice, RefusesEveryMalformedRecordWithInvalidParameterAndTracesIt) {
  struct Case {
    const char* what;
    uint32_t ioctl;
    uint32_t inSize;
    bool nullRecord;
    bool output;
    // Changes one thing in a sound open record; null leaves the record sound, and the fault is
    // then in the arguments of the call.
    void (*spoil)(Record&);
  };
  const Case cases[] = {
      {"unknown control code", 0x88000404, 1024, false, false, nullptr},
      {"no record", sim::mdk::kIoctlRequest, 1024, true, false, nullptr},
      {"short record", sim::mdk::kIoctlRequest, 1023, false, false, nullptr},
      {"long record", sim::mdk::kIoctlRequest, 1025, false, false, nullptr},
      {"output buffer", sim::mdk::kIoctlRequest, 1024, false, true, nullptr},
      {"channel 2", sim::mdk::kIoctlRequest, 1024, false, false, [](Record& r) { r.Put32(0, 2); }},
      {"pin code 3", sim::mdk::kIoctlRequest, 1024, false, false, [](Record& r) { r.Put32(4, 3); }},
      {"display code 1", sim::mdk::kIoctlRequest, 1024, false, false,
       [](Record& r) { r.Put32(0, 1), r.Put32(4, 1), r.Put16(8, 52); }},
      {"pin payload of 52", sim::mdk::kIoctlRequest, 1024, false, false, [](Record& r) { r.Put16(8, 52); }},
      {"display payload of 56", sim::mdk::kIoctlRequest, 1024, false, false,
       [](Record& r) { r.Put32(0, 1), r.Put32(4, 4); }},
      {"pointer to byte 20", sim::mdk::kIoctlRequest, 1024, false, false,
       [](Record& r) { r.Put32(12, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r.bytes + 20))); }},
      {"pointer of 0", sim::mdk::kIoctlRequest, 1024, false, false, [](Record& r) { r.Put32(12, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record record(0, sim::mdk::kOpen);
    if (c.spoil) c.spoil(record);
    uint8_t out[4];
    uint32_t error = 0;
    // Taken before the call to prove that it adds exactly one entry; without that, back() could be
    // the entry of an earlier case.
    const size_t before = device.trace().size();
    EXPECT_FALSE(device.IoControl(c.ioctl, c.nullRecord ? nullptr : record.bytes, c.inSize, c.output ? out : nullptr,
                                  c.output ? 4 : 0, nullptr, &error));
    // No picture is present, so even a sound open would fail here, but with ERROR_NOT_READY. This
    // code and the accepted flag tell a refused record from a failed request.
    EXPECT_EQ(error, static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(device.trace().size(), before + 1);
    EXPECT_FALSE(device.trace().back().accepted);
    EXPECT_FALSE(device.trace().back().refusal.empty());
  }
  EXPECT_EQ(device.pin(), sim::mdk::PinState::Closed);
}

TEST_F(MdkDevice, DecodesThePinBlockByField) {
  device.SetPicturePresent(true);
  Record r(0, sim::mdk::kConfig);
  r.Put32(16, 1);
  // The four levels differ, so a decoder that swaps two of them is caught.
  r.bytes[16 + 4] = 0, r.bytes[16 + 5] = 128, r.bytes[16 + 6] = 129, r.bytes[16 + 7] = 130;
  r.Size(480, 800).Turn(1, 1);
  r.Put32(16 + 32, 2);
  r.Put32(16 + 44, 1);
  r.Put32(16 + 48, 1);
  r.Put16(16 + 52, 3);
  r.bytes[16 + 60] = 0x55;  // past the payload: not the device's business
  // The device takes a CONFIG only on an open pin, so the open goes first.
  ASSERT_TRUE(Pin(sim::mdk::kOpen));
  ASSERT_TRUE(Send(r));
  const auto& got = device.trace().back();
  const std::pair<const char*, uint32_t> expected[] = {
      {"Channel", 0},         {"CtrlCode", 0x20},     {"PayloadLength", 56}, {"PayloadPointerOk", 1},
      {"Configured", 1},      {"PictureLevel0", 0},   {"PictureLevel1", 128}, {"PictureLevel2", 129},
      {"PictureLevel3", 130}, {"ConfigByte", 0},      {"PictureWidth", 480}, {"PictureHeight", 800},
      {"ConfigMode", 2},      {"Rotation", 1},        {"Flip", 1},           {"KeepAlive", 1},
      {"ReopenFlag", 1},      {"StopReason", 3},      {"Reserved", 0},
  };
  for (const auto& [field, value] : expected) EXPECT_EQ(got[field], value) << field;

  // Reserved counts the bytes that are not zero: 1 and 7 give 2, not their sum of 8. Such bytes
  // are traced, and the request still succeeds.
  r.bytes[10] = 1;     // the two bytes after PayloadLength
  r.bytes[16 + 9] = 7;  // inside the pin block's reserved run
  ASSERT_TRUE(Send(r));
  EXPECT_EQ(device.trace().back()["Reserved"], 2u);
}

TEST_F(MdkDevice, OpensOnlyWithAPictureAndRunsOnlyWhenConfigured) {
  uint32_t error = 0;
  Record open(0, sim::mdk::kOpen);
  EXPECT_FALSE(Send(open, &error));
  EXPECT_EQ(error, static_cast<uint32_t>(ERROR_NOT_READY));
  EXPECT_TRUE(device.trace().back().accepted);  // a sound record whose request failed
  EXPECT_FALSE(Pin(sim::mdk::kConfig));
  EXPECT_FALSE(Pin(sim::mdk::kRun));
  // A stop succeeds on a pin that was never opened, so callers may send it in any state tested
  // here.
  EXPECT_TRUE(Pin(sim::mdk::kStop));
  EXPECT_FALSE(plane().shown());

  device.SetPicturePresent(true);
  EXPECT_TRUE(Pin(sim::mdk::kOpen));
  EXPECT_FALSE(Pin(sim::mdk::kRun));
  EXPECT_TRUE(Pin(sim::mdk::kConfig));
  EXPECT_FALSE(plane().shown());
  EXPECT_TRUE(Pin(sim::mdk::kRun));
  EXPECT_EQ(device.pin(), sim::mdk::PinState::Running);
  // RUN alone brings the plane up; the display request has not been sent yet.
  EXPECT_TRUE(plane().shown());

  Record show(1, sim::mdk::kDisplayShow);
  EXPECT_TRUE(Send(show));
  EXPECT_EQ(device.trace().back()["ShowWord"], 0u);
  EXPECT_EQ(device.trace().back()["Reserved"], 0u);

  EXPECT_TRUE(Pin(sim::mdk::kStop));
  EXPECT_FALSE(plane().shown());
}

// The gradient makes each corner of the camera picture a colour of its own: the picture's top-left
// is dark, top-right red, bottom-left blue, bottom-right both.
enum Corner { Dark, Red, Blue, Both };

// Red sets bit 0 and blue bit 1, which matches the order of Corner: a pixel with both above 128
// gives 3, Both.
Corner Classify(uint16_t pixel) {
  const auto c = unit::gdi::ExpandRgb565(pixel);
  return static_cast<Corner>((c.r > 128 ? 1 : 0) | (c.b > 128 ? 2 : 0));
}

TEST_F(MdkDevice, DrawsThePictureTurnedClockwiseAndMirrored) {
  struct Case {
    uint16_t w, h;
    uint32_t rotation, flip;
    Corner topLeft, topRight, bottomLeft, bottomRight;
  };
  // The mirroring comes after the turn. Rotation 1 moves the bottom-left Blue to the top left and
  // the top-left Dark to the top right; flip 1 then swaps left and right, giving Dark, Blue. Odd
  // rotations swap width and height.
  const Case cases[] = {
      {800, 480, 0, 0, Dark, Red, Blue, Both},  {800, 480, 0, 1, Red, Dark, Both, Blue},
      {480, 800, 1, 0, Blue, Dark, Both, Red},  {480, 800, 1, 1, Dark, Blue, Red, Both},
      {800, 480, 2, 0, Both, Blue, Red, Dark},  {480, 800, 3, 0, Red, Both, Dark, Blue},
      {480, 800, 7, 0, Red, Both, Dark, Blue},  // two bits of the turn count
  };
  device.SetPicturePresent(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " flip " << c.flip);
    // The pin still runs from the case before, so it is stopped and taken through the whole
    // sequence again; on the first pass the stop finds it closed, which is allowed.
    ASSERT_TRUE(Pin(sim::mdk::kStop));
    ASSERT_TRUE(Pin(sim::mdk::kOpen));
    ASSERT_TRUE(Pin(sim::mdk::kConfig, c.w, c.h, c.rotation, c.flip));
    ASSERT_TRUE(Pin(sim::mdk::kRun));
    const unit::gdi::Surface screen = kernel.Get<unit::gdi::Screen>().Compose();
    // The samples lie two pixels in from the edges of the 800 x 480 screen, where the gradient is
    // close to its extremes.
    EXPECT_EQ(Classify(screen.At(2, 2)), c.topLeft);
    EXPECT_EQ(Classify(screen.At(797, 2)), c.topRight);
    EXPECT_EQ(Classify(screen.At(2, 477)), c.bottomLeft);
    EXPECT_EQ(Classify(screen.At(797, 477)), c.bottomRight);
  }
}

TEST_F(MdkDevice, ARunningPinShowsBlackWhileThePictureIsLost) {
  device.SetPicturePresent(true);
  ASSERT_TRUE(Pin(sim::mdk::kOpen) && Pin(sim::mdk::kConfig) && Pin(sim::mdk::kRun));
  device.SetPicturePresent(false);
  auto& screen = kernel.Get<unit::gdi::Screen>();
  EXPECT_TRUE(plane().shown());
  // This corner is Red while the picture is there, so a 0 can only mean black; the top-left corner
  // is dark either way and would prove less.
  EXPECT_EQ(screen.Compose().At(797, 2), 0);
  // The picture comes back without any new request, since the pin kept running and kept its
  // configuration.
  device.SetPicturePresent(true);
  EXPECT_EQ(Classify(screen.Compose().At(797, 2)), Red);
}

}  // namespace
