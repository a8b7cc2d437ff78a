/*
 * Decides every permission request of the view by origin and kind: microphone, camera,
 * notifications, clipboard read and autoplay are granted, and only to the local origin. Where the
 * runtime has the screen-capture event, a capture is allowed only when the frame that started it
 * is of the local origin.
 */
#include "win32/permissions.hpp"

#include "win32/com.hpp"
#include "win32/url_parts.hpp"
#include "win32/utf.hpp"

namespace weft::win32 {

bool permission_granted(COREWEBVIEW2_PERMISSION_KIND kind, const std::string& origin, const std::string& local_origin) {
  // Any other origin is denied, whatever the kind.
  if (origin != local_origin) return false;
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
    case COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ:
    case COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY:
      return true;
    default:
      return false;
  }
}

HRESULT decide_permissions(ICoreWebView2* view, const std::string& local_origin) {
  EventRegistrationToken token;
  auto asked = callback<ICoreWebView2PermissionRequestedEventHandler>(
      IID_ICoreWebView2PermissionRequestedEventHandler,
      [local_origin](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) -> HRESULT {
        LPWSTR uri = nullptr;
        // Kind starts as unknown, so a failed read falls to the denial in the default case.
        COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
        args->get_Uri(&uri);
        args->get_PermissionKind(&kind);
        const bool granted = permission_granted(kind, url_origin(to_utf8(take_string(uri))), local_origin);
        // Saved in the profile, a decision would outlive the policy that made
        // it and keep the next requests from being asked.
        const Com<ICoreWebView2PermissionRequestedEventArgs> request(args);
        // Where the runtime lacks this interface, the call is skipped.
        if (auto args3 = request.query<ICoreWebView2PermissionRequestedEventArgs3>(
                IID_ICoreWebView2PermissionRequestedEventArgs3)) {
          args3->put_SavesInProfile(FALSE);
        }
        // The request is settled within the handler itself, without a deferral.
        return args->put_State(granted ? COREWEBVIEW2_PERMISSION_STATE_ALLOW : COREWEBVIEW2_PERMISSION_STATE_DENY);
      });
  HRESULT hr = view->add_PermissionRequested(asked.get(), &token);
  if (FAILED(hr)) return hr;
  // Runtimes before this event show their picker to every origin.
  auto view27 = Com<ICoreWebView2>(view).query<ICoreWebView2_27>(IID_ICoreWebView2_27);
  // Without the newer view interface, only the PermissionRequested handler is registered, and
  // success is still returned.
  if (!view27) return S_OK;
  auto capture = callback<ICoreWebView2ScreenCaptureStartingEventHandler>(
      IID_ICoreWebView2ScreenCaptureStartingEventHandler,
      [local_origin](ICoreWebView2*, ICoreWebView2ScreenCaptureStartingEventArgs* args) -> HRESULT {
        Com<ICoreWebView2FrameInfo> frame;
        LPWSTR source = nullptr;
        // The origin comes from the frame that started the capture, not from the top-level
        // document.
        if (SUCCEEDED(args->get_OriginalSourceFrameInfo(frame.put())) && frame) frame->get_Source(&source);
        const std::string origin = url_origin(to_utf8(take_string(source)));
        return args->put_Cancel(origin == local_origin ? FALSE : TRUE);
      });
  return view27->add_ScreenCaptureStarting(capture.get(), &token);
}

}  // namespace weft::win32
