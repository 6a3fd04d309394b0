// Conformance of devices behind names: CreateFileW on "XXXn:", DeviceIoControl, closing.
#include <cstring>

#include "harness.h"

namespace {

// A failed open returns INVALID_HANDLE_VALUE, not null, and leaves the reason in GetLastError.
HANDLE OpenDevice(const WCHAR* name) {
  return CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
}

}  // namespace

TEST_F(PlatformTest, DeviceNamesOpenTheRegisteredDriver) {
  AddTestDevice(TEXT("TST1:"));
  HANDLE upper = OpenDevice(TEXT("TST1:"));
  ASSERT_NE(upper, INVALID_HANDLE_VALUE);
  // The name is matched without regard to case. The count of 2 below proves that both handles
  // reached the same driver and that each open made its own instance.
  HANDLE lower = OpenDevice(TEXT("tst1:"));
  ASSERT_NE(lower, INVALID_HANDLE_VALUE);
  EXPECT_EQ(TestDeviceOpenCount(TEXT("TST1:")), 2);
  EXPECT_TRUE(CloseHandle(upper));
  EXPECT_EQ(TestDeviceOpenCount(TEXT("TST1:")), 1) << "closing the handle closes its instance";
  EXPECT_TRUE(CloseHandle(lower));
  EXPECT_EQ(TestDeviceOpenCount(TEXT("TST1:")), 0);

  // Only three letters, a digit and a colon name a device; anything else is a path of the
  // storage (and this unit has none), so the driver never hears of it.
  const WCHAR* notDevices[] = {TEXT("TST1"), TEXT("\\TST1:"), TEXT("TST12:"), TEXT("TS1:"), TEXT("TST1: ")};
  for (const WCHAR* name : notDevices) {
    EXPECT_EQ(OpenDevice(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND) << testing::PrintToString(std::u16string(name));
  }
  EXPECT_EQ(TestDeviceOpenCount(TEXT("TST1:")), 0);
}

TEST_F(PlatformTest, UnknownAndRefusingDevicesFail) {
  EXPECT_EQ(OpenDevice(TEXT("MDK1:")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // The second argument is the error with which the test driver refuses to open.
  AddTestDevice(TEXT("BSY1:"), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(OpenDevice(TEXT("BSY1:")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION) << "the driver's own error";
}

TEST_F(PlatformTest, DeviceIoControlHandsTheDriverExactlyWhatTheCallerGave) {
  AddTestDevice(TEXT("TST1:"));
  HANDLE device = OpenDevice(TEXT("TST1:"));
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  // "request" and its terminator fill the 8 bytes. The output holds 4, so the driver can answer
  // only with "requ", and the byte count starts at 0xFFFF to show that 4 was really stored.
  char in[8] = "request";
  char out[4] = {};
  DWORD returned = 0xFFFF;
  ASSERT_TRUE(DeviceIoControl(device, 0x88000408, in, sizeof in, out, sizeof out, &returned, NULL));
  EXPECT_EQ(returned, 4u);
  EXPECT_EQ(std::memcmp(out, "requ", 4), 0);
  EXPECT_TRUE(DeviceIoControl(device, 7, NULL, 0, NULL, 16, NULL, NULL));
  SetLastError(0);
  // The test driver refuses code 0, and its error must reach the caller unchanged.
  EXPECT_FALSE(DeviceIoControl(device, 0, in, 1, out, 1, &returned, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << "the driver's error";

  auto requests = TestDeviceRequests(TEXT("TST1:"));
  // The refused request is recorded too, which makes three. Comparing addresses below shows that
  // the driver gets the caller's own buffers and not copies.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].code, 0x88000408u);
  EXPECT_EQ(requests[0].in, in);
  EXPECT_EQ(requests[0].inSize, sizeof in);
  EXPECT_EQ(requests[0].out, out);
  EXPECT_EQ(requests[0].outSize, sizeof out);
  EXPECT_EQ(requests[0].returned, &returned);
  EXPECT_EQ(requests[1].in, nullptr);
  EXPECT_EQ(requests[1].outSize, 16u) << "a length with a null buffer arrives as given";
  EXPECT_EQ(requests[1].out, nullptr);
  EXPECT_EQ(requests[1].returned, nullptr);

  // The test device does not read or write: the platform's default answer.
  char buffer[4];
  // The count starts at 7 because a failed read must set it to 0, not leave it.
  DWORD done = 7;
  EXPECT_FALSE(ReadFile(device, buffer, sizeof buffer, &done, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FUNCTION);
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(WriteFile(device, buffer, sizeof buffer, &done, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FUNCTION);
  EXPECT_EQ(GetFileSize(device, NULL), INVALID_FILE_SIZE) << "a device has no size";
  EXPECT_EQ(WaitForSingleObject(device, 0), WAIT_FAILED);
  CloseHandle(device);
  EXPECT_FALSE(DeviceIoControl(device, 1, NULL, 0, NULL, 0, NULL, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(PlatformTest, DeviceIoControlOnOtherHandlesFails) {
  HANDLE event = CreateEventW(NULL, FALSE, FALSE, NULL);
  // A live handle of another kind, the invalid value and null must all fail alike.
  for (HANDLE bad : {event, INVALID_HANDLE_VALUE, (HANDLE)NULL}) {
    EXPECT_FALSE(DeviceIoControl(bad, 1, NULL, 0, NULL, 0, NULL, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  }
  CloseHandle(event);
}

TEST_F(PlatformTest, AnUnregisteredDevicesHandlesStopWorkingButStayClosable) {
  AddTestDevice(TEXT("TST1:"));
  HANDLE device = OpenDevice(TEXT("TST1:"));
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  // The driver goes away while the handle is still open. The handle stays valid, so its error
  // differs from the ERROR_INVALID_HANDLE of a closed one, and it still has to be closed.
  RemoveTestDevice(TEXT("TST1:"));
  EXPECT_FALSE(DeviceIoControl(device, 1, NULL, 0, NULL, 0, NULL, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DEV_NOT_EXIST);
  EXPECT_EQ(OpenDevice(TEXT("TST1:")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(CloseHandle(device));
}
