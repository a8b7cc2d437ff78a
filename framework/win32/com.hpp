#pragma once
// Small COM helpers for the web view's SDK: an owning interface pointer, the
// callback objects that its asynchronous calls and events take, and the
// strings it hands out (ours to free with CoTaskMemFree).
#include <objbase.h>

#include <atomic>
#include <string>
#include <utility>

namespace weft::win32 {

template <class T>
class Com {
 public:
  Com() = default;
  // Takes a reference of its own unless told the pointer's one is handed over.
  explicit Com(T* p, bool add_ref = true) : p_(p) {
    if (p_ && add_ref) p_->AddRef();
  }
  Com(const Com& other) : Com(other.p_) {}
  Com(Com&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Com& operator=(Com other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Com() { reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For an out parameter; what was held is let go first.
  T** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  // The same object under another of its interfaces; empty when it has none.
  template <class U>
  Com<U> query(const IID& iid) const {
    Com<U> other;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(other.put()));
    return other;
  }

 private:
  T* p_ = nullptr;
};

// A string the SDK allocated, as ours; empty for a null one.
inline std::wstring take_string(LPWSTR text) {
  std::wstring taken = text ? text : L"";
  if (text) ::CoTaskMemFree(text);
  return taken;
}

// A copy of text for the SDK to own and free.
inline LPWSTR give_string(const std::wstring& text) {
  auto* copy = static_cast<wchar_t*>(::CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy) std::char_traits<wchar_t>::copy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Reference counting and QueryInterface for an object of one interface.
template <class Interface>
class Unknown : public Interface {
 public:
  explicit Unknown(const IID& iid) : iid_(iid) {}
  virtual ~Unknown() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, iid_) || IsEqualIID(riid, IID_IUnknown)) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  const IID& iid_;
  std::atomic<ULONG> refs_{1};
};

// One of the SDK's handler interfaces (each has a single method, Invoke)
// carried out by a function object taking Invoke's arguments.
template <class Interface, class F, class Method = decltype(&Interface::Invoke)>
class Callback;

template <class Interface, class F, class... Args>
class Callback<Interface, F, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> final : public Unknown<Interface> {
 public:
  Callback(const IID& iid, F f) : Unknown<Interface>(iid), f_(std::move(f)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return f_(args...); }

 private:
  F f_;
};

template <class Interface, class F>
Com<Interface> callback(const IID& iid, F f) {
  return Com<Interface>(new Callback<Interface, F>(iid, std::move(f)), false);
}

}  // namespace weft::win32
