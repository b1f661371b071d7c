/* A stand-in for Screen Saver Settings' preview: a window of the preview's size whose HWND it
 * prints on standard output, in decimal, as Windows gives it to a screensaver after /p. After the
 * milliseconds its argument gives, it prints the windows inside its own (class, size, whether
 * shown), destroys its window and ends.
 *
 *   preview_host.exe 8000  ->  prints 65620; 8 s later "child VelmoraHostedPicture 152 x 112 shown"
 */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static BOOL CALLBACK describe(HWND child, LPARAM unused) {
  wchar_t name[64] = L"";
  RECT area = {0};
  (void)unused;
  GetClassNameW(child, name, 64);
  GetClientRect(child, &area);
  printf("child %ls %ld x %ld %s\n", name, area.right - area.left, area.bottom - area.top,
         IsWindowVisible(child) ? "shown" : "hidden");
  return TRUE;
}

static LRESULT CALLBACK answer(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_TIMER) {
    KillTimer(window, 1);
    EnumChildWindows(window, describe, 0);
    fflush(stdout);
    DestroyWindow(window);
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, w, l);
}

int main(int argc, char** argv) {
  WNDCLASSW type = {0};
  type.lpfnWndProc = answer;
  type.hInstance = GetModuleHandleW(NULL);
  type.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  type.lpszClassName = L"PreviewHost";
  RegisterClassW(&type);
  RECT area = {0, 0, 152, 112};
  AdjustWindowRect(&area, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowW(L"PreviewHost", L"preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                              40, area.right - area.left, area.bottom - area.top, NULL, NULL,
                              type.hInstance, NULL);
  printf("%llu\n", (unsigned long long)(ULONG_PTR)window);
  fflush(stdout);
  SetTimer(window, 1, argc > 1 ? (UINT)atoi(argv[1]) : 10000, NULL);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
