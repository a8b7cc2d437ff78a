#pragma once
// What every object of the stand-in is made of: reference counting over a
// generated stub, the handlers of one event, and tasks run later on the
// thread's message loop (the real web view answers asynchronously too).
#include <atomic>
#include <functional>
#include <map>

#include "stubs.hpp"
#include "win32/com.hpp"

namespace standin {

using weft::win32::Com;

template <class Stub>
class Object : public Stub {
 public:
  virtual ~Object() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (!Stub::implements(riid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Stub*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

// A new object, its first reference handed to the holder.
template <class T, class... A>
Com<T> make(A&&... args) {
  return Com<T>(new T(std::forward<A>(args)...), false);
}

template <class Handler>
class Handlers {
 public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (!handler || !token) return E_POINTER;
    token->value = next_++;
    list_[token->value] = Com<Handler>(handler);
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    list_.erase(token.value);
    return S_OK;
  }
  template <class... A>
  void fire(A... args) {
    auto copy = list_;  // a handler may remove itself
    for (auto& [token, handler] : copy) handler->Invoke(args...);
  }

 private:
  std::map<INT64, Com<Handler>> list_;
  INT64 next_ = 1;
};

// Runs task from the message loop, after what is queued already.
void later(std::function<void()> task);
// A document has loaded: the test's hook for it runs (later, once).
void document_loaded();

}  // namespace standin
