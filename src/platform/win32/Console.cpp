#include "platform/Console.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/win32/Wide.h"

namespace corvane {

CUtf8Console::CUtf8Console(int argc, char** argv) {
    // The narrow arguments are in the ANSI code page, which cannot hold every file name.
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) m_arguments.push_back(win32::ToUtf8(wide[i]));
        LocalFree(wide);
    } else {
        for (int i = 0; i < argc; ++i) m_arguments.emplace_back(argv[i]);
    }
    for (std::string& argument : m_arguments) m_pointers.push_back(argument.data());
    m_pointers.push_back(nullptr);
    m_nOldOutput = GetConsoleOutputCP();
    m_nOldInput = GetConsoleCP();
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

CUtf8Console::~CUtf8Console() {
    // Without a console (output to a pipe or a file) there is nothing to give back.
    if (m_nOldOutput != 0) SetConsoleOutputCP(m_nOldOutput);
    if (m_nOldInput != 0) SetConsoleCP(m_nOldInput);
}

bool ConsoleClosesWithProgram() {
    // Explorer gives a console program a console of its own; a Command Prompt's is shared with
    // the shell, and a program without any (output to a pipe from a service) has none.
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2) == 1;
}

namespace {

bool IsModifierKey(WORD key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
           key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
}

}  // namespace

void WaitForKeyPress(const std::function<bool()>& stop) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) {
        // A pipe or a file: a byte or its end, as a key.
        char byte = 0;
        DWORD count = 0;
        ReadFile(input, &byte, 1, &count, nullptr);
        return;
    }
    // A key pressed before the text was there is not the answer to it.
    FlushConsoleInputBuffer(input);
    while (!(stop && stop())) {
        if (WaitForSingleObject(input, 200) != WAIT_OBJECT_0) continue;
        INPUT_RECORD record{};
        DWORD count = 0;
        if (!ReadConsoleInputW(input, &record, 1, &count)) return;
        if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode))
            return;
    }
}

}  // namespace corvane
