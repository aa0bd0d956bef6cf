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

}  // namespace corvane
