#include "platform/LockKeys.h"

#include <windows.h>

namespace corvane {

namespace {

// The toggle bit of each key's state, as the system keeps it for this thread's input.
class CWin32LockKeys : public ILockKeyReader {
  public:
    LockKeyState Read() override {
        LockKeyState state;
        state.caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
        state.num = (GetKeyState(VK_NUMLOCK) & 1) != 0;
        state.scroll = (GetKeyState(VK_SCROLL) & 1) != 0;
        return state;
    }
};

}  // namespace

std::unique_ptr<ILockKeyReader> MakeLockKeyReader(const std::string& windowingSystem) {
    if (windowingSystem != "windows") return nullptr;
    return std::make_unique<CWin32LockKeys>();
}

}  // namespace corvane
