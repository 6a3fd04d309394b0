// Digipad as a COM in-process server: the class factory, the input-method object's interfaces,
// and the count that decides when the library may be unloaded.
#include "digipad_fixture.h"

namespace digipad_test {
namespace {

// {12345678-9ABC-DEF0-1122-334455667788}: a class the library does not serve.
const CLSID kOtherClsid = {0x12345678, 0x9ABC, 0xDEF0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}};

using Com = DigipadTest;

TEST_F(Com, AFactoryForAnyClassButOnlyDigipadIsCreated) {
  ASSERT_NE(getClassObject_, nullptr);
  struct {
    const CLSID* clsid;
    HRESULT created;
  } cases[] = {{&kClsidDigipad, S_OK}, {&kOtherClsid, E_FAIL}, {&IID_IInputMethod, E_FAIL}};
  for (const auto& c : cases) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClassObject_(*c.clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IInputMethod* method = reinterpret_cast<IInputMethod*>(1);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IInputMethod, reinterpret_cast<void**>(&method)), c.created);
    EXPECT_EQ(method == nullptr, c.created != S_OK);
    if (method) method->Release();
    factory->Release();
  }
  EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST_F(Com, RefusedInterfacesLeaveNothingBehind) {
  ASSERT_NE(getClassObject_, nullptr);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject_(kClsidDigipad, IID_IInputMethod, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(canUnloadNow_(), S_OK);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject_(kClsidDigipad, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IUnknown* outer = factory;
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(outer, IID_IInputMethod, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  // The object made for a refused interface goes at once, so only the factory still counts.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  factory->Release();
  EXPECT_EQ(canUnloadNow_(), S_OK);

  IInputMethod* method = Create();
  ASSERT_NE(method, nullptr);
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(method->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(method->Release(), 0u);
  EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST_F(Com, BothIdentifiersGiveOnePointerAndOneMoreReference) {
  IInputMethod* method = Create();
  ASSERT_NE(method, nullptr);
  void* unknown = nullptr;
  void* inputMethod = nullptr;
  ASSERT_EQ(method->QueryInterface(IID_IUnknown, &unknown), S_OK);
  ASSERT_EQ(method->QueryInterface(IID_IInputMethod, &inputMethod), S_OK);
  EXPECT_EQ(unknown, inputMethod);
  EXPECT_EQ(unknown, static_cast<void*>(method));
  // Created at one, raised by each query: the next AddRef gives four.
  EXPECT_EQ(method->AddRef(), 4u);
  for (ULONG left = 3; left > 0; --left) EXPECT_EQ(method->Release(), left);
  EXPECT_EQ(method->Release(), 0u);
}

TEST_F(Com, UnloadCountFollowsObjectsAndLocks) {
  ASSERT_NE(canUnloadNow_, nullptr);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject_(kClsidDigipad, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IInputMethod* method = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IInputMethod, reinterpret_cast<void**>(&method)), S_OK);
  EXPECT_EQ(factory->Release(), 0u);
  EXPECT_EQ(canUnloadNow_(), S_FALSE);
  EXPECT_EQ(method->Release(), 0u);
  EXPECT_EQ(canUnloadNow_(), S_OK);

  // An unlock without a lock takes the count below zero, which still pins the library.
  ASSERT_EQ(getClassObject_(kClsidDigipad, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(factory->Release(), 0u);
  EXPECT_EQ(canUnloadNow_(), S_FALSE);
  ASSERT_EQ(getClassObject_(kClsidDigipad, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(factory->Release(), 0u);
  EXPECT_EQ(canUnloadNow_(), S_OK);
}

}  // namespace
}  // namespace digipad_test
